// The game program with --window: sizes and displays it cannot use are refused with a message
// naming what is wrong and a non-zero exit, never a crash; a spectated match prints the kill feed
// the headless run of the same seed prints.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "apps/valdrune/Windowed.h"
#include "tests/support/RunGame.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

using Outcome = testsupport::GameRun;
using testsupport::RunGame;

// The kill lines of a run's output, in order.
std::string KillFeed(const std::string& out) {
    std::istringstream in(out);
    std::string line, feed;
    while (std::getline(in, line))
        if (line.find(" killed ") != std::string::npos) feed += line + "\n";
    return feed;
}

TEST(RunnerWindowTest, AWindowThatCannotBeMadeIsRefusedNamingWhy) {
    const struct {
        const char* args;
        const char* prefix;
        const char* says;
    } cases[] = {
        {"--window --width 0", "", "--width takes a whole number of pixels from 1 to 16384, not '0'"},
        {"--window --height -720", "", "--height takes a whole number of pixels from 1 to 16384, not '-720'"},
        {"--window --width 20000", "", "--width takes a whole number of pixels from 1 to 16384"},
        {"--window --height 7.5", "", "--height takes a whole number of pixels"},
        {"--width 800", "", "--window"},
        {"--window --headless", "", "--headless"},
        {"--window --spectate --scene ArenaColosseum", "", "--scene"},
        // SDL's drivers that draw nowhere.
        {"--window --frames 5", "SDL_VIDEODRIVER=offscreen",
         "video driver is 'offscreen', which shows nothing"},
        {"--window --frames 5", "SDL_VIDEODRIVER=dummy", "video driver is 'dummy', which shows nothing"},
        // Without an X display (SDL kept to X11: a console may offer it another device).
        {"--window --frames 5", "env -u DISPLAY SDL_VIDEODRIVER=x11", "no display to open a window on"},
        // A driver that offers less than OpenGL 3.3.
        {"--window --frames 5", "MESA_GL_VERSION_OVERRIDE=3.0", "no OpenGL 3.3 core context"},
        // Online in the window: an address that is none, a server that is not there.
        {"--window --server nowhere --room r", "", "--server 'nowhere' is not HOST:PORT"},
        {"--window --server 127.0.0.1:0 --room r", "", "is not HOST:PORT with a port of 1-65535"},
        {"--window --server 127.0.0.1:9 --room r --seconds 30", "",
         "cannot reach the room server at 127.0.0.1:9"},
        {"--window --server no.such.host.invalid:5055 --room r", "", "does not resolve"},
        {"--window --spectate --server 127.0.0.1:5055 --room r", "", "--spectate"},
        {"--window --server 127.0.0.1:5055 --mode waves", "", "the match flags need --room"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = RunGame(c.args, c.prefix);
        EXPECT_GT(r.exitCode, 0) << "a crash or a success";
        EXPECT_THAT(r.err, HasSubstr(c.says));
    }
}

TEST(RunnerWindowTest, AWindowLargerThanTheDisplayIsFittedToIt) {
    // Xvfb's screen is 1920x1080.
    const Outcome r = RunGame("--window --width 2560 --height 1440 --frames 5");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(
        r.err,
        HasSubstr("a window of 2560x1440 does not fit the display's 1920x1080; it opens at 1920x1080"));
}

TEST(RunnerWindowTest, ASpectatedMatchPrintsTheKillFeedOfTheHeadlessRunOfItsSeed) {
    // Long matches with several kills each: what only the window does (its camera following
    // another fighter, its sounds, its footprints and hit sparks, its own allocations) must never
    // reach the fight, or the feeds part some seconds in.
    const char* const matches[] = {
        "--mode deathmatch --arena colosseum --bots 2 --seconds 75 --seed 11",
        "--mode deathmatch --arena colosseum --bots 2 --seconds 75 --seed 14",
        "--mode waves --bots 1 --seconds 90 --seed 24",
    };
    for (const char* match : matches) {
        SCOPED_TRACE(match);
        const Outcome headless = RunGame(match);
        ASSERT_EQ(headless.exitCode, 0) << headless.err;
        const Outcome shown = RunGame(std::string("--window --width 480 --height 270 --spectate ") + match);
        ASSERT_EQ(shown.exitCode, 0) << shown.err;
        const std::string feed = KillFeed(headless.out);
        EXPECT_GE(std::count(feed.begin(), feed.end(), '\n'), 3) << feed;
        EXPECT_EQ(KillFeed(shown.out), feed);
        EXPECT_THAT(shown.out, HasSubstr("final table"));
    }
}

TEST(RunnerWindowTest, AWindowStepsTheGameByTheWallTimeItsFramesTake) {
    constexpr double kFrame = 1.0 / 60;
    const struct {
        double wall, step;
    } cases[] = {
        {kFrame, kFrame},
        {0.001, kFrame},  // a frame that came early has waited out the rest of the frame time
        {0.05, 0.05},     // a slow frame is played at its length: game time keeps the clock's pace
        {0.1, 0.1},
        {2.5, VDR::runner::kMaxStepSeconds},  // a stall is not played through in one jump
        {std::nan(""), kFrame},
        {-1, kFrame},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(VDR::runner::PacedStep(c.wall, kFrame), c.step) << c.wall;
}

TEST(RunnerWindowTest, AWatchedMatchPrintsItsBoardAtGameOverAndHoldsItTillItsTimeIsUp) {
    const Outcome r = RunGame(
        "--window --width 480 --height 270 --spectate --mode deathmatch --bots 2 --max-score 1 --seconds 40 "
        "--seed 5");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The first kill ends it: the board and its winner follow it, and the run ends at --seconds.
    const auto kill = r.out.find(" killed ");
    ASSERT_NE(kill, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("final table", kill), std::string::npos) << r.out;
    EXPECT_THAT(r.out, ::testing::Not(HasSubstr("winner: time limit")));
}

TEST(RunnerWindowTest, AStoredServerAddressThatIsNoneIsSaidAndTheMenuUsesTheDefault) {
    namespace fs = std::filesystem;
    const fs::path home = fs::path(::testing::TempDir()) / ("vdr-server-pref-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "data");
    {
        std::ofstream prefs(home / "data" / "prefs.json");
        prefs
            << R"({"doubles": {}, "floats": {}, "ints": {}, "strings": {"ServerAddress": "not an address"}})";
    }
    const std::string cmd =
        "timeout 280 " VDR_GAME_EXE " --content-dir '" VDR_SOURCE_DIR "/content' --data-dir '" +
        (home / "data").string() + "' --window --frames 3 >/dev/null 2>'" + (home / "err").string() + "'";
    const int status = std::system(cmd.c_str());
    std::ifstream errFile(home / "err");
    const std::string err((std::istreambuf_iterator<char>(errFile)), std::istreambuf_iterator<char>());
    fs::remove_all(home);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
    EXPECT_THAT(err, HasSubstr("the setting ServerAddress 'not an address' is not HOST:PORT; the menu uses "
                               "127.0.0.1:5055"));
}

}  // namespace

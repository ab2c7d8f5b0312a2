// The game program with --window: sizes and displays it cannot use are refused with a message
// naming what is wrong and a non-zero exit, never a crash; a spectated match prints the kill feed
// the headless run of the same seed prints.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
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
    const std::string match = "--mode deathmatch --arena colosseum --bots 2 --seconds 25 --seed 11";
    const Outcome headless = RunGame(match);
    ASSERT_EQ(headless.exitCode, 0) << headless.err;
    const Outcome shown = RunGame("--window --width 480 --height 270 --spectate " + match);
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    ASSERT_THAT(KillFeed(headless.out), HasSubstr(" killed "));
    EXPECT_EQ(KillFeed(shown.out), KillFeed(headless.out));
    EXPECT_THAT(shown.out, HasSubstr("final table"));
}

}  // namespace

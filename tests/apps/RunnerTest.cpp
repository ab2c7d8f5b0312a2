// The game program's offline bot match from the command line: one seed gives one output, and a
// bad flag value stops it naming the flag.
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
using testsupport::ReadAll;
using testsupport::RunGame;

TEST(RunnerTest, OneSeedGivesOneFeedAndTable) {
    const std::string args = "--mode deathmatch --arena colosseum --bots 2 --seconds 25 --seed 11";
    const Outcome first = RunGame(args);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_THAT(first.out, HasSubstr(" killed "));
    EXPECT_THAT(first.out, HasSubstr("final table"));
    EXPECT_THAT(first.out, HasSubstr("winner: "));
    const Outcome second = RunGame(args);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(first.out.rfind("seed 11\n", 0), 0u);
}

// Without --seed each run is a new match: its seed is drawn and printed first, and given back it
// plays that match again.
TEST(RunnerTest, ARunWithoutASeedDrawsOneAndSaysIt) {
    const std::string args = "--mode deathmatch --arena colosseum --bots 2 --seconds 25";
    const Outcome first = RunGame(args), second = RunGame(args);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const auto seedOf = [](const std::string& out) { return out.substr(0, out.find('\n')); };
    ASSERT_THAT(seedOf(first.out), ::testing::MatchesRegex("seed [0-9]+"));
    EXPECT_NE(seedOf(first.out), seedOf(second.out));
    EXPECT_NE(first.out, second.out);
    const Outcome again = RunGame(args + " --" + seedOf(first.out));
    EXPECT_EQ(again.out, first.out);
}

TEST(RunnerTest, ABadFlagValueExitsNonZeroNamingTheFlag) {
    const struct {
        const char* args;
        const char* says;  // the flag and, for numbers, its range in words
    } cases[] = {
        {"--bots 0", "--bots takes a whole number from 1 to 254, not '0'"},
        {"--bots 255", "--bots takes a whole number from 1 to 254"},
        {"--bots abc", "--bots takes a whole number from 1 to 254, not 'abc'"},
        {"--seconds -5", "--seconds takes a number of seconds from 0 to 86400, not '-5'"},
        {"--frame-time 0", "--frame-time takes a number of seconds above 0 and at most 0.1"},
        {"--frame-time 5", "--frame-time takes a number of seconds above 0 and at most 0.1"},
        {"--frame-time nan", "--frame-time takes"},
        {"--max-score 40000", "--max-score takes a whole number from 1 to 32767"},
        {"--mode tennis", "--mode"},
        {"--arena Menu", "--arena"},
        {"--arena 99", "--arena"},
        {"--server 127.0.0.1:5055 --room ''", "--room takes a value, and was given an empty one"},
        {"--server 127.0.0.1:5055 --room \"$(printf 'r\\377')\"", "--room takes UTF-8 text"},
        {"--server 127.0.0.1:5055 --room x --password \"$(printf '\\300\\200')\"", "--password takes UTF-8"},
        {"--server 127.0.0.1:5055 --room \"$(printf 'a\\tb')\"", "--room takes text without control"},
        {"--server 127.0.0.1:5055 --room x --nickname \"$(printf '\\377')\"", "--nickname takes UTF-8 text"},
        {"--server '' --room x", "--server takes a value"},
        {"--arena ''", "--arena takes a value"},
        {"--mode ''", "--mode takes a value"},
        {"--server 127.0.0.1:5055 --room x --scene ArenaColosseum", "--scene"},
        {"--server 127.0.0.1:5055", "--server needs --room NAME or --quick-play"},
        {"--quick-play", "--quick-play requires --server"},
        {"--server 127.0.0.1:5055 --quick-play --room x", "--room excludes --quick-play"},
        {"--server 127.0.0.1:5055 --quick-play --mode deathmatch", "--mode excludes --quick-play"},
        {"--no-such-flag", "--no-such-flag"},
        {"--nickname Ann", "--nickname requires --server"},
        {"--bots", "--bots"},
        {"--cloud-dir ''", "--cloud-dir takes a value"},
        {"--cloud-dir /etc/hostname", "--cloud-dir '/etc/hostname' is not a folder"},
#ifndef VDR_FRONTEND_BUILT
        {"--window", "--window needs the desktop front end, which this build leaves out"},
        {"--window --spectate --bots 2", "--window needs the desktop front end"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = RunGame(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_THAT(r.err, HasSubstr(c.says));
        EXPECT_THAT(r.out, ::testing::Not(HasSubstr("final table")));
    }
}

// Two devices, each its own data folder, sign in to one cloud folder: the second goes on from
// the first one's autosave.
TEST(RunnerTest, TwoDataFoldersOnOneCloudFolderShareTheAutosave) {
    const fs::path cloud = fs::path(::testing::TempDir()) / ("vdr-cloud-" + std::to_string(::getpid()));
    fs::remove_all(cloud);
    // Each run is a fresh device: it signs in at start and its first sync commits to the folder.
    for (int device = 0; device < 2; ++device) {
        const Outcome r = RunGame("--seconds 3 --cloud-dir '" + cloud.string() + "'");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_TRUE(fs::exists(cloud / "snapshots" / "AUTO_SAVE_NAME.snap")) << device;
    }
    int backups = 0;
    for (const auto& e : fs::directory_iterator(cloud / "snapshots"))
        backups += e.path().filename().string().starts_with("Backup");
    EXPECT_EQ(backups, 1);
    // The second device read the first one's commit and committed after it: one minute each.
    const std::string snap = ReadAll(cloud / "snapshots" / "AUTO_SAVE_NAME.snap");
    EXPECT_THAT(snap, HasSubstr("\"playedSeconds\":120"));
    fs::remove_all(cloud);
}

// From another folder and with no content named, the runner finds the content beside its own
// build tree, or from a build tree outside the source tree (a copy of the program elsewhere); a
// folder named that holds none is said to be missing, not broken.
TEST(RunnerTest, ContentIsFoundBesideTheProgramAndAMissingFolderIsNotBroken) {
    const fs::path base = fs::path(::testing::TempDir()) / ("vdr-content-" + std::to_string(::getpid()));
    fs::create_directories(base / "data");
    const std::string run =
        "cd '" + base.string() + "' && env -u VDR_CONTENT_DIR " VDR_GAME_EXE " --data-dir data ";
    EXPECT_EQ(std::system((run + "--frames 2 >out 2>err").c_str()), 0) << ReadAll(base / "err");
    EXPECT_THAT(ReadAll(base / "out"), HasSubstr("ran 2 frames"));
    fs::copy_file(VDR_GAME_EXE, base / "valdrune");
    const std::string outside =
        "cd '" + base.string() + "' && env -u VDR_CONTENT_DIR ./valdrune --data-dir data ";
    EXPECT_EQ(std::system((outside + "--frames 2 >out 2>err").c_str()), 0) << ReadAll(base / "err");
    EXPECT_THAT(ReadAll(base / "out"), HasSubstr("ran 2 frames"));
    const int status = std::system((run + "--content-dir nowhere --frames 2 >out 2>err").c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_THAT(ReadAll(base / "err"), HasSubstr("--content-dir 'nowhere' holds no game content"));
    EXPECT_THAT(ReadAll(base / "err"), ::testing::Not(HasSubstr("broken")));
    fs::remove_all(base);
}

// Every broken family of content is named in one run, not only the first one checked.
TEST(RunnerTest, BrokenContentOfSeveralKindsIsNamedAtOnce) {
    const fs::path base = fs::path(::testing::TempDir()) / ("vdr-broken-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "data");
    fs::copy(VDR_SOURCE_DIR "/content", base / "content", fs::copy_options::recursive);
    for (const char* list : {"rayBullets.json", "deferredBullets.json"}) {
        const fs::path file = base / "content" / "data" / "bullets" / list;
        std::string text = ReadAll(file);
        const size_t open = text.find('[');
        ASSERT_NE(open, std::string::npos) << list;
        text.insert(open + 1, "\"NoSuch_" + std::string(list).substr(0, 4) + "\", ");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    const std::string cmd = "timeout 240 " VDR_GAME_EXE " --content-dir '" + (base / "content").string() +
                            "' --data-dir '" + (base / "data").string() + "' --frames 2 >'" +
                            (base / "out").string() + "' 2>'" + (base / "err").string() + "'";
    const int status = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    const std::string err = ReadAll(base / "err");
    EXPECT_THAT(err, HasSubstr("the content is broken"));
    EXPECT_THAT(err, HasSubstr("NoSuch_rayB"));
    EXPECT_THAT(err, HasSubstr("NoSuch_defe"));
    fs::remove_all(base);
}

// A broken interface file stops the game too, naming the file, the object and the field.
TEST(RunnerTest, ABrokenUiFileIsNamedOnStderr) {
    const fs::path base = fs::path(::testing::TempDir()) / ("vdr-broken-ui-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "data");
    fs::copy(VDR_SOURCE_DIR "/content", base / "content", fs::copy_options::recursive);
    const fs::path menu = base / "content" / "scenes" / "Menu.json";
    std::string text = ReadAll(menu);
    const std::string home = "\"homeScreenId\": 14";
    const size_t at = text.find(home);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, home.size(), "\"homeScreenId\": 1");
    std::ofstream(menu, std::ios::binary | std::ios::trunc) << text;
    const std::string cmd = "timeout 240 " VDR_GAME_EXE " --content-dir '" + (base / "content").string() +
                            "' --data-dir '" + (base / "data").string() + "' --frames 2 >'" +
                            (base / "out").string() + "' 2>'" + (base / "err").string() + "'";
    const int status = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    const std::string err = ReadAll(base / "err");
    EXPECT_THAT(err, HasSubstr("the content is broken"));
    EXPECT_THAT(err, HasSubstr("Menu.json: MenuUI: UIManagerMenu.homeScreenId: 1 is Previous"));
    fs::remove_all(base);
}

}  // namespace

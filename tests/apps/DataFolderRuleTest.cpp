// The test support keeps every test off the player's files: a test program started from a player's
// environment runs the game, the room server and the stores in-process, and the player's folders
// stay as they were, byte for byte.
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/system/Paths.h"
#include "platform/engine/system/Prefs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RunGame.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Bound;
using testsupport::Process;

std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        files[fs::relative(e.path(), root).string()] =
            e.is_regular_file() ? testsupport::ReadAll(e.path()) : "<dir>";
    return files;
}

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

fs::path Env(const char* key) {
    const char* v = std::getenv(key);
    return v ? fs::path(v) : fs::path();
}

// Run only by the test below, in a program started with a player's environment.
TEST(DataFolderRule, DISABLED_TheGameTheServerAndTheStoresUnderTheTestSupport) {
    engine::Paths::Reset();
    const fs::path share = engine::Paths::DataDir().parent_path();
    engine::Prefs::SetInt("DATA_FOLDER_RULE", 1);
    engine::Prefs::Save();

    Process game =
        Process::Spawn({VDR_GAME_EXE, "--content-dir", VDR_SOURCE_DIR "/content", "--mode", "deathmatch",
                        "--bots", "1", "--max-score", "1", "--seconds", "5", "--seed", "1"});
    EXPECT_EQ(game.Wait(Bound()), 0);

    Process server;
    ASSERT_FALSE(testsupport::StartRoomServer(server, VDR_SERVER_EXE, Bound()).empty());
    kill(server.pid, SIGTERM);
    EXPECT_EQ(server.Wait(Bound()), 0);

    // They did write, into the home the support gave this test.
    EXPECT_TRUE(fs::is_regular_file(share / "valdrune" / "prefs.json"));
    EXPECT_TRUE(fs::is_regular_file(share / "valdrune-server" / "server.key"));
}

TEST(DataFolderRule, AProgramStartedFromAPlayersHomeLeavesItAsItWas) {
    const fs::path player = fs::path(::testing::TempDir()) / ("vdr-player-home-" + std::to_string(getpid()));
    fs::remove_all(player);
    const fs::path share = player / ".local" / "share";
    Write(share / "valdrune" / "prefs.json", R"({"NICKNAME":"sentinel","CLASS_LEVEL_0":7})");
    Write(share / "valdrune" / "cloud" / "AUTOSAVE", "the player's cloud record");
    Write(share / "valdrune-server" / "server.key", std::string(64, '\x5a'));
    const auto before = Snapshot(player);

    // The environment a player's shell gives a program; the support's own is put back after.
    const std::map<std::string, fs::path> saved{{"HOME", Env("HOME")},
                                                {"XDG_DATA_HOME", Env("XDG_DATA_HOME")}};
    setenv("HOME", player.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    Process child = Process::Spawn(
        {fs::read_symlink("/proc/self/exe").string(), "--gtest_also_run_disabled_tests",
         "--gtest_filter=DataFolderRule.DISABLED_TheGameTheServerAndTheStoresUnderTheTestSupport"});
    for (const auto& [key, value] : saved) setenv(key.c_str(), value.c_str(), 1);

    std::string out;
    EXPECT_EQ(child.Wait(Bound(), &out), 0) << out;
    const auto after = Snapshot(player);
    for (const auto& [path, bytes] : after)
        EXPECT_TRUE(before.count(path) && before.at(path) == bytes)
            << "written in the player's home: " << path;
    for (const auto& [path, bytes] : before)
        EXPECT_TRUE(after.count(path)) << "gone from the player's home: " << path;
    fs::remove_all(player);
}

}  // namespace

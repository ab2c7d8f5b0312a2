#pragma once
// The game program run as a player starts it, for tests of its command line: the shipped content,
// a data folder of its own, stdout and stderr kept apart. Its bound only ends a hung run.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"

namespace testsupport {

// What this process prints on stdout while `run` runs (kept in `file` on the way).
inline std::string PrintedBy(const std::function<void()>& run, const std::filesystem::path& file) {
    std::fflush(stdout);
    const int kept = dup(STDOUT_FILENO);
    const int to = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(to, STDOUT_FILENO);
    close(to);
    run();
    std::fflush(stdout);
    dup2(kept, STDOUT_FILENO);
    close(kept);
    return ReadAll(file);
}

#ifdef VDR_GAME_EXE
struct GameRun {
    int exitCode;  // -1: killed by a signal or by its bound
    std::string out, err;
};

// `prefix` goes before the program in the shell line (an environment change).
inline GameRun RunGame(const std::string& args, const std::string& prefix = "") {
    namespace fs = std::filesystem;
    const fs::path base = fs::path(::testing::TempDir()) / ("vdr-game-run-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "data");
    const std::string cmd =
        prefix + " timeout 280 " VDR_GAME_EXE " --content-dir '" VDR_SOURCE_DIR "/content' --data-dir '" +
        (base / "data").string() + "' " + args + " >'" + (base / "out").string() + "' 2>'" +
        (base / "err").string() + "'";
    const int status = std::system(cmd.c_str());
    GameRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(base / "out"), ReadAll(base / "err")};
    fs::remove_all(base);
    return r;
}

// A player's headless game, its stderr on its stdout, making room `room` on the local room server
// at `port`: a deathmatch in the default arena with one bot, to `maxScore`, left at `seconds`.
// It plays as Ann; what it printed until it was in the room goes to *out.
inline Process HostOneBotDeathmatch(const std::string& port, const std::string& room,
                                    const std::filesystem::path& dataDir, const std::string& maxScore,
                                    const std::string& seconds, std::string* out) {
    Process host = Process::Spawn({"/bin/sh",
                                   "-c",
                                   "exec \"$@\" 2>&1",
                                   "sh",
                                   VDR_GAME_EXE,
                                   "--content-dir",
                                   VDR_SOURCE_DIR "/content",
                                   "--data-dir",
                                   dataDir.string(),
                                   "--server",
                                   "127.0.0.1:" + port,
                                   "--nickname",
                                   "Ann",
                                   "--room",
                                   room,
                                   "--mode",
                                   "deathmatch",
                                   "--bots",
                                   "1",
                                   "--max-score",
                                   maxScore,
                                   "--seconds",
                                   seconds});
    *out = ReadUntil(host, Bound(), "as player 1 of 1");
    return host;
}
#endif

}  // namespace testsupport

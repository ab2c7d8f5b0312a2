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

namespace testsupport {

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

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
#endif

}  // namespace testsupport

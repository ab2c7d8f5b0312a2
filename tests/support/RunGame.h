#pragma once
// The game program run as a player starts it, for tests of its command line: the shipped content,
// a data folder of its own, stdout and stderr kept apart. Its bound only ends a hung run.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

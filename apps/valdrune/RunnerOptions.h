#pragma once
// The runner's command line, read apart from the game so that the option parser's heavy header
// compiles in one small unit.
#include <cstdint>
#include <string>

struct RunnerOptions {
    bool headless = true;
    long long frames = -1;
    double seconds = -1;
    double frameTime = 1.0 / 60.0;
    std::string dataDir;
    std::string contentDir;
    int seed = 0;
    std::string scene;
    std::string server, serverHost, nickname, room;
    uint16_t serverPort = 0;
};

// Fills `options` from the command line; otherwise the exit code to leave with (0 after --help,
// 2 for a bad flag, its message printed).
int ParseRunnerOptions(int argc, char** argv, RunnerOptions& options, bool& parsed);

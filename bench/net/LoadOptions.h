#pragma once
// The load generator's command line, read apart from the generator so that the option parser's
// heavy header compiles in one small unit.
#include <cstdint>
#include <string>

struct LoadOptions {
    int rooms = 250, perRoom = 8, threads = 12;
    double seconds = 20, streamRate = 20, rpcRate = 5, sendRate = 20, loss = 0;
    int payload = 60;
    uint16_t port = 0;
    std::string serverExe = VDR_SERVER_EXE;
    std::string roomPrefix = "load-";
};

// Fills `opt`; otherwise the exit code to leave with (0 after --help, 2 for a bad flag).
int ParseLoadOptions(int argc, char** argv, LoadOptions& opt, bool& parsed);

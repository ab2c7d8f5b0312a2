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
    int serverCore = -1;
    int serverPriority = 0;  // the started server's nice value (below 0 needs the privilege)    // pin the
                             // started server to this core (-1: left to the scheduler)
    bool trace = false;      // a line a second on the links, the server's CPU and the sockets
    std::string serverLog;   // the started server's log (its stderr) goes here (default: nowhere)
};

// Fills `opt`; otherwise the exit code to leave with (0 after --help, 2 for a bad flag).
int ParseLoadOptions(int argc, char** argv, LoadOptions& opt, bool& parsed);

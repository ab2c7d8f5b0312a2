// Three game processes in one online team deathmatch in Frostpeak through the room server, started
// as the players start them: Ann makes the room with 3 bots, Bob and Cyd join. Each process says
// at the end of its stay what a frame of its own cost and what it sent and received; the master's
// and the guests' figures are the counters. Ann stays longest, so the guests leave a running room.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Clock;
using testsupport::Process;

struct Stay {
    bool master = false;
    double meanMs = 0, worstMs = 0, upBps = 0, downBps = 0;
};

// Reads `p` until its line of the stay's figures ("valdrune: master; N frames, ..."), or false.
bool ReadStay(Process& p, Clock::time_point deadline, Stay& stay) {
    for (std::string line; !(line = p.ReadLine(deadline)).empty();) {
        char role[8] = {};
        long long frames = 0;
        if (std::sscanf(line.c_str(),
                        "valdrune: %7[a-z]; %lld frames, %lf ms mean, %lf ms worst; %lf B/s up, %lf B/s down",
                        role, &frames, &stay.meanMs, &stay.worstMs, &stay.upBps, &stay.downBps) == 6) {
            stay.master = std::string(role) == "master";
            return frames > 0;
        }
    }
    return false;
}

// One match: the three stays, or what went wrong.
std::string PlayOnce(const fs::path& base, std::vector<Stay>& stays) {
    // One bound for the whole run, only to end a hung one.
    const auto deadline = Clock::now() + std::chrono::seconds(180);
    Process server;
    const std::string port = testsupport::StartRoomServer(server, VDR_SERVER_EXE, deadline);
    if (port.empty()) return "the room server did not start";
    const auto player = [&](const std::string& name, std::vector<std::string> extra) {
        const fs::path data = base / name;
        fs::create_directories(data);
        std::vector<std::string> args = {VDR_GAME_EXE,        "--content-dir", VDR_SOURCE_DIR "/content",
                                         "--data-dir",        data.string(),   "--server",
                                         "127.0.0.1:" + port, "--nickname",    name};
        args.insert(args.end(), extra.begin(), extra.end());
        return Process::Spawn(args);
    };
    Process ann = player("Ann", {"--room", "bench", "--mode", "team-deathmatch", "--arena", "frostpeak",
                                 "--bots", "3", "--max-score", "1000", "--seconds", "25"});
    const std::string joined = "in room 'bench' as player 1 of 1";
    if (testsupport::ReadUntil(ann, deadline, joined).find(joined) == std::string::npos)
        return "Ann never got into her room";
    Process bob = player("Bob", {"--room", "bench", "--seconds", "15"});
    Process cyd = player("Cyd", {"--room", "bench", "--seconds", "15"});
    stays.assign(3, Stay{});
    if (!ReadStay(bob, deadline, stays[0]) || !ReadStay(cyd, deadline, stays[1]) ||
        !ReadStay(ann, deadline, stays[2]))
        return "a process did not report its stay";
    for (Process* p : {&ann, &bob, &cyd}) p->Wait(deadline);
    kill(server.pid, SIGTERM);
    server.Wait(deadline);
    return "";
}

void BM_ThreeProcessOnlineMatch(benchmark::State& state) {
    char base[] = "/tmp/vdr-bench-online-XXXXXX";
    if (!mkdtemp(base)) return state.SkipWithError("no temporary folder");
    for (auto _ : state) {
        std::vector<Stay> stays;
        std::string error = PlayOnce(base, stays);
        // The master may hand the room to a guest with a better ping: whoever ended as master.
        const auto masters =
            std::count_if(stays.begin(), stays.end(), [](const Stay& s) { return s.master; });
        if (error.empty() && masters != 1) error = "not one master at the end";
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
        const Stay& master =
            *std::find_if(stays.begin(), stays.end(), [](const Stay& s) { return s.master; });
        double guestMean = 0, guestWorst = 0, guestUp = 0, guestDown = 0;
        for (const Stay& s : stays) {
            if (s.master) continue;
            guestMean += s.meanMs / 2;
            guestWorst = std::max(guestWorst, s.worstMs);
            guestUp += s.upBps / 2;
            guestDown += s.downBps / 2;
        }
        state.counters["master_frame_ms"] = master.meanMs;
        state.counters["master_worst_ms"] = master.worstMs;
        state.counters["master_up_Bps"] = master.upBps;
        state.counters["master_down_Bps"] = master.downBps;
        state.counters["guest_frame_ms"] = guestMean;
        state.counters["guest_worst_ms"] = guestWorst;
        state.counters["guest_up_Bps"] = guestUp;
        state.counters["guest_down_Bps"] = guestDown;
    }
    fs::remove_all(base);
}
// Real time at 60 frames a second: one run is the measurement.
BENCHMARK(BM_ThreeProcessOnlineMatch)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

// valdrune-server: the room server of the multiplayer service, on ENet over UDP.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "apps/valdrune-server/ServerConfig.h"
#include "platform/engine/system/FileClock.h"
#include "platform/net/server/RoomServer.h"
#include "platform/net/transport/EnetTransport.h"

namespace {

std::atomic<bool> gStop{false}, gReport{false}, gHangUp{false};

void OnSignal(int) {
    gStop = true;
}
void OnReportSignal(int) {
    gReport = true;
}
void OnHangUp(int) {
    gHangUp = true;
}

// A room or player name on the operator's terminal: its control bytes shown as '?'.
std::string Printable(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return text;
}

// The rooms, their players and how many messages a second each room's members sent since the last
// report, on stdout, for the operator.
struct RoomReporter {
    double lastAt = 0;
    std::map<std::string, uint64_t> lastMessages;

    void Print(const net::RoomServer& server) {
        const double now = server.Now();
        const double span = std::max(now - lastAt, 1e-3);
        const auto rooms = server.Rooms();
        std::printf("rooms: %zu, clients: %zu\n", rooms.size(), server.ClientCount());
        std::map<std::string, uint64_t> counts;
        for (const net::RoomReport& r : rooms) {
            const auto before = lastMessages.find(r.name);
            const uint64_t since = r.messages - (before == lastMessages.end() ? 0 : before->second);
            std::printf("room %s: %zu of %u players, master actor %d, %.1f messages/s\n",
                        Printable(r.name).c_str(), r.players.size(), unsigned(r.maxPlayers), int(r.master),
                        double(since) / span);
            for (const auto& p : r.players)
                std::printf("  actor %d %s (user %s)\n", int(p.actorNr), Printable(p.nickname).c_str(),
                            Printable(p.userId).c_str());
            counts[r.name] = r.messages;
        }
        lastMessages = std::move(counts);
        lastAt = now;
        std::fflush(stdout);
    }
};

// The link's counters on stdout, one line, for the load generator and operators.
void PrintLinkCounts(const net::RoomServer& server) {
    const auto ls = server.LinkStats();
    std::printf(
        "link: %llu datagrams out, %llu in, %zu peers, %zu bytes buffered, %llu resent; "
        "%llu acks alone, %llu reliable sends, %llu reliable resends, %llu out while polling, %llu states "
        "shed, %llu pings shed; %llu read in %llu calls, %llu written in %llu calls; %llu dropped by the "
        "kernel; busy: %llu full, %llu saturated, %llu at the memory cap; %llu connects kept waiting "
        "unanswered\n",
        (unsigned long long)ls.datagramsSent, (unsigned long long)ls.datagramsReceived, ls.peers,
        ls.bufferedBytes, (unsigned long long)ls.resent, (unsigned long long)ls.ackOnlySent,
        (unsigned long long)ls.reliableSent, (unsigned long long)ls.reliableResent,
        (unsigned long long)ls.sentOutsideFlush, (unsigned long long)ls.statesShed,
        (unsigned long long)ls.pingsShed, (unsigned long long)ls.datagramsRead,
        (unsigned long long)ls.receiveCalls, (unsigned long long)ls.datagramsWritten,
        (unsigned long long)ls.sendCalls, (unsigned long long)ls.socketDrops, (unsigned long long)ls.busyFull,
        (unsigned long long)ls.busySaturated, (unsigned long long)ls.busyMemory,
        (unsigned long long)ls.busyWithheld);
    std::fflush(stdout);
}

// The folder of the server's own files when none is set.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/valdrune-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/valdrune-server";
    return "";
}

// What the log keeps (--log-level): 0 errors, 1 warnings too, 2 everything.
int gLogLevel = 2;

void LogLine(std::string_view line) {
    const int level = line.starts_with("error: ") ? 0 : line.starts_with("warning: ") ? 1 : 2;
    if (level > gLogLevel) return;
    const auto t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::fprintf(stderr, "%s %.*s\n", stamp, int(line.size()), line.data());
}

}  // namespace

int main(int argc, char** argv) {
    vdrserver::ServerConfig config;
    bool parsed = false;
    if (const int code = vdrserver::ParseCommandLine(argc, argv, config, parsed); !parsed) return code;
    auto& s = config.settings;

    // Messages somewhat over the server's limit still arrive, to be counted against their sender;
    // far larger ones are refused by the link before they are put together.
    // The server's identity: clients may pin its public key, so it stays the same across starts.
    const std::string dataDir = config.dataDir.empty() ? DefaultDataDir() : config.dataDir;
    std::string keyError;
    auto identity = dataDir.empty() ? std::nullopt : net::LoadOrCreateServerIdentity(dataDir, keyError);
    if (!identity) {
        std::cerr << "valdrune-server: "
                  << (dataDir.empty() ? "no data folder: set data_dir (neither XDG_DATA_HOME nor HOME is set)"
                                      : keyError)
                  << "\n";
        return 1;
    }
    std::shared_ptr<engine::FileClock> testClock;
    if (!config.clockFile.empty()) {
        std::string error;
        testClock = engine::FileClock::Open(config.clockFile, error);
        if (!testClock) {
            std::cerr << "valdrune-server: clock_file: " << error << "\n";
            return 2;
        }
    }
    const std::string publicKey = net::KeyHex(identity->publicKey);
    gLogLevel = config.logLevel == "error" ? 0 : config.logLevel == "warning" ? 1 : 2;
    net::EnetOptions link = config.link;
    link.identity = std::move(identity);
    link.maxMessageBytes = std::max<size_t>(4 * s.maxMessageBytes, 64 << 10);
    link.maxWaitingBytes = std::max(link.maxWaitingBytes, link.maxMessageBytes);
    std::string listenError;
    auto transport =
        net::ListenEnet(config.address, config.port, s.maxClients + 16, std::move(link), &listenError);
    if (!transport) {
        std::cerr << "valdrune-server: cannot listen on " << config.address << ":" << config.port << ": "
                  << listenError << "\n";
        return 1;
    }
    const uint16_t boundPort = transport->Port();
    net::RoomServer::Clock clock;
    if (testClock) clock = [testClock] { return testClock->Now(); };
    net::RoomServer server(s, std::move(transport), std::move(clock), LogLine);

    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGUSR1, OnReportSignal);
    // The log is stderr, which the server does not reopen: a hang-up (a closed terminal, a
    // supervisor's reload) is logged and ignored.
    std::signal(SIGHUP, OnHangUp);
    RoomReporter reporter{server.Now(), {}};
    // The first line on stdout tells scripts and tests where the server is.
    std::printf("listening on %s:%u\n", config.address.c_str(), unsigned(boundPort));
    std::fflush(stdout);
    std::printf("server key %s\n", publicKey.c_str());
    std::fflush(stdout);
    LogLine("listening on " + config.address + ":" + std::to_string(boundPort) + ", server key " + publicKey);
    {
        const auto ls = server.LinkStats();
        LogLine("receive buffer: " + std::to_string(ls.receiveBuffer) + " bytes granted, " +
                std::to_string(ls.receiveBufferAsked) + " asked" +
                (ls.receiveBuffer < ls.receiveBufferAsked ? " (the system's cap: net.core.rmem_max)" : ""));
    }

    // A fixed tick lets the relays made for one client leave together in one datagram: the
    // datagrams, not the messages, are the server's main cost. Members of a room write at about
    // the same moment, but at a 1 ms tick one round still falls into two ticks often enough to
    // cost half as many datagrams again.
    const auto tick = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double, std::milli>(config.tickMs));
    auto next = std::chrono::steady_clock::now();
    while (!gStop) {
        server.Service(0);
        if (gReport.exchange(false)) {
            reporter.Print(server);
            PrintLinkCounts(server);
        }
        if (gHangUp.exchange(false)) LogLine("hang-up signal ignored: the log is stderr, nothing to reopen");
        next += tick;
        const auto now = std::chrono::steady_clock::now();
        if (next < now)
            next = now;
        else
            std::this_thread::sleep_until(next);
    }

    server.Shutdown();
    const auto& st = server.Stats();
    LogLine("stopped: " + std::to_string(st.received) + " messages received, " +
            std::to_string(st.malformed) + " malformed, " + std::to_string(st.overLimit) + " over limits, " +
            std::to_string(st.rejected) + " rejected, " + std::to_string(st.kickedForAbuse) +
            " clients cut off");
    const auto ls = server.LinkStats();
    LogLine("link: " + std::to_string(ls.datagramsSent) + " datagrams out, " +
            std::to_string(ls.datagramsReceived) + " in, " + std::to_string(ls.refusedUnproven) +
            " unproven and " + std::to_string(ls.refusedLimits) + " over-limit connects refused, " +
            std::to_string(ls.cutOff) + " links cut off");
    return 0;
}

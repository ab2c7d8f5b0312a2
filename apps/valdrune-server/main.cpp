// valdrune-server: the room server of the multiplayer service, on ENet over UDP.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "apps/valdrune-server/ServerConfig.h"
#include "platform/engine/system/FileClock.h"
#include "platform/net/server/RoomServer.h"
#include "platform/net/transport/EnetTransport.h"

namespace {

std::atomic<bool> gStop{false}, gReport{false};

void OnSignal(int) {
    gStop = true;
}
void OnReportSignal(int) {
    gReport = true;
}

// The link's counters on stdout, one line, for the load generator and operators.
void PrintLinkCounts(const net::RoomServer& server) {
    const auto ls = server.LinkStats();
    std::printf(
        "link: %llu datagrams out, %llu in, %zu peers, %zu bytes buffered, %llu resent; "
        "%llu acks alone, %llu reliable sends, %llu reliable resends, %llu out while polling, %llu states "
        "shed\n",
        (unsigned long long)ls.datagramsSent, (unsigned long long)ls.datagramsReceived, ls.peers,
        ls.bufferedBytes, (unsigned long long)ls.resent, (unsigned long long)ls.ackOnlySent,
        (unsigned long long)ls.reliableSent, (unsigned long long)ls.reliableResent,
        (unsigned long long)ls.sentOutsideFlush, (unsigned long long)ls.statesShed);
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

void LogLine(std::string_view line) {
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
    net::EnetOptions link = config.link;
    link.identity = std::move(identity);
    link.maxMessageBytes = std::max<size_t>(4 * s.maxMessageBytes, 64 << 10);
    link.maxWaitingBytes = std::max(link.maxWaitingBytes, link.maxMessageBytes);
    auto transport = net::ListenEnet(config.address, config.port, s.maxClients + 16, std::move(link));
    if (!transport) {
        std::cerr << "valdrune-server: cannot listen on " << config.address << ":" << config.port << "\n";
        return 1;
    }
    const uint16_t boundPort = transport->Port();
    net::RoomServer::Clock clock;
    if (testClock) clock = [testClock] { return testClock->Now(); };
    net::RoomServer server(s, std::move(transport), std::move(clock), LogLine);

    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGUSR1, OnReportSignal);
    // The first line on stdout tells scripts and tests where the server is.
    std::printf("listening on %s:%u\n", config.address.c_str(), unsigned(boundPort));
    std::fflush(stdout);
    std::printf("server key %s\n", publicKey.c_str());
    std::fflush(stdout);
    LogLine("listening on " + config.address + ":" + std::to_string(boundPort) + ", server key " + publicKey);

    // A fixed tick lets the relays made for one client leave together in one datagram: the
    // datagrams, not the messages, are the server's main cost. Members of a room write at about
    // the same moment, but at a 1 ms tick one round still falls into two ticks often enough to
    // cost half as many datagrams again.
    const auto tick = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double, std::milli>(config.tickMs));
    auto next = std::chrono::steady_clock::now();
    while (!gStop) {
        server.Service(0);
        if (gReport.exchange(false)) PrintLinkCounts(server);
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

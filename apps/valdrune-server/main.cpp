// valdrune-server: the room server of the multiplayer service, over UDP.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <optional>
#include <thread>

#include "apps/valdrune-server/ServerConfig.h"
#include "platform/net/server/RoomServer.h"
#include "platform/net/transport/UdpTransport.h"

namespace {

std::atomic<bool> gStop{false};

void OnSignal(int) {
    gStop = true;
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
    CLI::App app{"Valdrune room server"};
    vdrserver::ServerConfig config;
    std::string configFile;
    app.add_option("--config", configFile, "JSON file of settings (flags given here win over it)");
    // Flags are read after the file so that they override it.
    std::optional<std::string> address, region, appVersion;
    std::optional<uint16_t> port;
    std::optional<size_t> maxClients, maxRooms, maxMessageBytes, maxBuffered, maxObjects;
    std::optional<double> maxRate;
    double tickMs = 2;
    app.add_option("--address", address, "address to listen on (default 127.0.0.1)");
    app.add_option("--port", port, "UDP port (default 5055; 0 picks a free one)");
    app.add_option("--region", region, "the region this server reports");
    app.add_option("--app-version", appVersion, "app version clients must send (empty accepts any)");
    app.add_option("--max-clients", maxClients, "connected clients at most");
    app.add_option("--max-rooms", maxRooms, "rooms at most");
    app.add_option("--max-message-bytes", maxMessageBytes, "largest message accepted");
    app.add_option("--max-messages-per-second", maxRate, "messages per second per client");
    app.add_option("--max-buffered-per-room", maxBuffered, "buffered instantiations and calls per room");
    app.add_option("--max-objects-per-room", maxObjects, "networked objects alive in one room at most");
    app.add_option("--tick-ms", tickMs, "the loop's period: what is relayed within one tick leaves together")
        ->check(CLI::Range(0.0, 50.0));
    CLI11_PARSE(app, argc, argv);

    if (!configFile.empty()) {
        if (std::string err = vdrserver::LoadConfigFile(configFile, config); !err.empty()) {
            std::cerr << "valdrune-server: " << err << "\n";
            return 2;
        }
    }
    auto& s = config.settings;
    if (address) config.address = *address;
    if (port) config.port = *port;
    if (region) s.region = *region;
    if (appVersion) s.appVersion = *appVersion;
    if (maxClients) s.maxClients = *maxClients;
    if (maxRooms) s.maxRooms = *maxRooms;
    if (maxMessageBytes) s.maxMessageBytes = *maxMessageBytes;
    if (maxRate) s.maxMessagesPerSecond = *maxRate;
    if (maxBuffered) s.maxBufferedPerRoom = *maxBuffered;
    if (maxObjects) s.maxObjectsPerRoom = *maxObjects;

    // Messages somewhat over the server's limit still arrive, to be counted against their sender;
    // far larger ones end the connection in the transport before they are put together.
    net::UdpOptions link;
    link.maxMessageBytes = std::max<size_t>(4 * s.maxMessageBytes, 64 << 10);
    auto transport = net::ListenUdp(config.address, config.port, s.maxClients + 16, link);
    if (!transport) {
        std::cerr << "valdrune-server: cannot listen on " << config.address << ":" << config.port << "\n";
        return 1;
    }
    const uint16_t boundPort = transport->Port();
    net::RoomServer server(s, std::move(transport), {}, LogLine);

    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    // The first line on stdout tells scripts and tests where the server is.
    std::printf("listening on %s:%u\n", config.address.c_str(), unsigned(boundPort));
    std::fflush(stdout);
    LogLine("listening on " + config.address + ":" + std::to_string(boundPort));

    // A fixed tick lets the relays made for one client leave together in one datagram: the
    // datagrams, not the messages, are the server's main cost. Members of a room write at about
    // the same moment, but at a 1 ms tick one round still falls into two ticks often enough to
    // cost half as many datagrams again.
    const auto tick = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double, std::milli>(tickMs));
    auto next = std::chrono::steady_clock::now();
    while (!gStop) {
        server.Service(0);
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
    return 0;
}

// What ENet's allocations cost a datagram: every packet, its data and each command ENet queues go
// through enet_malloc and enet_free. Side by side, ENet as the link starts it (the C library's
// malloc) and with free lists of blocks by size handed in through enet_initialize_with_callbacks,
// each thread keeping up to a bound of blocks of each size (EnetBlocks.h). Two hosts on the loopback
// interface exchange what a room's member sees in a tick: eight unreliable 60-byte states and a
// reliable call, each way, until all have arrived; alone, a packet made and let go; and a server
// tick's packets, a few hundred of mixed sizes made and then all let go at its flush.
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include "platform/net/transport/EnetBlocks.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using net::link::BlockCallbacks;

// ENet started with malloc (0) or the free lists (1) for one benchmark run.
struct EnetWith {
    bool ok = false;
    explicit EnetWith(benchmark::State& state) {
        const bool blocks = state.range(0) != 0;
        state.SetLabel(blocks ? "free lists" : "malloc");
        ENetCallbacks callbacks = BlockCallbacks();
        if (!blocks) callbacks.malloc = std::malloc, callbacks.free = std::free;
        ok = enet_initialize_with_callbacks(ENET_VERSION, &callbacks) == 0;
    }
    ~EnetWith() {
        if (ok) enet_deinitialize();
    }
};

void BM_PacketMadeAndLetGo(benchmark::State& state) {
    EnetWith enet(state);
    if (!enet.ok) return state.SkipWithError("ENet did not start");
    std::array<std::uint8_t, 60> payload{};
    for (auto _ : state) {
        ENetPacket* p = enet_packet_create(payload.data(), payload.size(), 0);
        benchmark::DoNotOptimize(p);
        enet_packet_destroy(p);
    }
}
BENCHMARK(BM_PacketMadeAndLetGo)->Arg(0)->Arg(1);

// A tick at 2,000 clients sends about 200 packets (states to each member of the rooms whose
// round came, calls, ENet's commands for each) and frees them when they have left.
void BM_TickOfPacketsMadeThenLetGo(benchmark::State& state) {
    EnetWith enet(state);
    if (!enet.ok) return state.SkipWithError("ENet did not start");
    constexpr int kPackets = 200;
    std::array<std::uint8_t, 600> payload{};
    std::array<ENetPacket*, kPackets> made{};
    for (auto _ : state) {
        for (int i = 0; i < kPackets; ++i)
            made[size_t(i)] = enet_packet_create(payload.data(), 60 + size_t(i * 37 % 540), 0);
        benchmark::DoNotOptimize(made.data());
        for (ENetPacket* p : made) enet_packet_destroy(p);
    }
    state.SetItemsProcessed(state.iterations() * kPackets);
}
BENCHMARK(BM_TickOfPacketsMadeThenLetGo)->Arg(0)->Arg(1);

// Services both hosts until `want` messages arrived at each side, or a bound of rounds passes.
bool Exchange(ENetHost* a, ENetHost* b, int want) {
    int gotA = 0, gotB = 0;
    for (int round = 0; round < 10000 && (gotA < want || gotB < want); ++round)
        for (ENetHost* h : {a, b}) {
            ENetEvent ev;
            while (enet_host_service(h, &ev, 0) > 0)
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    (h == a ? gotA : gotB)++;
                    enet_packet_destroy(ev.packet);
                }
        }
    return gotA >= want && gotB >= want;
}

void BM_TickExchange(benchmark::State& state) {
    EnetWith enet(state);
    if (!enet.ok) return state.SkipWithError("ENet did not start");
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    ENetHost* server = enet_host_create(&address, 4, 2, 0, 0);
    ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
    if (!server || !client) return state.SkipWithError("no loopback hosts");
    ENetAddress bound{};
    enet_socket_get_address(server->socket, &bound);
    bound.host = address.host;
    ENetPeer* toServer = enet_host_connect(client, &bound, 2, 0);
    ENetPeer* toClient = nullptr;
    for (int round = 0; round < 100000 && (!toClient || toServer->state != ENET_PEER_STATE_CONNECTED);
         ++round)
        for (ENetHost* h : {server, client}) {
            ENetEvent ev;
            while (enet_host_service(h, &ev, 0) > 0)
                if (ev.type == ENET_EVENT_TYPE_CONNECT && h == server) toClient = ev.peer;
        }
    if (!toClient) return state.SkipWithError("the hosts did not connect");
    std::array<std::uint8_t, 60> state60{};
    std::array<std::uint8_t, 24> call{};
    constexpr int kStates = 8;
    for (auto _ : state) {
        for (ENetPeer* p : {toServer, toClient}) {
            for (int i = 0; i < kStates; ++i)
                enet_peer_send(p, 1, enet_packet_create(state60.data(), state60.size(), 0));
            enet_peer_send(p, 0, enet_packet_create(call.data(), call.size(), ENET_PACKET_FLAG_RELIABLE));
        }
        if (!Exchange(server, client, kStates + 1))
            return state.SkipWithError("messages were lost on loopback");
    }
    state.SetItemsProcessed(state.iterations() * 2 * (kStates + 1));
    enet_peer_reset(toServer);
    enet_host_destroy(client);
    enet_host_destroy(server);
}
BENCHMARK(BM_TickExchange)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

// What ENet's allocations cost a datagram: every packet, its data and each command ENet queues go
// through enet_malloc and enet_free. Side by side, ENet as the link starts it (the C library's
// malloc) and with free lists of blocks by size handed in through enet_initialize_with_callbacks,
// each thread keeping up to a bound of blocks of each size. Two hosts on the loopback interface
// exchange what a room's member sees in a tick: eight unreliable 60-byte states and a reliable call,
// each way, until all have arrived; and, alone, a packet made and let go.
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// A block's size class sits in the 16 bytes before what ENet is handed, keeping its alignment.
constexpr std::size_t kHeader = 16;
constexpr int kClasses = 7;  // 64 to 4,096 bytes with the header
constexpr int kKept = 256;   // a thread's blocks of one size waiting at most
constexpr std::size_t BlockBytes(int k) {
    return std::size_t{64} << k;
}
struct FreeBlock {
    FreeBlock* next;
};
struct Blocks {
    std::array<FreeBlock*, kClasses> head{};
    std::array<int, kClasses> count{};
    ~Blocks() {
        for (FreeBlock* b : head)
            while (b) {
                FreeBlock* next = b->next;
                std::free(b);
                b = next;
            }
    }
};
thread_local Blocks tBlocks;

void* ENET_CALLBACK BlockMalloc(std::size_t size) {
    int k = 0;
    while (k < kClasses && BlockBytes(k) < size + kHeader) ++k;
    void* raw = nullptr;
    if (k < kClasses && tBlocks.head[static_cast<size_t>(k)]) {
        FreeBlock* b = tBlocks.head[static_cast<size_t>(k)];
        tBlocks.head[static_cast<size_t>(k)] = b->next;
        --tBlocks.count[static_cast<size_t>(k)];
        raw = b;
    } else {
        raw = std::malloc(k < kClasses ? BlockBytes(k) : size + kHeader);
        if (!raw) return nullptr;
    }
    *static_cast<int*>(raw) = k;
    return static_cast<char*>(raw) + kHeader;
}

void ENET_CALLBACK BlockFree(void* memory) {
    if (!memory) return;
    void* raw = static_cast<char*>(memory) - kHeader;
    const int k = *static_cast<int*>(raw);
    if (k >= kClasses || tBlocks.count[static_cast<size_t>(k)] >= kKept) return std::free(raw);
    auto* b = static_cast<FreeBlock*>(raw);
    b->next = tBlocks.head[static_cast<size_t>(k)];
    tBlocks.head[static_cast<size_t>(k)] = b;
    ++tBlocks.count[static_cast<size_t>(k)];
}

// ENet started with malloc (0) or the free lists (1) for one benchmark run.
struct EnetWith {
    bool ok = false;
    explicit EnetWith(benchmark::State& state) {
        const bool blocks = state.range(0) != 0;
        state.SetLabel(blocks ? "free lists" : "malloc");
        ENetCallbacks callbacks{};
        if (blocks)
            callbacks.malloc = BlockMalloc, callbacks.free = BlockFree;
        else
            callbacks.malloc = std::malloc, callbacks.free = std::free;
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

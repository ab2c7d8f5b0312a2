// The lobby's room list with 1,000 rooms: one service update folded into the cache, then the
// rebuild's snapshot frame and its three sort and merge frames (the rows come after, three a
// frame). `allocs_per_rebuild` counts heap allocations once the first rebuild has sized the
// buffers.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/BenchWorld.h"
#include "game/network/NetworkLauncher.h"
#include "game/network/ServerList.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace {

using namespace VDR;
constexpr int kRooms = 1000;
constexpr double kFrame = 1.0 / 60;

std::vector<net::RoomInfo> Rooms() {
    std::vector<net::RoomInfo> rooms;
    for (int i = 0; i < kRooms; ++i) {
        NetworkLauncher::RoomSettings s;
        s.roomId = static_cast<std::int16_t>((i * 7919) % 32768);
        s.sceneId = static_cast<std::uint8_t>(1 + i % 2);
        s.modeId = static_cast<std::uint8_t>(i % 5);
        s.difficulty = static_cast<std::uint8_t>(i % 3);
        s.levelCapId = static_cast<std::uint8_t>(i % 5);
        s.password = i % 4 == 0 ? "*" : "";
        net::RoomInfo r;
        r.name = "room number " + std::to_string(i) + " of the benchmark";
        r.playerCount = i % 8;
        r.maxPlayers = 8;
        r.customProperties = NetworkLauncher::BuildRoomProperties(s);
        // One room in ten from another build.
        if (i % 10 == 0) r.customProperties["v"] = net::Value(std::int16_t{39});
        rooms.push_back(std::move(r));
    }
    return rooms;
}

void BM_RoomListRebuild(benchmark::State& state) {
    benchsupport::FreshWorld("lobby");
    engine::GameObject* go = engine::GameObject::Create("RoomList");
    auto* list = go->AddComponent<ServerList>();
    list->sortColumn = 2;  // players: many equal keys
    std::vector<net::RoomInfo> rooms = Rooms();
    int tick = 0;
    auto rebuild = [&] {
        for (net::RoomInfo& r : rooms) r.playerCount = (r.playerCount + tick) % 9;
        ++tick;
        list->UpdateRoomCache(rooms);
        list->RequestRefresh(true);
        engine::Runtime::StepFrames(3, kFrame);
    };
    rebuild();
    rebuild();
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = benchsupport::Allocations();
        rebuild();
        allocations += benchsupport::Allocations() - before;
        benchmark::DoNotOptimize(list->matchingRooms.data());
    }
    state.counters["allocs_per_rebuild"] = double(allocations) / double(state.iterations());
    state.counters["rooms_listed"] = double(list->matchingRooms.size());
    engine::Runtime::Reset();
}
BENCHMARK(BM_RoomListRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace

// The arenas' navigation: building each one's mesh as its scene loads (no cache), and a path
// from one far end of an arena to the other.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/nav/NavMesh.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"

namespace {

using namespace engine;

// Loads the arena once per benchmark; the scene's own build settings come with it.
bool Load(const std::string& arena) {
    Runtime::Reset();
    Paths::SetContentDir(VDR_SOURCE_DIR "/content");
    Debug::SetEnabled(false);
    return SceneManager::LoadScene(arena) && NavMesh::isBuilt();
}

void NavMeshBuildAtLoad(benchmark::State& state, const std::string& arena) {
    if (!Load(arena)) {
        state.SkipWithError("the arena did not load with a navigation mesh");
        return;
    }
    const NavMeshBuildSettings settings = NavMesh::settings();
    for (auto _ : state) {
        // No cache key: every round voxelises the arena afresh, as its first load does.
        benchmark::DoNotOptimize(NavMesh::BuildFromPhysics(settings));
    }
    Runtime::Reset();
}

void CrossArenaPath(benchmark::State& state, const std::string& arena, Vector3 from, Vector3 to) {
    if (!Load(arena)) {
        state.SkipWithError("the arena did not load with a navigation mesh");
        return;
    }
    NavMeshPath path;
    for (auto _ : state) benchmark::DoNotOptimize(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
    state.counters["corners"] = double(path.corners.size());
    state.counters["complete"] = path.status == NavMeshPathStatus::PathComplete ? 1 : 0;
    float len = 0;
    for (size_t i = 1; i < path.corners.size(); ++i)
        len += (path.corners[i] - path.corners[i - 1]).magnitude();
    state.counters["metres"] = len;
    Runtime::Reset();
}

BENCHMARK_CAPTURE(NavMeshBuildAtLoad, Colosseum, std::string("ArenaColosseum"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NavMeshBuildAtLoad, Frostpeak, std::string("ArenaFrostpeak"))
    ->Unit(benchmark::kMillisecond);
// Terrace corner to the opposite terrace corner, through the pit and up a ramp.
BENCHMARK_CAPTURE(CrossArenaPath, Colosseum, std::string("ArenaColosseum"), Vector3(-27.5f, 2, -27.5f),
                  Vector3(27.5f, 2, 27.5f))
    ->Unit(benchmark::kMicrosecond);
// The hall's west end to the far half of the keep, through a doorway and up the keep's ramp.
BENCHMARK_CAPTURE(CrossArenaPath, Frostpeak, std::string("ArenaFrostpeak"), Vector3(-33, 0, -22),
                  Vector3(32, 3, 20))
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// The headless offline match as the runner plays it: one 1/60 s frame of a 12-actor and of a 64-actor
// deathmatch in the Colosseum (its fixed steps included), the 12-actor one also with every class's
// whole armory in the bots' hands, and the fast-forward factor of a whole match, in simulated
// seconds per wall second. With VDR_ALLOC_TRACE set, the call stacks of steady frames' allocations
// go to stderr.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "apps/valdrune/OfflineMatch.h"
#include "bench/support/AllocationCounter.h"
#include "game/actor/ActorData.h"
#include "game/session/Boot.h"
#include "game/session/SceneLoader.h"
#include "platform/engine/FramesShown.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"
#include "tests/support/FullLoadouts.h"

namespace {

using namespace VDR;
using namespace VDR::runner;

constexpr double kFrame = 1.0 / 60.0;

struct DataDir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vdr-bench-offline-" + std::to_string(::getpid()));
    ~DataDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Boots to the menu and starts a deathmatch of `bots` bots and the AI-driven player.
// Headless as the runner is unless `shown`: then it does the work a window's frames need too.
std::unique_ptr<OfflineMatch> StartMatch(int maxScore, int seed, int bots = 11, bool shown = false) {
    setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
    // A new player each match, in a folder of this run's own: what an earlier run stored (its
    // experience, its levels) would make another match of the same seed.
    static const DataDir dataDir;
    std::filesystem::remove_all(dataDir.path);
    engine::Paths::SetDataDir(dataDir.path);
    engine::Runtime::Reset();
    engine::FramesShown::Set(shown);
    engine::Random::InitState(seed);
    UseSimulatedClock();
    if (!Boot::LoadStartScene()) return nullptr;
    if (!ReachMenu(kFrame)) return nullptr;
    MatchSetup setup;
    setup.mode = FindMode("deathmatch");
    setup.arena = FindArena("colosseum");
    setup.bots = bots;
    setup.maxScore = maxScore;
    setup.frameTime = kFrame;
    auto match = std::make_unique<OfflineMatch>(setup);
    if (!match->Start()) return nullptr;
    return match;
}

// A maximum no one reaches: the frames measured are frames of play. With `fullLoadouts` the bots
// carry the loadouts that between them fire every bullet kind.
void MeasureMatchFrames(benchmark::State& state, int bots, bool fullLoadouts = false, bool shown = false) {
    auto match = StartMatch(10000, 3, bots, shown);
    if (!match) return state.SkipWithError("the match did not start");
    if (fullLoadouts && testsupport::HandOutToBots(*match, testsupport::FullLoadouts(20)) < bots)
        return state.SkipWithError("the loadouts were not handed out");
    for (int i = 0; i < 600; ++i) match->Step();  // everyone spawned and fighting
    // Steady frames make and destroy no object (no spawn, death, shot or hit effect): what they
    // allocate is what buffers and pools failed to keep across frames.
    long long allocations = 0, steadyAllocations = 0, steadyFrames = 0;
    const bool trace = std::getenv("VDR_ALLOC_TRACE") != nullptr;
    for (auto _ : state) {
        const long long before = benchsupport::ThreadAllocations();
        const long long made = engine::Object::Created(), dropped = engine::Object::Destroyed();
        if (trace) benchsupport::StartTrace();
        match->Step();
        const long long n = benchsupport::ThreadAllocations() - before;
        allocations += n;
        const bool steady = made == engine::Object::Created() && dropped == engine::Object::Destroyed();
        if (steady) steadyAllocations += n, ++steadyFrames;
        if (trace) benchsupport::EndTrace(steady && n > 0);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["kills"] = static_cast<double>(match->feed().size());
    state.counters["actors"] = static_cast<double>(engine::FindObjectsOfType<ActorData>().size());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["steady_share"] = static_cast<double>(steadyFrames) / frames;
    state.counters["allocs_per_steady_frame"] =
        steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0.0;
    match.reset();
    engine::Runtime::Reset();
}

void BM_MatchFrame12Actors(benchmark::State& state) {
    MeasureMatchFrames(state, 11);
}
BENCHMARK(BM_MatchFrame12Actors)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The same frames with what a window shows kept up to date (visibility, the late layout).
void BM_MatchFrame12ActorsShown(benchmark::State& state) {
    MeasureMatchFrames(state, 11, false, true);
}
BENCHMARK(BM_MatchFrame12ActorsShown)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_MatchFrame12ActorsFullLoadouts(benchmark::State& state) {
    MeasureMatchFrames(state, 11, true);
}
BENCHMARK(BM_MatchFrame12ActorsFullLoadouts)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_MatchFrame64Actors(benchmark::State& state) {
    MeasureMatchFrames(state, 63);
}
BENCHMARK(BM_MatchFrame64Actors)->Unit(benchmark::kMicrosecond)->Iterations(1500);

void BM_WholeMatchFastForward(benchmark::State& state) {
    for (auto _ : state) {
        auto match = StartMatch(-1, 5);  // the mode's own maximum: 20 kills
        if (!match) return state.SkipWithError("the match did not start");
        const auto start = std::chrono::steady_clock::now();
        match->RunUntilGameOver(1800);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["simulated_s"] = match->MatchTime();
        state.counters["fast_forward"] = match->MatchTime() / wall;
        state.counters["game_over"] = match->IsGameOver() ? 1 : 0;
        match.reset();
        engine::Runtime::Reset();
    }
}
BENCHMARK(BM_WholeMatchFastForward)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

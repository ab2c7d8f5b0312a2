// A 12-character offline match (11 bots and the local player, deathmatch in the colosseum) in a
// 1280x720 window on whatever OpenGL the display gives (Mesa's software renderer under Xvfb): the
// simulation's step, the drawing of a frame, and both together, as frames per second. Wall time:
// the software renderer draws on threads of its own.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "apps/valdrune/OfflineMatch.h"
#include "apps/valdrune/Windowed.h"
#include "game/session/Boot.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"
#include "platform/frontend/Frontend.h"

namespace {

using namespace VDR::runner;

struct Scene {
    std::unique_ptr<frontend::Frontend> window;
    std::unique_ptr<OfflineMatch> match;
    std::string error;
};

// One window and match for every benchmark of the program, played past its start.
Scene& Shared() {
    static Scene scene = [] {
        Scene s;
        setenv("VDR_CONTENT_DIR", VDR_CONTENT_DIR, 0);
        const auto data =
            std::filesystem::temp_directory_path() / ("vdr-bench-frontend-" + std::to_string(::getpid()));
        engine::Paths::SetDataDir(data);
        engine::Runtime::Reset();
        engine::Debug::SetSink([](engine::LogType, std::string_view) {});
        frontend::FrontendOptions o;
        o.width = 1280;
        o.height = 720;
        o.audio = false;
        o.bodyColour = GameBodyColours();
        s.window = frontend::Frontend::Open(o, s.error);
        if (!s.window) return s;
        UseSimulatedClock();
        if (!VDR::Boot::LoadStartScene() || !ReachMenu(1.0 / 60)) {
            s.error = "the game did not reach its menu";
            return s;
        }
        MatchSetup setup;
        setup.mode = FindMode("deathmatch");
        setup.arena = FindArena("colosseum");
        setup.bots = 11;
        s.match = std::make_unique<OfflineMatch>(setup);
        if (!s.match->Start()) {
            s.error = s.match->error();
            s.match.reset();
            return s;
        }
        while (s.match->MatchTime() < 10) s.match->Step();
        return s;
    }();
    return scene;
}

bool Ready(benchmark::State& state) {
    Scene& s = Shared();
    if (s.window && s.match) return true;
    state.SkipWithError(("no window: " + s.error).c_str());
    return false;
}

void Rate(benchmark::State& state) {
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SimulationStep(benchmark::State& state) {
    if (!Ready(state)) return;
    for (auto _ : state) Shared().match->Step();
    Rate(state);
}
BENCHMARK(BM_SimulationStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawFrame(benchmark::State& state) {
    if (!Ready(state)) return;
    for (auto _ : state) Shared().window->Draw();
    Rate(state);
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeFrame(benchmark::State& state) {
    if (!Ready(state)) return;
    Scene& s = Shared();
    for (auto _ : state) {
        s.window->PumpEvents();
        s.match->Step();
        s.window->Draw();
    }
    Rate(state);
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// A 12-character offline match (11 bots and the local player, deathmatch in the colosseum) in a
// 1280x720 window on whatever OpenGL the display gives (Mesa's software renderer under Xvfb): the
// simulation's step, the drawing of a frame, and both together, as frames per second. Wall time:
// the software renderer draws on threads of its own. Then the UI pass alone (reading the UI tree,
// drawing its sprites and labels from kept textures) of the match's HUD and of the menu's armory:
// CPU time of the game's thread, draw calls and pictures made per frame (none once kept).
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "apps/valdrune/OfflineMatch.h"
#include "apps/valdrune/Windowed.h"
#include "game/session/Boot.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/ui/UiDriver.h"
#include "platform/frontend/Frontend.h"
#include "platform/frontend/GlRenderer.h"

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
        o.shapes = GameShapes();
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

// The UI pass of the frame as it stands, repeated.
void UiPass(benchmark::State& state, frontend::Frontend& window) {
    window.DrawUiPass();  // pictures made here, once
    for (auto _ : state) window.DrawUiPass();
    const auto& stats = window.renderer().stats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["pictures_made"] = stats.rasterized;
    state.counters["items"] = static_cast<double>(window.lastUi().items.size());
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

// CPU seconds of this thread, or of every thread of the process (the renderer's own among them).
double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The frame as the window plays it, its CPU split: the window's input, the game's step, and the
// drawing's on the game's thread and on every thread.
void BM_WholeFrame(benchmark::State& state) {
    if (!Ready(state)) return;
    Scene& s = Shared();
    double input = 0, game = 0, draw = 0, drawAll = 0;
    for (auto _ : state) {
        const double t = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        s.window->PumpEvents();
        const double t0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        input += t0 - t;
        s.match->Step();
        const double t1 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID), p1 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        s.window->Draw();
        draw += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t1;
        drawAll += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - p1;
        game += t1 - t0;
    }
    Rate(state);
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["input_cpu_ms"] = 1000 * input / n;
    state.counters["game_cpu_ms"] = 1000 * game / n;
    state.counters["draw_cpu_ms"] = 1000 * draw / n;
    state.counters["draw_all_threads_cpu_ms"] = 1000 * drawAll / n;
    state.counters["figures"] = static_cast<double>(s.window->lastScene().figures.size());
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UiPassMatchHud(benchmark::State& state) {
    if (!Ready(state)) return;
    UiPass(state, *Shared().window);
}
BENCHMARK(BM_UiPassMatchHud)->Unit(benchmark::kMicrosecond);

// The menu's armory, opened from the main screen, after the match (which leaves for the menu).
void BM_UiPassArmory(benchmark::State& state) {
    Scene& s = Shared();
    if (!s.window) {
        state.SkipWithError(("no window: " + s.error).c_str());
        return;
    }
    static const bool inArmory = [&s] {
        s.match.reset();
        if (!engine::SceneManager::LoadScene("Menu")) return false;
        engine::Runtime::StepFrames(240, 1.0 / 60);
        engine::UiDriver ui;
        if (!ui.Click("MenuUI/MainMenuScreen/ArmoryButton")) return false;
        ui.Frames(60);
        return engine::UiDriver::IsShown("MenuUI/ArmoryScreen");
    }();
    if (!inArmory) {
        state.SkipWithError("the armory did not open");
        return;
    }
    UiPass(state, *s.window);
}
BENCHMARK(BM_UiPassArmory)->Unit(benchmark::kMicrosecond);

}  // namespace

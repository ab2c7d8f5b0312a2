// The menu's screen change (nine screens hidden, one shown, their events) and the steady frames
// of both UI managers, the revive screen's tick and ten live pop-ups. The steady frames are built
// up in parts against the engine's own cost: 0 an empty world, 1 the same canvases and screens
// without managers, 2 the two managers (a kick vote running), 3 and the revive screen's knocked
// panel pulsing, 4 and ten pop-ups in their display routines.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchWorld.h"
#include "game/core/EventsManager.h"
#include "game/ui/framework/NotificationPanel.h"
#include "game/ui/framework/ReviveUiManager.h"
#include "game/ui/framework/UIManagerGame.h"
#include "game/ui/framework/UIManagerMenu.h"
#include "game/ui/hud/NotificationsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"

namespace {

using namespace VDR;
constexpr double kFrame = 1.0 / 60;

engine::GameObject* UiObject(const char* name, engine::GameObject* parent) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->AddComponent<engine::RectTransform>();
    if (parent) go->transform()->SetParent(parent->transform(), false);
    return go;
}

template <class M>
M* Manager(const char* name, int screens) {
    engine::GameObject* root = UiObject(name, nullptr);
    root->AddComponent<engine::Canvas>();
    for (int i = 0; i < screens; ++i) {
        engine::GameObject* go = UiObject("Screen", root);
        go->AddComponent<engine::Canvas>();
        go->AddComponent<engine::CanvasGroup>();
        // The menu's ids 14 to 22, then the match's from 2.
        go->AddComponent<UIScreen>()->screenId = static_cast<ScreenId>(i < 9 ? 14 + i : i - 7);
    }
    return root->AddComponent<M>();
}

struct ScreenEvents {
    long seen = 0;
    void Count(ScreenId) { ++seen; }
};

void BM_MenuScreenChange(benchmark::State& state) {
    benchsupport::FreshWorld("ui-screens");
    auto* ui = Manager<UIManagerMenu>("MenuUI", 10);
    ScreenEvents events;
    EventsManager::AddScreenShownListener({&events, &ScreenEvents::Count});
    EventsManager::AddScreenHiddenListener({&events, &ScreenEvents::Count});
    engine::Runtime::StepFrames(30, kFrame);
    bool other = false;
    for (auto _ : state) {
        ui->ShowScreen(other ? ScreenId::Screen15 : ScreenId::Screen17);
        other = !other;
        state.PauseTiming();
        engine::Runtime::Step(kFrame);  // the fades run on between changes, as in play
        state.ResumeTiming();
    }
    state.counters["events/change"] =
        static_cast<double>(events.seen) / static_cast<double>(state.iterations());
    EventsManager::RemoveScreenShownListener({&events, &ScreenEvents::Count});
    EventsManager::RemoveScreenHiddenListener({&events, &ScreenEvents::Count});
    engine::Runtime::Reset();
}
// A fixed count: pausing the clock around every frame costs more than the change itself.
BENCHMARK(BM_MenuScreenChange)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_SteadyUiFrames(benchmark::State& state) {
    benchsupport::FreshWorld("ui-steady");
    const int parts = static_cast<int>(state.range(0));
    if (parts == 1) {  // the same canvases and screens, no managers
        for (int n : {6, 3}) {
            engine::GameObject* root = UiObject("Root", nullptr);
            root->AddComponent<engine::Canvas>();
            for (int i = 0; i < n; ++i) {
                engine::GameObject* go = UiObject("Screen", root);
                go->AddComponent<engine::Canvas>();
                go->AddComponent<engine::CanvasGroup>();
                go->AddComponent<UIScreen>();
            }
        }
    }
    if (parts <= 1) {
        engine::Runtime::StepFrames(30, kFrame);
        const long long before = benchsupport::Allocations();
        for (auto _ : state) engine::Runtime::Step(kFrame);
        state.counters["allocs/frame"] = static_cast<double>(benchsupport::Allocations() - before) /
                                         static_cast<double>(state.iterations());
        return;
    }
    Manager<UIManagerMenu>("MenuUI", 6);
    auto* game = Manager<UIManagerGame>("GameUI", 3);
    game->voteTimeIndicatorImage = UiObject("Fill", game->gameObject())->AddComponent<engine::Image>();
    game->SetKickVotePanel(true, 1e6f, "Bea");
    auto* revive = UiObject("Revive", nullptr)->AddComponent<ReviveUiManager>();
    revive->knockedGlow = UiObject("Glow", revive->gameObject())->AddComponent<engine::Image>();
    // The match HUD's notices as shipped: type 6 pops up in their message container.
    auto* notices = engine::Instantiate(*engine::Resources::LoadOrThrow("HudNotifications"))
                        ->GetComponent<NotificationsManager>();
    engine::Runtime::StepFrames(2, kFrame);
    if (parts >= 3) ReviveUiManager::ShowKnockedPanel(true);
    for (int i = 0; i < (parts >= 4 ? 10 : 0); ++i)
        notices->ShowNotification(6, 1, "", "", "", engine::Color::white, engine::Color::white, false);
    for (NotificationPanel* p : NotificationPanel::EnabledPanels()) {
        p->maxShowTime = 1e6f;
    }
    engine::Runtime::StepFrames(30, kFrame);  // warm: first routine steps, pools, layout
    const long long before = benchsupport::Allocations();
    for (auto _ : state) engine::Runtime::Step(kFrame);
    state.counters["allocs/frame"] =
        static_cast<double>(benchsupport::Allocations() - before) / static_cast<double>(state.iterations());
    state.counters["popups"] = static_cast<double>(NotificationPanel::EnabledPanels().size());
    engine::Runtime::Reset();
}
BENCHMARK(BM_SteadyUiFrames)
    ->ArgName("parts")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

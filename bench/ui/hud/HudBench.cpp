// The HUD's own share of a frame in a 12-actor match: the hovering bars, the radar, twenty
// floating numbers and the damage indicator ticked as the update loop ticks them, with no heap
// allocation; and the damage visualiser's join walk over fifty live numbers.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchWorld.h"
#include "game/actor/ActorData.h"
#include "game/core/GameConstants.h"
#include "game/core/Session.h"
#include "game/match/PlayerSpawner.h"
#include "game/scene/DamageVisualizer.h"
#include "game/ui/ObjectFinder.h"
#include "game/ui/hud/FloatingDamageNumber.h"
#include "game/ui/hud/HealthBarsManager.h"
#include "game/ui/hud/Radar.h"
#include "game/ui/hud/ScreenDamageIndicator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/system/Screen.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"

namespace {

using namespace VDR;
constexpr double kFrame = 1.0 / 60;

engine::GameObject* FromTemplate(const char* name) {
    return engine::Instantiate(*engine::Resources::LoadOrThrow(name));
}

// A screen-space HUD with its layers, the main camera and the damage visualiser.
void Hud() {
    engine::Screen::SetResolution(1920, 1080);
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 2, -15});
    cam->AddComponent<engine::Camera>();
    engine::GameObject* canvas = engine::GameObject::Create("GameUI");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    auto layer = [&](const char* name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->AddComponent<engine::RectTransform>();
        go->transform()->SetParent(canvas->transform(), false);
        return go->transform();
    };
    auto* finder = engine::GameObject::Create("ObjectFinder")->AddComponent<ObjectFinder>();
    finder->markersLayer = layer("MarkersLayer");
    finder->labelsLayer = layer("LabelsLayer");
    engine::GameObject* hud = engine::GameObject::Create("Visualizer");
    hud->SetActive(false);  // the pool is made on waking, from the template
    hud->AddComponent<DamageVisualizer>()->floatingDamageNumberPrefab =
        engine::TemplateRef(engine::Resources::LoadOrThrow("FloatingDamageNumber"));
    hud->SetActive(true);
}

// Copies the registry into plain pointers, skipping entries whose object is gone (TryGet gives
// null, and the cast of null is null) and numbers of another class. The pointers hold only while
// the numbers live, and the vector allocates, so calls stay out of the counted stretches.
std::vector<FloatingDamageNumber*> LiveNumbers() {
    std::vector<FloatingDamageNumber*> out;
    for (const auto& n : FloatingDamageNumberBase::liveNumbers)
        if (auto* f = dynamic_cast<FloatingDamageNumber*>(n.TryGet())) out.push_back(f);
    return out;
}

// Ticks the HUD parts by hand rather than through Runtime::Step, so the engine's own frame work
// stays out of both the time and the count. What would change the load during the loop, such as
// numbers or bars running out, is held off beforehand.
void BM_HudFrame(benchmark::State& state) {
    benchsupport::FreshWorld("hud-frame");
    benchsupport::Floor();
    Hud();
    auto* bars = FromTemplate("HudHealthBars")->GetComponent<HealthBarsManager>();
    auto* radar = FromTemplate("HudRadar")->GetComponent<Radar>();
    auto* indicator = FromTemplate("HudDamageIndicator")->GetComponent<ScreenDamageIndicator>();
    Session::SetLocalPlayerId(1);
    // The enemies below get team 1 or 2, so none of them shares the local team.
    Session::SetLocalTeamId(0);
    engine::GameObject* me = engine::Instantiate(*engine::Resources::LoadOrThrow("ActorPlayer"));
    auto* meData = me->GetComponent<ActorData>();
    meData->SetPlayerId(1);
    PlayerSpawner::SetLocalPlayer(meData);
    std::vector<ActorData*> actors;
    for (int i = 0; i < 12; ++i) {
        // Four columns by three rows, 3 units apart: i = 5 stands at x = 1 * 3 - 4.5 = -1.5 and z
        // = 3.
        engine::GameObject* go = engine::Instantiate(
            *engine::Resources::LoadOrThrow("ActorNpcEnemy"),
            engine::Vector3{float(i % 4) * 3 - 4.5f, 0, float(i / 4) * 3}, engine::Quaternion::identity);
        auto* a = go->GetComponent<ActorData>();
        a->SetPlayerId(GameConstants::ENEMY_PLAYER_ID);
        a->teamId = 1 + i % 2;
        actors.push_back(a);
    }
    engine::Runtime::StepFrames(3, kFrame);
    // Each number gets an actor id of its own, 1000 to 1019. With a shared id, hits in one frame
    // would join into a single number and the load would shrink.
    for (int i = 0; i < 20; ++i)
        DamageVisualizer::ShowDamage(false, 1000 + i, {float(i % 5), 1, float(i / 5)}, true, 10, 1,
                                     DamageType::Physical);
    // Set before the warm-up frames, so no number runs out and leaves a stale pointer in the list
    // taken below.
    for (FloatingDamageNumber* n : LiveNumbers()) n->lifetime = 1e9f;
    for (ActorData* a : actors)
        if (HealthBar* bar = a->healthBar.TryGet()) bar->ShowFor(1e6f);
    engine::Runtime::StepFrames(30, kFrame);
    // Gathered once, outside the loop, since building the vector would count as an allocation in
    // each frame.
    const std::vector<FloatingDamageNumber*> numbers = LiveNumbers();
    long long allocations = 0;
    for (auto _ : state) {
        // The difference is taken around the ticks alone, so whatever allocates between iterations
        // does not count.
        const long long before = benchsupport::Allocations();
        bars->Tick();
        radar->Tick();
        indicator->Tick();
        for (FloatingDamageNumber* n : numbers) n->Tick();
        allocations += benchsupport::Allocations() - before;
    }
    state.counters["bars"] = static_cast<double>(bars->barCount());
    state.counters["icons"] = static_cast<double>(radar->arrowCount());
    state.counters["numbers"] = static_cast<double>(numbers.size());
    // An average, so a rare allocation shows as a fraction: 5 in 1000 iterations give 0.005.
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    engine::Runtime::Reset();
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

void BM_DamageNumberJoinWalk(benchmark::State& state) {
    benchsupport::FreshWorld("hud-join");
    Hud();
    // Fifty numbers of one actor and type, each far from the others' start on the screen; the hit
    // joins the last.
    for (int i = 0; i < 50; ++i) {
        // A grid of ten columns and five rows, 3 units apart: i = 0 is at (-13.5, 1, 0) and i = 23
        // at (-4.5, 7, 0).
        DamageVisualizer::ShowDamage(false, 7, {float(i % 10) * 3 - 13.5f, 1 + float(i / 10) * 3, 0}, true, 1,
                                     1, DamageType::Physical);
        // Relies on the registry adding new numbers at its end, so that back() is the one just
        // shown. Its lifetime is raised before the next step can age it.
        LiveNumbers().back()->lifetime = 1e9f;
        // A frame apart: a number shown this very frame would take every hit of its actor.
        engine::Runtime::Step(kFrame);
    }
    // The loop's formula with i = 49, which gives (13.5, 13, 0). Change both together, or the hits
    // no longer land on the last number.
    const engine::Vector3 last{float(49 % 10) * 3 - 13.5f, 1 + float(49 / 10) * 3, 0};
    // No frame is stepped here, so each hit meets the same fifty numbers.
    for (auto _ : state) DamageVisualizer::ShowDamage(false, 7, last, true, 1, 1, DamageType::Physical);
    // Stays at 50 while the hits join; a higher count means they made numbers of their own.
    state.counters["numbers"] = static_cast<double>(LiveNumbers().size());
    engine::Runtime::Reset();
}
BENCHMARK(BM_DamageNumberJoinWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

// The match camera's frame in the Colosseum (a physics step's follow, the turn by the look axes,
// four wall rays, the smoothing and a running shake) with seven ability buttons ticked, and the
// point-visibility test bullets ask before they show a hit. Heap allocations of the frame are
// counted with a replaced operator new.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchWorld.h"
#include "game/combat/abilities/Ability.h"
#include "game/ui/camera/GameCamera.h"
#include "game/ui/input/ButtonAbility.h"
#include "game/ui/input/InputManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/input/VirtualInput.h"

namespace {

using namespace VDR;
using engine::GameObject;
using engine::Vector3;

struct Rig {
    GameCamera* camera = nullptr;
    engine::Transform* target = nullptr;
    std::vector<ButtonAbility*> buttons;
};

Rig Build() {
    benchsupport::FreshWorld("ui");
    engine::SceneManager::LoadScene("ArenaColosseum");
    if (GameObject* manager = GameObject::Find("GameManager")) engine::DestroyImmediate(manager);
    Rig r;
    r.camera = GameCamera::GetOrFindInstance();
    r.target = GameObject::Create("Target")->transform();
    r.target->SetPosition({0, 0, 0});
    GameCamera::SetTarget(r.target);
    GameCamera::SetCameraMode(int(CameraMode::Regular), 0);
    // The arena's five buttons and two more, each bound to an ability cooling down.
    InputManager* input = InputManager::Instance();
    for (auto* row : {&input->abilityButtons, &input->consumableButtons})
        for (auto& b : *row) r.buttons.push_back(b.Get());
    for (int i = 0; i < 2; ++i)
        r.buttons.push_back(engine::Instantiate(r.buttons[0]->gameObject())->GetComponent<ButtonAbility>());
    for (ButtonAbility* b : r.buttons) {
        auto* a = GameObject::Create("Ability")->AddComponent<Ability>();
        a->cooldown = 10;
        a->cooldownLeft = 5;
        a->SetCharges(3);
        b->gameObject()->SetActive(true);
        b->SetAbility(a);
    }
    engine::Runtime::StepFrames(3, 0.02);
    return r;
}

void BM_CameraFrame(benchmark::State& state) {
    Rig r = Build();
    GameCamera& c = *r.camera;
    long allocations = 0;
    float look = 0;
    for (auto _ : state) {
        const long before = benchsupport::Allocations();
        look += 1.5f;
        engine::VirtualInput::SetAxis("hl", look);
        r.target->SetPosition({std::sin(look * 0.01f) * 3, 0, std::cos(look * 0.01f) * 3});
        GameCamera::AddTrauma(0.05f);
        c.FixedUpdate();
        c.Update();
        c.LateUpdate();
        for (ButtonAbility* b : r.buttons) b->Tick();
        allocations += benchsupport::Allocations() - before;
        benchmark::DoNotOptimize(c.transform()->position());
    }
    state.counters["buttons"] = static_cast<double>(r.buttons.size());
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CameraFrame)->Unit(benchmark::kMicrosecond);

void BM_IsPointVisible(benchmark::State& state) {
    Rig r = Build();
    const engine::Transform* view = GameCamera::GetCameraTransform();
    const Vector3 o = view->position(), f = view->forward(), right = view->right();
    float i = 0;
    for (auto _ : state) {
        i = i > 30 ? 0 : i + 0.37f;
        benchmark::DoNotOptimize(GameCamera::IsPointVisible(o + f * (5 + i) + right * (i - 15)));
    }
}
BENCHMARK(BM_IsPointVisible)->Unit(benchmark::kNanosecond);

}  // namespace

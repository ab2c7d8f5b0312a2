// One frame of 30 characters walking and fighting on an arena floor: their root's frame and
// physics-step work (controller, movement with its ground ray, stats, visibility) and the physics
// step that moves their bodies, with one physics step per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchWorld.h"
#include "game/actor/ActorData.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/DamageReciever.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/core/GameConstants.h"
#include "game/session/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/physics/BoxCollider.h"

namespace {

using namespace VDR;
using engine::Vector3;

constexpr int kActors = 30;
constexpr double kFrame = 0.02;

struct Arena {
    std::vector<engine::Ref<ActorData>> actors;

    Arena() {
        benchsupport::FreshWorld("actor");
        engine::GameObject::Create("GameManager")->AddComponent<GameManager>()->knockoutsTest = true;
        benchsupport::Floor();
        const char* kinds[] = {"ActorPlayerWarrior", "ActorPlayerArcher", "ActorPlayerSorcerer", "ActorBot",
                               "ActorNpcEnemy"};
        for (int i = 0; i < kActors; ++i) {
            const float angle = static_cast<float>(i) / kActors * 6.2831853f;
            auto t = engine::Resources::LoadOrThrow(kinds[i % 5]);
            auto* go = engine::Instantiate(*t, Vector3(std::cos(angle), 0, std::sin(angle)) * 12,
                                           engine::Quaternion::Euler(0, static_cast<float>(i) * 12, 0));
            auto* data = go->GetComponent<ActorData>();
            data->SetPlayerId(i % 5 == 4 ? GameConstants::ENEMY_PLAYER_ID : 100 + i);
            // One team: their controllers now think for themselves, and a bench that let them fight
            // would lose actors to each other; the frame's hits come from outside (team 5).
            data->teamId = 0;
            actors.emplace_back(data);
        }
        engine::Runtime::StepFrames(5, kFrame);
    }
    ~Arena() { engine::Runtime::Reset(); }

    // Everyone walks around the arena; every frame one actor takes a hit (and is healed back).
    void Play(long frame) {
        for (size_t i = 0; i < actors.size(); ++i) {
            ActorData& a = *actors[i];
            const float phase = static_cast<float>(frame) * 0.01f + static_cast<float>(i);
            a.components->animationManager->SetMoveInput(false, {std::cos(phase), 0, std::sin(phase)}, 0, 0);
        }
        ActorData& target = *actors[static_cast<size_t>(frame) % actors.size()];
        DamageReciever& receiver = *target.components->mainDamageReceiver;
        receiver.ApplyDamage(VDR::Hit{.attackerActorId = -1,
                                      .attackerPlayerId = 7,
                                      .attackerTeamId = 5,
                                      .damage = 1,
                                      .impulse = {0, 0, -2},
                                      .direction = {0, 0, -1}});
        target.statsManager->ApplyDamage(VDR::Hit{.attackerActorId = -1,
                                                  .attackerPlayerId = 7,
                                                  .attackerTeamId = 5,
                                                  .damageType = DamageType::Healing,
                                                  .damage = -1});
    }
};

void BM_ThirtyActorsFrame(benchmark::State& state) {
    Arena arena;
    long frame = 0;
    for (auto _ : state) {
        arena.Play(frame++);
        engine::Runtime::Step(kFrame);
    }
    state.counters["actors"] = kActors;
    state.counters["alive"] = static_cast<double>(ActorData::GetActorsCount());
}
BENCHMARK(BM_ThirtyActorsFrame)->Unit(benchmark::kMicrosecond);

// The same frame without characters: what the floor and the loop cost alone.
void BM_EmptyArenaFrame(benchmark::State& state) {
    engine::Runtime::Reset();
    auto* floor = engine::GameObject::Create("Floor")->AddComponent<engine::BoxCollider>();
    floor->SetSize({200, 1, 200});
    for (auto _ : state) engine::Runtime::Step(kFrame);
    engine::Runtime::Reset();
}
BENCHMARK(BM_EmptyArenaFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

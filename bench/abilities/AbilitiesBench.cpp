// The abilities' share of a frame: ActorAbilitiesManager.Tick of 30 characters with five abilities
// each (two in use, three cooling down, so all five tick), plus one CanUseAbilities per character
// as its AI asks, with the allocations per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchWorld.h"
#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/abilities/Ability.h"
#include "game/combat/abilities/ActorAbilitiesManagerNPC.h"
#include "game/data/ItemData.h"
#include "game/session/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"

namespace {

using namespace VDR;
using engine::Vector3;

constexpr int kActors = 30;
constexpr int kAbilities = 5;
// The first kAbilities - kInUse slots are put on cooldown and the rest activated: with 5 and 2,
// slots 0 to 2 cool down and slots 3 and 4 are in use. It must not exceed kAbilities, or the
// second loop would start at a negative index.
constexpr int kInUse = 2;
constexpr double kFrame = 0.02;

struct Arena {
    // One set of five items serves all thirty managers, so an item must not be changed for the
    // sake of a single character.
    std::deque<ItemDataAbility> items;
    // Borrowed pointers: the characters belong to the engine's world, which the destructor resets.
    std::vector<ActorAbilitiesManagerNPC*> managers;

    Arena() {
        benchsupport::FreshWorld("abilities");
        engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        benchsupport::Floor();
        for (int k = 0; k < kAbilities; ++k) {
            ItemDataAbility& item = items.emplace_back();
            item.itemType = ItemType::Ability;
            item.itemId = 900 + k;
            item.abilityType =
                static_cast<int>(AbilityType::Type4);  // no AI condition: only the bench uses them
            item.attackSpeed = 1e-4f;                  // a cooldown longer than the run
        }
        auto t = engine::Resources::LoadOrThrow("ActorNpcEnemy");
        for (int i = 0; i < kActors; ++i) {
            // Spreads the characters evenly on a circle of radius 12; i = 15 gives half a turn,
            // which is about (-12, 0, 0).
            const float angle = static_cast<float>(i) / kActors * 6.2831853f;
            auto* go = engine::Instantiate(*t, Vector3(std::cos(angle), 0, std::sin(angle)) * 12,
                                           engine::Quaternion::identity);
            auto* data = go->GetComponent<ActorData>();
            data->SetPlayerId(100 + i);
            data->teamId = 0;
            // The cast gives null for any other manager type, so the template has to carry the NPC
            // manager; the loops below use the pointer unchecked.
            managers.push_back(
                dynamic_cast<ActorAbilitiesManagerNPC*>(data->components->abilitiesManager.Get()));
        }
        engine::Runtime::StepFrames(3, kFrame);
        for (ActorAbilitiesManagerNPC* m : managers) {
            NPCSkillsStage stage;
            stage.skillStage = 0;
            for (const ItemDataAbility& item : items) {
                auto* go = engine::GameObject::Create("Ability_" + std::to_string(item.itemId));
                go->transform()->SetParent(m->transform(), false);
                Ability* a = go->AddComponent<Ability>();
                a->preparationTime = 1e6f;  // a long aim: the use stays in its preparation
                m->AdoptAbility(*a, item, 1, true);
                stage.stageAbilities.push_back(a);
            }
            // Replaces whatever stages the template brought, which leaves 0 as the only valid
            // stage index.
            m->skillStages = {stage};
            m->SetSkillStage(0);
            m->Tick();  // ready
            // Three cooling down, then the two in use last, so CanUseAbilities walks all five.
            for (int k = 0; k < kAbilities - kInUse; ++k) {
                // Writes the cooldown state directly instead of using the ability first.
                // SetTicking has to go with it, since the tick count reported at the end comes
                // from the manager's ticking list.
                Ability& a = *m->abilities[size_t(k)];
                a.cooldownLeft = a.cooldown;
                a.isReady = false;
                m->SetTicking(&a, true);
            }
            for (int k = kAbilities - kInUse; k < kAbilities; ++k) m->abilities[size_t(k)]->Activate();
        }
        engine::Runtime::Step(kFrame);  // the frame time every tick below reads
    }
    ~Arena() { engine::Runtime::Reset(); }
};

void BM_AbilitiesTickThirtyActors(benchmark::State& state) {
    Arena arena;
    // Read after the arena is built, so that loading and instantiating stay out of the count.
    const long long before = benchsupport::Allocations();
    long frames = 0;
    long usable = 0;
    // The world is not stepped in here, so the figures hold the managers' work alone.
    for (auto _ : state) {
        for (ActorAbilitiesManagerNPC* m : arena.managers) {
            m->Tick();
            usable += m->CanUseAbilities() ? 1 : 0;
        }
        ++frames;
    }
    // The right side of an assignment is evaluated first, so creating the counter entry adds
    // nothing to the difference.
    state.counters["allocs/frame"] =
        static_cast<double>(benchsupport::Allocations() - before) / static_cast<double>(frames);
    // Counted after the run to show that the load stayed as set up: 30 characters with five
    // ticking and two active abilities each make 150 and 60. Lower figures mean abilities finished
    // during the run and the timing covers less work.
    size_t ticking = 0, active = 0;
    for (ActorAbilitiesManagerNPC* m : arena.managers) {
        ticking += m->tickingAbilities.size();
        for (Ability* a : m->abilities) active += a->isActive ? 1 : 0;
    }
    state.counters["ticking"] = static_cast<double>(ticking);
    state.counters["active"] = static_cast<double>(active);
    // At most 30, as each character adds one or nothing per frame.
    state.counters["usable/frame"] = static_cast<double>(usable) / static_cast<double>(frames);
}
BENCHMARK(BM_AbilitiesTickThirtyActors)->Unit(benchmark::kMicrosecond);

}  // namespace

#pragma once
// Characters from their templates on a floor with real physics, with the effect records a test
// names in the registry, and helpers to apply activators and step exact frames.
#include <memory>
#include <utility>
#include <vector>

#include "game/combat/effects/ActorEffectBase.h"
#include "game/combat/effects/ActorEffectsManager.h"
#include "game/combat/effects/EffectsDataContainer.h"
#include "game/core/GameConstants.h"
#include "game/core/Singleton.h"
#include "game/session/GameManager.h"
#include "tests/game/actor/ActorTest.h"

namespace effectstest {

using namespace VDR;
using actortest::ActorTest;
using engine::GameObject;
using engine::Vector3;

inline constexpr int kLocal = 7;
inline constexpr int kOther = 9;
inline constexpr int kEnemy = GameConstants::ENEMY_PLAYER_ID;
inline constexpr int kEnemyTeam = GameConstants::ENEMY_TEAM_ID;

class EffectsTest : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        GameManager::SetLocalPlayerId(kLocal);
        GameManager::SetLocalTeamId(0);
    }

    // A record of family T with the given id; `setup` fills the rest.
    template <class T = ActorEffectData, class F>
    std::shared_ptr<T> Record(int id, F&& setup) {
        auto r = std::make_shared<T>();
        r->id = id;
        r->updateType = EffectUpdateType::None;
        setup(*r);
        records_.push_back(r);
        return r;
    }
    template <class T = ActorEffectData>
    std::shared_ptr<T> Record(int id) {
        return Record<T>(id, [](T&) {});
    }
    // The registry of this test, holding the records made so far.
    EffectsDataContainer& Registry() {
        if (registry_) return *registry_;
        GameObject* go = GameObject::CreateDormant("GameDataContainer");
        registry_ = go->AddComponent<EffectsDataContainer>();
        registry_->effectsData = records_;
        go->Wake();
        KeptInstance<EffectsDataContainer>() = registry_;  // over any copy the content made meanwhile
        return *registry_;
    }

    static ActorEffectActivator Act(int id, float power, float time, float secondary = 0, float coeff = 0) {
        ActorEffectActivator a;
        a.actorEffectData = id;
        a.effectPower = power;
        a.effectTimePrimary = time;
        a.effectTimeSecondary = secondary;
        a.damageToPowerCoeff = coeff;
        return a;
    }
    void Apply(ActorData& target, const ActorEffectActivator& a, int sourceActor = 1,
               int sourcePlayer = kEnemy, int sourceTeam = kEnemyTeam) {
        Registry();
        target.effectsManager->AddEffect(sourceActor, sourcePlayer, sourceTeam, a);
    }
    static ActorEffectsManager& Effects(ActorData& a) { return *a.effectsManager; }
    static ActorEffectBase* Running(ActorData& a, int id) { return a.effectsManager->FindEffect(id); }
    static void Frames(int n, double dt = actortest::kFrame) { engine::Runtime::StepFrames(n, dt); }

    // A lone character, started.
    ActorData& Target(int playerId = kOther, int teamId = 0, const Vector3& at = {0, 0, 0}) {
        ActorData* a = Spawn("ActorNpcEnemy", at, playerId, teamId);
        Frames(3);
        return *a;
    }

    std::vector<std::shared_ptr<ActorEffectData>> records_;
    EffectsDataContainer* registry_ = nullptr;
};

}  // namespace effectstest

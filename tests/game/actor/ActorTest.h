#pragma once
// A clean world per test with a floor, the shipped content and a captured log, plus helpers that
// spawn characters from their templates and hit them through their hit volumes.
#include <gtest/gtest.h>

#include "tests/support/EngineTest.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/actor/Actor.h"
#include "game/actor/ActorData.h"
#include "game/actor/ActorMovement.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/DamageReciever.h"
#include "game/match/PlayerSpawner.h"
#include "game/network/ActorNetworkAgent.h"
#include "game/session/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"

namespace actortest {

using namespace VDR;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

inline constexpr double kFrame = 0.02;  // one physics step per frame

class ActorTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
        dataDir = std::filesystem::path(::testing::TempDir()) / ("vdr-actor-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        engine::Paths::SetDataDir(dataDir);
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        std::filesystem::remove_all(dataDir);
    }

    // A static box of walls-and-floor whose top face is at `top`.
    static engine::BoxCollider* Ground(const Vector3& center, const Vector3& size,
                                       const Quaternion& rotation = Quaternion::identity) {
        GameObject* go = GameObject::Create("Ground");
        go->transform()->SetPositionAndRotation(center, rotation);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        return box;
    }
    static void Floor() { Ground({0, -0.5f, 0}, {200, 1, 200}); }

    // A game manager with the knockouts rule of a room-less match.
    static void Knockouts(bool on) {
        GameObject::Create("GameManager")->AddComponent<GameManager>()->knockoutsTest = on;
    }

    // A character from its template, given its owner and team before it starts (next frame).
    static ActorData* Spawn(const std::string& name, const Vector3& position, int playerId, int teamId,
                            const Quaternion& rotation = Quaternion::identity) {
        auto t = engine::Resources::LoadOrThrow(name);
        GameObject* go = engine::Instantiate(*t, position, rotation);
        auto* data = go->GetComponent<ActorData>();
        data->SetPlayerId(playerId);
        data->teamId = teamId;
        return data;
    }
    static void Frames(int n) { engine::Runtime::StepFrames(n, kFrame); }

    static DamageReciever& Receiver(ActorData& a, const std::string& hitBox) {
        return *a.transform()->Find("HitBoxes/" + hitBox)->gameObject()->GetComponent<DamageReciever>();
    }
    // A hit on one of the actor's volumes travelling along `direction`.
    static HitResult Hit(ActorData& target, const std::string& hitBox, float damage, int attackerPlayerId,
                         int attackerTeamId, int attackerActorId, const Vector3& direction = {0, 0, -1},
                         int weaponTypeId = 0, DamageType type = DamageType::Physical,
                         const Vector3& impulse = Vector3::zero,
                         const std::vector<ActorEffectActivator>* effects = nullptr) {
        return Receiver(target, hitBox)
            .ApplyDamage(VDR::Hit{.attackerActorId = attackerActorId,
                                  .attackerPlayerId = attackerPlayerId,
                                  .attackerTeamId = attackerTeamId,
                                  .weaponTypeId = weaponTypeId,
                                  .damageType = type,
                                  .damage = damage,
                                  .impulse = impulse,
                                  .direction = direction,
                                  .effects = effects});
    }
    static ActorStatsManager& Stats(ActorData& a) { return *a.statsManager; }
    static Actor& Root(ActorData& a) { return *a.actor; }
    std::filesystem::path dataDir;
};

}  // namespace actortest

#pragma once
// Bullets against real characters on a real floor: a probe bullet that records what its hooks
// saw, and helpers that place characters, walls and barriers.
#include <vector>

#include "game/combat/bullets/Barrier.h"
#include "game/combat/bullets/Bullet.h"
#include "game/core/GameConstants.h"
#include "platform/engine/physics/BoxCollider.h"
#include "tests/game/actor/ActorTest.h"

namespace bullettest {

using namespace actortest;

// Records each applied hit's result and coefficient (the force is 1, so the knock-back's length
// is the coefficient) and each stop.
class ProbeBullet : public VDR::Bullet {
public:
    std::vector<HitResult> applied;
    std::vector<float> coefficients;
    int stops = 0;
    bool throwOnHit = false;
    void OnHitApplied(HitResult r) override {
        applied.push_back(r);
        coefficients.push_back(lastHitForce.magnitude());
        if (throwOnHit) throw std::runtime_error("hook failed");
    }
    void OnStoppedHook() override { ++stops; }
};

class BulletTest : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        Floor();
    }
    // A probe at `position` set up for one shot of the given owner.
    static ProbeBullet& Shot(const Vector3& position, int ownerActor, int ownerPlayer, int team,
                             float damage = 10, const Quaternion& rotation = Quaternion::identity) {
        GameObject* go = GameObject::Create("Shot");
        go->transform()->SetPositionAndRotation(position, rotation);
        auto* b = go->AddComponent<ProbeBullet>();
        b->Setup(13, 0, 1, ownerActor, ownerPlayer, team, damage, 0, 0, 1, 20, -1, DamageType::Physical,
                 nullptr, nullptr);
        return *b;
    }
    // A started character (registered, with its id).
    static ActorData& Character(const Vector3& position, int playerId, int teamId,
                                const Quaternion& rotation = Quaternion::identity) {
        ActorData* a = Spawn("ActorNpcEnemy", position, playerId, teamId, rotation);
        Frames(1);
        return *a;
    }
    static engine::Collider& HitBox(ActorData& a, const std::string& name) {
        return *Receiver(a, name).GetCollider();
    }
    // A wall of layer 0, or a barrier of layer 17 of `team` (registered a frame later).
    static engine::BoxCollider& Wall(const Vector3& center, const Vector3& size) {
        return *Ground(center, size);
    }
    static VDR::Barrier& MakeBarrier(const Vector3& center, const Vector3& size, int team) {
        GameObject* go = GameObject::Create("Barrier");
        go->SetLayer(17);
        go->transform()->SetPosition(center);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        auto* b = go->AddComponent<VDR::Barrier>();
        b->barrierCollider = box;
        b->teamId = team;
        return *b;
    }
    static float Health(ActorData& a) { return a.GetHealth(); }
};

}  // namespace bullettest

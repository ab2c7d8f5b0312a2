#pragma once
// Bullets against real characters on a real floor: a probe bullet that records what its hooks
// saw, and helpers that place characters, walls and barriers.
#include <vector>

#include "game/combat/bullets/Barrier.h"
#include "game/combat/bullets/Bullet.h"
#include "game/combat/bullets/CollisionCheckerBullet.h"
#include "game/combat/bullets/projectiles/BulletProjectileInvisible.h"
#include "game/combat/bullets/projectiles/BulletProjectileVisible.h"
#include "game/core/GameConstants.h"
#include "game/core/ObjectPool.h"
#include "game/core/ObjectPoolExtensions.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/TrailRenderer.h"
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

inline constexpr int kProjectileLayer = 10, kCheckerLayer = 12;

class BulletTest : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        Floor();
        // As the arenas set it: projectiles meet walls and hit boxes, not the actors' bodies;
        // the wall checker meets walls only.
        engine::Physics::IgnoreLayerCollision(kProjectileLayer, 14);
        for (int l = 1; l < 32; ++l) engine::Physics::IgnoreLayerCollision(kCheckerLayer, l);
    }
    // A dormant projectile object to pool from: a trigger (a box as tall as both hit boxes at 1.2 m, clear of
    // the floor) on a kinematic body, set up by `configure` before anything wakes.
    template <class P, class F>
    static GameObject* Prototype(F configure, bool checker = false) {
        GameObject* go = GameObject::CreateDormant("Projectile");
        go->SetLayer(kProjectileLayer);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize({0.2f, 1.6f, 0.2f});
        box->SetCenter({0, 0, 0});
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        P* p = go->AddComponent<P>();
        configure(*go, *p);
        if (checker) {
            GameObject* c = GameObject::CreateDormant("Checker");
            c->SetLayer(kCheckerLayer);
            c->transform()->SetParent(go->transform(), false);
            auto* sphere = c->AddComponent<engine::SphereCollider>();
            sphere->SetIsTrigger(true);
            sphere->SetRadius(0.1f);
            c->AddComponent<VDR::CollisionCheckerBullet>()->projectileInvisible =
                dynamic_cast<VDR::BulletProjectileInvisible*>(static_cast<VDR::Bullet*>(p));
        }
        return go;
    }
    // A copy from the prototype's pool at the pose, launched as the shooter's own shot.
    template <class P>
    static P& Fire(GameObject* prototype, const Vector3& at, const Quaternion& rotation, int ownerActor,
                   int team, float range, float damage = 10, float elapsed = 0) {
        VDR::ObjectPoolExtensions::CreatePool(VDR::PoolTemplate(prototype), 0);
        GameObject* go = VDR::ObjectPoolExtensions::Spawn(VDR::PoolTemplate(prototype), at, rotation);
        P& p = *go->GetComponent<P>();
        p.ApplySpawnTimeOffset(elapsed, 0);
        p.Setup(13, 0, 1, ownerActor, ownerActor, team, damage, 0, 0, 1, range, -1, DamageType::Physical,
                nullptr, nullptr);
        return p;
    }
    static bool Pooled(const VDR::Bullet& b) { return !b.gameObject()->activeSelf(); }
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

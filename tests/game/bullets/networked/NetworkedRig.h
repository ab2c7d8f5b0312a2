#pragma once
// Networked projectiles from the shipped templates on a real floor with real characters, and a
// copy that is not this client's (as every other client's copy is).
#include <string>
#include <vector>

#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/bullets/networked/BulletProjectileNetworked.h"
#include "game/combat/bullets/networked/BulletProjectileNetworkedDamageOverTime.h"
#include "game/combat/bullets/networked/BulletProjectileNetworkedRotationgBlade.h"
#include "game/combat/bullets/networked/BulletProjectileNetworkedRotationgBladePhysical.h"
#include "game/ui/ObjectFinder.h"
#include "platform/engine/Resources.h"
#include "platform/engine/physics/Rigidbody.h"
#include "tests/game/bullets/BulletRig.h"

namespace networkedtest {

using namespace bullettest;
using VDR::BulletProjectileNetworked;
using VDR::DetonationFacing;
using VDR::DetonationTrigger;

// Records each detonation this client plays.
struct Detonation {
    Vector3 position;
    bool byContact;
    float flightTimer;
};

template <class Base>
class Recording : public Base {
public:
    std::vector<Detonation> detonations;
    void Explode(const Vector3& position, const Quaternion& rotation, bool byContact) override {
        detonations.push_back({position, byContact, this->flightTimer});
        Base::Explode(position, rotation, byContact);
    }
};

// Another client's copy: it flies and plays what the owner sends, and decides nothing.
template <class Base>
class RemoteCopy : public Recording<Base> {
public:
    bool IsOwner() const override { return false; }
};

class NetworkedTest : public BulletTest {
protected:
    static constexpr float kDt = 0.02f;

    void SetUp() override {
        BulletTest::SetUp();
        auto* finder = GameObject::Create("ObjectFinder")->AddComponent<VDR::ObjectFinder>();
        finder->projectilesRoot = GameObject::Create("Projectiles")->transform();
    }

    // A projectile built in code: a trigger sphere on a body of the projectiles' layer, with a
    // network agent that is its own (no room), a trail of `trailTime` when above 0; `configure`
    // sets it up before it wakes.
    template <class P, class F>
    static P& Make(const Vector3& at, const Quaternion& rotation, F configure, float trailTime = 0) {
        GameObject* go = GameObject::CreateDormant("Networked");
        go->SetLayer(kProjectileLayer);
        go->transform()->SetPositionAndRotation(at, rotation);
        auto* sphere = go->AddComponent<engine::SphereCollider>();
        sphere->SetIsTrigger(true);
        sphere->SetRadius(0.2f);
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        P* p = go->AddComponent<P>();
        p->speed = 20;
        p->range = 40;
        if (trailTime > 0) {
            GameObject* t = GameObject::CreateDormant("Trail");
            t->transform()->SetParent(go->transform(), false);
            p->trail = t->AddComponent<engine::TrailRenderer>();
            p->trail->time = trailTime;
        }
        go->AddComponent<VDR::BulletNetworkAgent>();
        configure(*p);
        body->useGravity = p->gravityFactor > 0;
        go->Wake();
        return *p;
    }
    template <class P>
    static P& Make(const Vector3& at, const Quaternion& rotation = Quaternion::identity) {
        return Make<P>(at, rotation, [](P&) {});
    }
    // A copy of a shipped template at the pose.
    template <class P = BulletProjectileNetworked>
    static P& FromTemplate(const std::string& name, const Vector3& at, const Quaternion& rotation) {
        auto t = engine::Resources::LoadOrThrow(name);
        return *engine::Instantiate(*t, at, rotation)->GetComponent<P>();
    }
    // The shot's set-up as the network agent gives it: `elapsed` late, then the owner's values.
    static void Launch(VDR::Bullet& b, int ownerActor, int team, float damage, float elapsed = 0,
                       int ownerPlayer = -1) {
        b.ApplySpawnTimeOffset(elapsed, 0);
        b.Setup(13, 0, 1, ownerActor, ownerPlayer < 0 ? ownerActor : ownerPlayer, team, damage, 1, 0, 1, 0,
                -1, DamageType::Physical, nullptr, nullptr);
    }
    static engine::Rigidbody& Body(BulletProjectileNetworked& p) { return *p.body; }
    static Vector3 At(const VDR::Bullet& b) { return b.transform()->position(); }
};

}  // namespace networkedtest

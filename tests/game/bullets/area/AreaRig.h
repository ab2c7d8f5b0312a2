#pragma once
// Area bullets on a real floor against real characters: probe forms that count their ticks and
// hand-offs, and a pooled prototype per test so a bullet can be reused.
#include <functional>
#include <vector>

#include "game/combat/bullets/area/BulletStatic.h"
#include "game/combat/bullets/area/BulletStaticAreaSpikes.h"
#include "game/combat/bullets/area/BulletStaticCrawler.h"
#include "game/combat/bullets/area/BulletStaticDamageOverTime.h"
#include "game/combat/bullets/area/BulletStaticDamageOverTimeField.h"
#include "game/combat/bullets/area/BulletStaticDamageOverTimeFieldPs.h"
#include "game/combat/bullets/area/BulletStaticFan.h"
#include "game/combat/bullets/area/BulletStaticWave.h"
#include "game/core/UpdateManager.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/render/ParticleSystem.h"
#include "tests/game/bullets/BulletRig.h"

namespace areatest {

using namespace bullettest;
using VDR::BulletStatic;
using Phase = VDR::BulletStatic::Phase;
using Transform = engine::Transform;

inline constexpr double kAreaFrame = 0.05;
// An owner actor id no character has, so no struck actor is the shooter's own.
inline constexpr int kNobody = 9999;

// Counts ticks and hand-offs; `onHit` runs inside each hand-off, as a death routine would.
template <class Base>
class Probe : public Base {
public:
    int ticks = 0;
    std::vector<HitResult> applied;
    std::function<void()> onHit;
    void Tick() override {
        ++ticks;
        Base::Tick();
    }
    void OnHitApplied(HitResult r) override {
        Base::OnHitApplied(r);
        applied.push_back(r);
        if (onHit) onHit();
    }
};
using ProbeDot = Probe<VDR::BulletStaticDamageOverTime>;
using ProbeField = Probe<VDR::BulletStaticDamageOverTimeField>;
using ProbeSpikes = Probe<VDR::BulletStaticAreaSpikes>;
using ProbeCrawler = Probe<VDR::BulletStaticCrawler>;
using ProbeWave = Probe<VDR::BulletStaticWave>;

class AreaTest : public BulletTest {
protected:
    static void Step(int frames = 1) { engine::Runtime::StepFrames(frames, kAreaFrame); }

    // A dormant prototype with the bullet component, shaped by `configure`; spawned from its pool.
    template <class B>
    static GameObject* Prototype(const std::function<void(GameObject&, B&)>& configure) {
        GameObject* go = GameObject::CreateDormant("Area");
        B* b = go->AddComponent<B>();
        configure(*go, *b);
        VDR::ObjectPoolExtensions::CreatePool(VDR::PoolTemplate(go), 0);
        return go;
    }
    template <class B>
    static B& Launch(GameObject* prototype, const Vector3& at, float elapsed, float activeTime,
                     int ownerActor, int team, float damage = 10, float range = 5,
                     const Quaternion& rotation = Quaternion::identity) {
        GameObject* go = VDR::ObjectPoolExtensions::Spawn(VDR::PoolTemplate(prototype), at, rotation);
        B& b = *go->GetComponent<B>();
        b.ApplySpawnTimeOffset(elapsed, activeTime);
        b.Setup(13, 0, 1, ownerActor, ownerActor, team, damage, 0, 0, 1, range, -1, DamageType::Physical,
                nullptr, nullptr);
        return b;
    }
    // A child of `parent` with a particle system of that start lifetime.
    static engine::ParticleSystem* System(GameObject& parent, const std::string& name, float lifetime,
                                          float rate = 10) {
        GameObject* c = GameObject::CreateDormant(name);
        c->transform()->SetParent(parent.transform(), false);
        auto* ps = c->AddComponent<engine::ParticleSystem>();
        ps->main.startLifetime = engine::MinMaxCurve(lifetime);
        ps->main.playOnAwake = false;
        ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
        ps->emission.rateOverTime = engine::MinMaxCurve(rate);
        return ps;
    }
    static Transform* Child(GameObject& parent, const std::string& name,
                            const Vector3& local = Vector3::zero) {
        GameObject* c = GameObject::CreateDormant(name);
        c->transform()->SetParent(parent.transform(), false);
        c->transform()->SetLocalPosition(local);
        return c->transform();
    }
    // A sphere area of `radius` on its own child.
    static void SphereArea(GameObject& go, VDR::BulletStaticDamageOverTime& b, float radius) {
        GameObject* c = Child(go, "Area")->gameObject();
        auto* s = c->AddComponent<engine::SphereCollider>();
        s->SetRadius(radius);
        s->SetIsTrigger(true);
        b.colliderToOverlap = s;
    }
    static int UpdateListed() { return VDR::UpdateManager::Instance()->updateListCount(); }
};

}  // namespace areatest

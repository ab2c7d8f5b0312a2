#pragma once
// Ray bullets on a real floor against real characters: probe forms that record their hand-offs and
// hit effects, pooled prototypes, a game camera that sees the shots, and AI bots that record the
// warnings they get.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/actor/ActorControllerAi.h"
#include "game/combat/bullets/rays/BulletCurse.h"
#include "game/combat/bullets/rays/BulletRaycast.h"
#include "game/combat/bullets/rays/BulletRaycastFakeProjectilePS.h"
#include "game/combat/bullets/rays/BulletRaycastRay.h"
#include "game/combat/weapons/BallisticsManager.h"
#include "game/core/UpdateManager.h"
#include "game/ui/camera/GameCamera.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/ParticleSystem.h"
#include "tests/game/bullets/BulletRig.h"

namespace raytest {

using namespace bullettest;
using engine::ParticleSystem;

// An owner actor id no character has, so no struck actor is the shooter's own.
inline constexpr int kNobody = 9999;
inline constexpr int kShooterTeam = 0;
inline constexpr int kEnemyTeam = 1;

// Records each hand-off's result and coefficient (the force is 1, so the push's length is the
// coefficient) and each hit effect asked for; a hand-off may throw, as a failing death routine would.
template <class Base>
class Probe : public Base {
public:
    std::vector<HitResult> applied;
    std::vector<float> coefficients;
    std::vector<Vector3> effects, effectNormals;
    bool throwOnHit = false;
    void OnHitApplied(HitResult r) override {
        Base::OnHitApplied(r);
        applied.push_back(r);
        coefficients.push_back(this->lastHitForce.magnitude());
        if (throwOnHit) throw std::runtime_error("hook failed");
    }
    bool SpawnHitEffect(const Vector3& point, const Vector3& normal, HitResult r) override {
        effects.push_back(point);
        effectNormals.push_back(normal);
        return Base::SpawnHitEffect(point, normal, r);
    }
};
using ProbeRay = Probe<VDR::BulletRaycastRay>;
using ProbeCurse = Probe<VDR::BulletCurse>;
using ProbeFake = Probe<VDR::BulletRaycastFakeProjectilePS>;

// An AI controller that records the warnings it gets.
class WarnedAi : public VDR::ActorControllerAi {
public:
    std::vector<std::pair<Vector3, Vector3>> warnings;  // from, to
    bool TryEvadeIncomingAttack(bool, int, const Vector3& from, const Vector3& to, float, float,
                                float) override {
        warnings.emplace_back(from, to);
        return false;
    }
};

class RayTest : public BulletTest {
protected:
    void SetUp() override {
        BulletTest::SetUp();
        GameObject::Create("Camera")->AddComponent<VDR::GameCamera>()->transform()->SetPosition({0, 5, -10});
    }
    static void Step(int frames = 1) { Frames(frames); }

    // A dormant prototype with the bullet component, shaped by `configure`, and its pool.
    template <class B>
    static GameObject* Prototype(const std::function<void(GameObject&, B&)>& configure = {}) {
        GameObject* go = GameObject::CreateDormant("Ray");
        B* b = go->AddComponent<B>();
        b->hitEffect = engine::Resources::LoadOrThrow("HitEffect_Spark");
        if (configure) configure(*go, *b);
        VDR::ObjectPoolExtensions::CreatePool(VDR::PoolTemplate(go), 0);
        return go;
    }
    // A copy from the pool at the pose, set up as a shot of `owner` (force 1).
    template <class B>
    static B& Launch(GameObject* prototype, const Vector3& at, float range = 20, int target = -1,
                     int owner = kNobody, int team = kShooterTeam, float damage = 10,
                     const Quaternion& rotation = Quaternion::identity) {
        GameObject* go = VDR::ObjectPoolExtensions::Spawn(VDR::PoolTemplate(prototype), at, rotation);
        B& b = *go->GetComponent<B>();
        b.Setup(13, 0, 1, owner, owner, team, damage, 0, 0, 1, range, target, DamageType::Physical, nullptr,
                nullptr);
        return b;
    }
    // A child emitter of `parent`, a ribbon or plain, with that start lifetime.
    static ParticleSystem* Emitter(GameObject& parent, const std::string& name, bool ribbon,
                                   float lifetime = 0.5f) {
        GameObject* c = GameObject::CreateDormant(name);
        c->transform()->SetParent(parent.transform(), false);
        c->transform()->SetLocalRotation(Quaternion::Euler(0, -90, 0));
        auto* ps = c->AddComponent<ParticleSystem>();
        ps->main.startLifetime = engine::MinMaxCurve(lifetime);
        ps->main.startSpeed = engine::MinMaxCurve(0);
        ps->main.playOnAwake = false;
        ps->emission.rateOverTime = engine::MinMaxCurve(0);
        ps->shape.shapeType = engine::ParticleSystemShapeType::SingleSidedEdge;
        ps->trails.enabled = ribbon;
        ps->trails.mode = engine::ParticleSystemTrailMode::Ribbon;
        return ps;
    }
    static float Curve(float distanceOverRange, int ballisticsId = 0) {
        return VDR::BallisticsManager::GetInstance()
            ->GetBallisticsCurve(ballisticsId)
            .Evaluate(distanceOverRange);
    }
    static bool Hurt(ActorData& a) { return Health(a) < a.GetHealthMax(); }
    static int UpdateListed() { return VDR::UpdateManager::Instance()->updateListCount(); }
    // An AI bot at `position` facing along `facing` degrees of yaw, that records its warnings.
    static WarnedAi& Bot(const Vector3& position, float facing, int playerId) {
        ActorData& a = Character(position, playerId, kEnemyTeam, Quaternion::Euler(0, facing, 0));
        auto* ai = a.gameObject()->AddComponent<WarnedAi>();
        ai->aiEnabled = true;
        a.components->controllerAi = ai;
        return *ai;
    }
};

}  // namespace raytest

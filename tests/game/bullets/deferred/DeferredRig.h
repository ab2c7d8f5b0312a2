#pragma once
// Deferred bullets on a real floor against real characters: a probe form that records when its
// action, frame event and pre-destroy step ran, and the hand-offs' coefficients (the shot's force
// is 1, so the knock-back's length is the coefficient).
#include <functional>
#include <string>
#include <vector>

#include "game/actor/DamageReciever.h"
#include "game/combat/bullets/deferred/BulletStaticDeferred.h"
#include "game/combat/bullets/deferred/BulletStaticDeferredCapsuleRaycast.h"
#include "game/combat/bullets/deferred/BulletStaticDeferredExplosive.h"
#include "game/combat/bullets/deferred/BulletStaticDeferredMineAnimated.h"
#include "game/combat/bullets/deferred/BulletStaticDeferredPlaneRaycast.h"
#include "game/combat/bullets/deferred/BulletStaticDeferredSpawn.h"
#include "game/combat/bullets/deferred/BulletStaticDefferredRain.h"
#include "tests/game/bullets/area/AreaRig.h"

namespace deferredtest {

using namespace areatest;

template <class Base>
class DeferredProbe : public Base {
public:
    int ticks = 0, actions = 0, frameEvents = 0, preDestroys = 0;
    int actionTick = -1;
    std::vector<std::string> order;
    std::vector<float> coefficients;
    std::vector<HitResult> applied;
    // The receiving actor of each hand-off that went through ProcessColliderHit.
    std::vector<int> hitActors;
    std::function<void()> onHit;
    void Tick() override {
        ++ticks;
        Base::Tick();
    }
    void DeferredAction() override {
        ++actions;
        actionTick = ticks;
        order.emplace_back("action");
        Base::DeferredAction();
    }
    void OnLifetimeFrame() override {
        ++frameEvents;
        order.emplace_back("frame");
        Base::OnLifetimeFrame();
    }
    void OnPreDestroyHook() override {
        ++preDestroys;
        Base::OnPreDestroyHook();
    }
    void OnHitApplied(HitResult r) override {
        Base::OnHitApplied(r);
        applied.push_back(r);
        coefficients.push_back(this->lastHitForce.magnitude());
        const VDR::DamageReciever* receiver = this->cachedReceiver.TryGet();
        hitActors.push_back(receiver ? receiver->GetActorId() : -1);
        if (onHit) onHit();
    }
};

using ProbeBase = DeferredProbe<VDR::BulletStaticDeferred>;
using ProbeExplosive = DeferredProbe<VDR::BulletStaticDeferredExplosive>;
using ProbeMine = DeferredProbe<VDR::BulletStaticDeferredMine>;
using ProbeMineAnimated = DeferredProbe<VDR::BulletStaticDeferredMineAnimated>;
using ProbeRain = DeferredProbe<VDR::BulletStaticDefferredRain>;
using ProbePlane = DeferredProbe<VDR::BulletStaticDeferredPlaneRaycast>;
using ProbeCapsule = DeferredProbe<VDR::BulletStaticDeferredCapsuleRaycast>;
using ProbeSpawn = DeferredProbe<VDR::BulletStaticDeferredSpawn>;

class DeferredTest : public AreaTest {
protected:
    // The coefficient of `actorId`'s hit, or -1 when the probe did not hit it.
    template <class P>
    static float CoefficientOf(const P& b, int actorId) {
        for (size_t i = 0; i < b.hitActors.size(); ++i)
            if (b.hitActors[i] == actorId) return b.coefficients[i];
        return -1;
    }
    static void StepBy(double dt, int frames = 1) { engine::Runtime::StepFrames(frames, dt); }
};

}  // namespace deferredtest

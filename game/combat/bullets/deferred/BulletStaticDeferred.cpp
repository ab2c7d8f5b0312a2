#include "game/combat/bullets/deferred/BulletStaticDeferred.h"

#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/core/ObjectPoolExtensions.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"

namespace VDR {

void BulletStaticDeferred::PrewarmHitEffects() {
    BulletStatic::PrewarmHitEffects();
    // What it leaves behind is reused too.
    if (prefabSpawnOnPreDestroy) ObjectPoolExtensions::CreatePool(PoolTemplate(prefabSpawnOnPreDestroy), 1);
}

void BulletStaticDeferred::OnLaunchedHook() {
    acted_ = false;
    BulletStatic::OnLaunchedHook();
    EndIfRefused();
}

void BulletStaticDeferred::EndActivePhaseAndAct() {
    SetPhase(Phase::FadeOut);
    SetPhaseEffects(true, false);
    acted_ = true;
    DeferredAction();
}

void BulletStaticDeferred::Tick() {
    Bullet::Tick();
    if (refused_) return;
    if (phase == Phase::WarmUp && lifetimeLeft < activeTimeLeft + particlesLifetime) {
        // The switching tick does not count down.
        AdvanceWarmUp();
        return;
    }
    if (phase == Phase::Active) {
        if (callLifetimeEventEveryFrame) OnLifetimeFrame();
        // Read again: the frame event may have ended the phase itself.
        if (phase == Phase::Active && lifetimeLeft < particlesLifetime) EndActivePhaseAndAct();
    }
    lifetimeLeft -= engine::Time::deltaTime();
    if (!(lifetimeLeft < 0)) return;
    // A bullet of one client runs its pre-destroy step here; a networked one through the agent's
    // "PreDestroyRPC" on every client.
    if (!networkAgent.TryGet()) OnPreDestroyHook();
    EndLife();
}

void BulletStaticDeferred::OnPreDestroyHook() {
    BulletStatic::OnPreDestroyHook();
    if (!prefabSpawnOnPreDestroy) return;
    engine::Transform& own = OwnTransform();
    ObjectPoolExtensions::Spawn(PoolTemplate(prefabSpawnOnPreDestroy), own.position(), own.rotation());
}

VDR_DERIVED_COMPONENT(BulletStaticDeferred, BulletStatic, callLifetimeEventEveryFrame,
                      prefabSpawnOnPreDestroy);

}  // namespace VDR

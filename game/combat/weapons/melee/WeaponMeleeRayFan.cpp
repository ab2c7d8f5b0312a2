/*
 * Carries a blow from the fire event to the bullet and its effect. ReleaseShot stores the opening,
 * roll and time, and ConsumeShot later reads them to strike and to show either the thrust or the
 * slash. The two share only these fields, so a shot consumed before its event would use the values
 * of the previous one.
 */
#include "game/combat/weapons/melee/WeaponMeleeRayFan.h"

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/bullets/melee/BulletMeleeRayFan.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

void WeaponMeleeRayFan::InitTransform() {
    WeaponMelee::InitTransform();
    engine::GameObject* go = MeleeBulletObject();
    engine::Transform* body = nullptr;
    if (const ComponentFinder* f = componentFinder.TryGet()) body = f->modelTransform.TryGet();
    // A pooled weapon set up again has its parts at home already (they come back when it is
    // disabled) and adopts them afresh.
    if (go && body) Adopt(go->transform(), body);
    rayFanBullet = go ? go->GetComponent<BulletMeleeRayFan>() : nullptr;
    if (!rayFanBullet.TryGet()) ReportWrongBullet();
    if (!go) return;
    // Both effects go under the bullet's object, which by now hangs on the body, so they turn with
    // the same parent as the hit volume.
    if (engine::Transform* fx = slashEffect.TryGet()) Adopt(fx, go->transform());
    if (engine::Transform* fx = thrustEffect.TryGet()) Adopt(fx, go->transform());
}

void WeaponMeleeRayFan::ReleaseShot(int slot, int fireMode, int forceDirectionMode, float damageCoeff,
                                    float blockPierceCoeff, float forceCoeff, float slashArcAngle,
                                    float slashRoll, float slashTime) {
    WeaponMelee::ReleaseShot(slot, fireMode, forceDirectionMode, damageCoeff, blockPierceCoeff, forceCoeff,
                             slashArcAngle, slashRoll, slashTime);
    bladeFanAngle = slashArcAngle;
    bladeRollAngle = slashRoll;
    bladeTime = slashTime;
    // Never and Always overrule the event. In the remaining modes only a forceDirectionMode of
    // exactly 1 turns the flag on; 0 or 2 turns it off.
    switch (bladeHitDirectionMode) {
        case BladeHitDirectionMode::Never:
            applyHitDirectionAsBladeDirection = false;
            break;
        case BladeHitDirectionMode::Always:
            applyHitDirectionAsBladeDirection = true;
            break;
        default:
            applyHitDirectionAsBladeDirection = forceDirectionMode == 1;
            break;
    }
}

void WeaponMeleeRayFan::ConsumeShot() {
    WeaponMelee::ConsumeShot();
    // The blow is made whatever happens; the attack goes on only while held and paid for.
    if (OwnerIsMine()) SetFiring(CanFire(true, true) && triggerHeld);
    BulletMeleeRayFan* bullet = rayFanBullet.TryGet();
    if (!bullet || !PrepareBullet()) return;
    ComponentFinder* finder = componentFinder.TryGet();
    const engine::Transform* center = finder ? finder->centerPoint.TryGet() : nullptr;
    // The origin lies 0.1 to the right of the body centre, or at the weapon itself when the actor
    // has no centre point.
    const engine::Vector3 origin =
        center ? center->position() + center->right() * kOriginOffset : transform()->position();
    bullet->Strike(finder, origin, applyHitDirectionAsBladeDirection, pierceThroughTargets, bladeRollAngle,
                   bladeFanAngle, fireRange, bladeTime);
    if (engine::ParticleSystem* ps = strikeEffectParticles.TryGet()) ps->Play();
    const float lifetime = bladeTime + kLifetimeExtension;
    // An opening below 31 degrees counts as a thrust: 30 plays the thrust effect and returns,
    // while 31 goes on to the slash.
    if (bladeFanAngle < kNarrowFan) {
        engine::Transform* fx = thrustEffect.TryGet();
        if (!fx) return;
        fx->SetLocalScale(engine::Vector3::one * fireRange);
        if (engine::ParticleSystem* ps = thrustEffectParticles.TryGet()) {
            ps->main.startLifetime = engine::MinMaxCurve(lifetime);
            ps->Play();
        }
        return;
    }
    engine::Transform* fx = slashEffect.TryGet();
    if (!fx) return;
    fx->SetLocalScale(engine::Vector3::one * (fireRange * kSlashScale));
    engine::ParticleSystem* ps = slashEffectParticles.TryGet();
    if (!ps) return;
    ps->main.startLifetime = engine::MinMaxCurve(lifetime);
    // With a fan of 120 degrees and a time of 0.5, the lifetime is 1.5 and the rate 120 / 1.5 / 60
    // = 1.33. The added second also keeps the divisor away from zero when the blade time is 0.
    ps->rotationOverLifetime.z = engine::MinMaxCurve(bladeFanAngle / lifetime / kRotationDivisor);
    // Starts the effect half the fan back and 30 degrees further: 120 degrees gives a yaw of -90.
    ps->transform()->SetLocalEulerAngles({0, bladeFanAngle * -0.5f - 30, 0});
    ps->Play();
}

VDR_DERIVED_COMPONENT(WeaponMeleeRayFan, WeaponMelee, pierceThroughTargets,
                      applyHitDirectionAsBladeDirection);

}  // namespace VDR

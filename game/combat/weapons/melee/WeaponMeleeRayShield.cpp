/*
 * Finds the shield bullet at set-up and, on each shot, strikes with it before showing the slash. A
 * weapon without that bullet reports it once at set-up, and its shots then end after the base
 * step, with neither hit nor effect.
 */
#include "game/combat/weapons/melee/WeaponMeleeRayShield.h"

#include "game/combat/bullets/melee/BulletMeleeRayShield.h"
#include "game/combat/bullets/melee/OwnerHitCollidersOff.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

void WeaponMeleeRayShield::InitTransform() {
    WeaponMelee::InitTransform();
    engine::GameObject* go = MeleeBulletObject();
    rayShieldBullet = go ? go->GetComponent<BulletMeleeRayShield>() : nullptr;
    if (!rayShieldBullet.TryGet()) ReportWrongBullet();
}

void WeaponMeleeRayShield::ConsumeShot() {
    WeaponMelee::ConsumeShot();
    BulletMeleeRayShield* bullet = rayShieldBullet.TryGet();
    if (!bullet || !PrepareBullet()) return;
    const engine::Transform* tip = bladeTip.TryGet();
    // The tip's local z serves as the blade's length: 1.2 gives an effect scale of 1.7, a missing
    // tip 0.5.
    const float blade = tip ? tip->localPosition().z : 0.0f;
    {
        // The inner block ends the guard's life right after the strike, before the effect is
        // touched.
        OwnerHitCollidersOff ownerOff(OwnerStats());
        bullet->Strike();
    }
    if (engine::Transform* fx = slashEffect.TryGet())
        fx->SetLocalScale(engine::Vector3::one * (blade + kBladeMargin));
    if (engine::ParticleSystem* ps = slashEffectParticles.TryGet()) ps->Play();
}

VDR_DERIVED_COMPONENT(WeaponMeleeRayShield, WeaponMelee);

}  // namespace VDR

/*
 * Splits a blow in two: ReleaseShot shows the slash, and ConsumeShot makes the hit. The effect
 * therefore plays even if no bullet was found, and the hit needs no effect.
 */
#include "game/combat/weapons/melee/WeaponMeleeSimple.h"

#include "game/actor/ComponentFinder.h"
#include "game/combat/bullets/melee/BulletMeleeSimple.h"
#include "game/combat/bullets/melee/OwnerHitCollidersOff.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

void WeaponMeleeSimple::InitTransform() {
    WeaponMelee::InitTransform();
    engine::GameObject* go = MeleeBulletObject();
    simpleBullet = go ? go->GetComponent<BulletMeleeSimple>() : nullptr;
    if (!simpleBullet.TryGet()) ReportWrongBullet();
}

void WeaponMeleeSimple::ReleaseShot(int slot, int fireMode, int forceDirectionMode, float damageCoeff,
                                    float blockPierceCoeff, float forceCoeff, float slashArcAngle,
                                    float slashRoll, float slashTime) {
    WeaponMelee::ReleaseShot(slot, fireMode, forceDirectionMode, damageCoeff, blockPierceCoeff, forceCoeff,
                             slashArcAngle, slashRoll, slashTime);
    // The roll is set before Play so that the particles start in the new pose; a missing effect
    // ends only the visual part.
    engine::Transform* fx = slashEffect.TryGet();
    if (!fx) return;
    fx->SetLocalPosition(engine::Vector3::zero);
    fx->SetLocalEulerAngles({0, 0, slashRoll});
    if (engine::ParticleSystem* ps = slashEffectParticles.TryGet()) ps->Play();
}

void WeaponMeleeSimple::ConsumeShot() {
    WeaponMelee::ConsumeShot();
    BulletMeleeSimple* bullet = simpleBullet.TryGet();
    if (!bullet || !PrepareBullet()) return;
    const ComponentFinder* finder = componentFinder.TryGet();
    // The move must come before Strike, which is given no position here. Without a centre point
    // the bullet strikes from where it already is.
    if (const engine::Transform* center = finder ? finder->centerPoint.TryGet() : nullptr)
        bullet->transform()->SetPosition(center->position());
    // Lives to the end of the method and so covers the whole strike.
    OwnerHitCollidersOff ownerOff(OwnerStats());
    bullet->Strike();
}

VDR_DERIVED_COMPONENT(WeaponMeleeSimple, WeaponMelee);

}  // namespace VDR

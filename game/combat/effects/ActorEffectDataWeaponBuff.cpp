/*
 * Builds the weapon buff's run-time effect, which fills an activator from the record and its own
 * values whenever it is asked for one.
 */
#include "game/combat/effects/ActorEffectDataWeaponBuff.h"

namespace VDR {

std::unique_ptr<ActorEffectBase> ActorEffectDataWeaponBuff::CreateEffect() const {
    return std::make_unique<WeaponBuffEffect>();
}

const ActorEffectActivator* WeaponBuffEffect::GetWeaponActivator() {
    const auto* record = dynamic_cast<const ActorEffectDataWeaponBuff*>(actorEffectData.get());
    // No on-hit record: the weapon shows the buff's visual and applies nothing.
    if (!record || record->actorEffectDataWeapon < 0) return nullptr;
    weaponActivator.actorEffectData = record->actorEffectDataWeapon;
    weaponActivator.effectPower = effectPower;
    weaponActivator.damageToPowerCoeff = damageToPowerCoeff;
    // The buff's secondary time becomes the hit effect's primary time: with 20 s and 5 s, a 20 s
    // buff makes hits whose effect lasts 5 s.
    weaponActivator.effectTimePrimary = effectTimeSecondary;
    return &weaponActivator;
}

}  // namespace VDR

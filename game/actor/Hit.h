#pragma once
// One hit on a character as it travels from a bullet, an effect or a hazard through the hit volume
// to the stats manager. Damage > 0 hurts, damage <= 0 heals its absolute value.
#include <vector>

#include "game/core/ActorEnums.h"
#include "game/data/ActorEffectActivator.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

struct Hit {
    int attackerActorId = -1;
    int attackerPlayerId = -1;
    int attackerTeamId = -1;
    int weaponTypeId = 0;
    // The item id of the weapon that made the hit; -1 for effects and hazards.
    int weaponId = -1;
    DamageType damageType = DamageType::Physical;
    float damage = 0;
    // Scales the damage with the other modifiers; the hit volume multiplies in its own unless told not to.
    float coefficient = 1;
    bool ignoreReceiverCoefficient = false;
    // Damage taken as given: no block, backstab, resistance or weapon-type factor.
    bool ignoreModifiers = false;
    engine::Vector3 point = engine::Vector3::zero;
    engine::Vector3 impulse = engine::Vector3::zero;
    engine::Vector3 direction = engine::Vector3::zero;
    // Effects the hit starts on its target unless blocked; not owned.
    const std::vector<ActorEffectActivator>* effects = nullptr;
};

}  // namespace VDR

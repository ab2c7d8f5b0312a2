#include "game/combat/weapons/Weapon.h"

#include "platform/engine/Fields.h"

namespace VDR {

float Weapon::GetAttackTime() const {
    // A weapon without a rate has no attack time; callers treat 0 as "none".
    if (!(attackSpeed > 0)) return 0;
    return 60.0f / attackSpeed * animationRepeatFactor;
}

VDR_COMPONENT(Weapon, attackSpeed, animationRepeatFactor);

}  // namespace VDR

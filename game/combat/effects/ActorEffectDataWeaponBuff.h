#pragma once
// The weapon buff: while it runs, the primary weapon of the actor's first weapon slot applies the
// on-hit record to what it hits, for the buff's secondary time and with the buff's power (or the
// coefficient times each shot's damage). Its run-time form supplies the activator the weapon's
// item effect carries.
#include <cstdint>
#include <memory>

#include "game/combat/effects/ActorEffectBase.h"
#include "game/combat/effects/ActorEffectData.h"

namespace VDR {

class ActorEffectDataWeaponBuff : public ActorEffectData {
public:
    std::int32_t actorEffectDataWeapon = -1;  // the on-hit record's id
    std::unique_ptr<ActorEffectBase> CreateEffect() const override;
    bool IsWeaponBound() const override { return true; }
};

class WeaponBuffEffect : public ActorEffectBase {
public:
    const ActorEffectActivator* GetWeaponActivator() override;
    const ActorEffectActivator& weaponActivatorValue() const { return weaponActivator; }

private:
    ActorEffectActivator weaponActivator;
};

}  // namespace VDR

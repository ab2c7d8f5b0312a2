#pragma once
// The spell whose effect is a continuous stream held in its own object: set up with this use's
// values and switched on at the fire, switched off at the reset (after the aim is withdrawn). It
// keeps no timers and makes nothing; every client runs its own copy of the stream.
#include "game/combat/abilities/spells/AbilityMagic.h"

namespace VDR {

class BulletStream;

class AbilityMagicStream : public AbilityMagic {
public:
    engine::Ref<BulletStream> stream;

    void Fire() override;
    void SetWeaponAiming(bool on) override;
    void BeginAction() override;
    void Initialize(int itemId, ComponentFinder& finder, const ItemDataAbility* item) override;
    void Reset() override;
    void Tick() override;
    std::string ConfigProblem() const override;

private:
    // Turns the running stream towards the caster's aim point, within a cone of its own heading.
    void AimStream();
};

}  // namespace VDR

#pragma once
// The spell that raises a barrier on its caster from its fire to its reset: the barrier's collider
// and particles are part of the spell's own object, so they move with the caster. Raising puts the
// collider's object back on its template layer and plays the particles; lowering moves it to the
// disabled layer, which no game query sees. Every client raises its own copy as its use runs.
#include "game/combat/abilities/spells/AbilityMagic.h"

namespace engine {
class Collider;
class ParticleSystem;
}  // namespace engine

namespace VDR {

class AbilityMagicBarrier : public AbilityMagic {
public:
    engine::Ref<engine::Collider> barrierCollider;
    engine::Ref<engine::ParticleSystem> barrierParticleSystem;
    std::int32_t barrierLayer = 0;

    void Fire() override;
    void BeginAction() override;
    void Initialize(int itemId, ComponentFinder& finder, const ItemDataAbility* item) override;
    void Reset() override;
    std::string ConfigProblem() const override;

    void SetBarrierActive(bool up);
    bool BarrierUp() const;
};

}  // namespace VDR

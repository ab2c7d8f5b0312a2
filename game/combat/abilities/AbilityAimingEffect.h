#pragma once
// The marker showing where an area ability lands while it is aimed: tinted in the damage type's
// hit colour, scaled to the area and lifted to a height.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace engine {
class ParticleSystem;
}

namespace VDR {

class AbilityAimingEffect : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> aimingEffectParticleSystem;
    engine::Ref<engine::Transform> aimingVFX;

    // damageType is a DamageType number; one without a colour of its own takes the physical one.
    void Setup(int damageType, float scale, float height);
};

}  // namespace VDR

#pragma once
// How one particle system of a weapon's visual is fitted to the weapon's capsule. Kept with the
// visual effects, below the weapons, so the item effect component can read it.
#include "platform/engine/FieldList.h"
#include "platform/engine/Object.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

struct WeaponVfxElement {
    engine::Ref<engine::ParticleSystem> vfxParticleSystem;
    float particlesEmissionDensity = 16;  // particles per second per metre of covered length
    bool addCapsuleRadiusToLenght = false;
    bool radiusIsParticlesSize = false;
    float radiusToSizeMultiplier = 1;
};
VDR_STRUCT(WeaponVfxElement, vfxParticleSystem, particlesEmissionDensity, addCapsuleRadiusToLenght,
           radiusIsParticlesSize, radiusToSizeMultiplier);

}  // namespace VDR

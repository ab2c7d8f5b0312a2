/*
 * Dresses the aiming marker in one call, Setup, which colours the particles and sizes and lifts
 * the node; either reference may be unset, and its half is then skipped.
 */
#include "game/combat/abilities/AbilityAimingEffect.h"

#include "game/core/ActorEnums.h"
#include "game/scene/VisualEffectsContainer.h"
#include "platform/engine/Fields.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

void AbilityAimingEffect::Setup(int damageType, float scale, float height) {
    if (engine::ParticleSystem* ps = aimingEffectParticleSystem.TryGet()) {
        // The container's table falls back to the physical colour for any other number.
        ps->main.startColor = engine::MinMaxGradient(
            VisualEffectsContainer::GetInstance()->GetHitColor(static_cast<DamageType>(damageType)));
    }
    if (engine::Transform* node = aimingVFX.TryGet()) {
        // Both values are local, so a scaled or moved parent changes the size and height seen in
        // the world.
        node->SetLocalScale(engine::Vector3(scale, scale, scale));
        node->SetLocalPosition(engine::Vector3(0, height, 0));
    }
}

VDR_COMPONENT(AbilityAimingEffect, aimingEffectParticleSystem, aimingVFX);

}  // namespace VDR

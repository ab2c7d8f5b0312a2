/*
 * Plays the leap's animation when the action begins and launches the actor when the ability fires.
 */
#include "game/combat/abilities/AbilityJump.h"

#include <cmath>

#include "game/actor/ComponentFinder.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "platform/engine/Fields.h"

namespace VDR {

// Forward and up are perpendicular unit vectors, so the direction has length 1 and speed is the
// true launch speed: 10 gives about 8.66 forward and 5 up.
engine::Vector3 AbilityJump::LeapVelocity(const engine::Transform& node, float speed) {
    constexpr float kAngle = 30.0f * 3.14159265358979f / 180.0f;
    const engine::Vector3 direction = node.forward() * std::cos(kAngle) + node.up() * std::sin(kAngle);
    return direction * speed;
}

void AbilityJump::BeginAction() {
    Ability::BeginAction();
    if (ActorAnimationManager* anim = animationManager.TryGet())
        anim->EnterAction(true, true, ActionIkPolicy::Off, true, jumpAnimationIndex, true);
}

void AbilityJump::Fire() {
    Ability::Fire();
    // The base fire has already run by now, so cooldown, charges and sound are handled on every
    // client that fires the ability, and only the launch is held back.
    if (!IsLocallyOwned()) return;
    ComponentFinder* finder = componentFinder.TryGet();
    ActorAnimationManager* anim = animationManager.TryGet();
    if (!finder || !anim) return;
    // A refused leap (in the air, or held by an action) is silent: the use is spent all the same.
    engine::Transform* node = finder->actorTransform.TryGet();
    anim->TryJump(LeapVelocity(node ? *node : *finder->transform(), jumpSpeed), true);
}

VDR_DERIVED_COMPONENT(AbilityJump, Ability, jumpSpeed, jumpAnimationIndex);
VDR_FIELD_RANGE(AbilityJump, jumpSpeed, 0, 1000);
VDR_FIELD_RANGE(AbilityJump, jumpAnimationIndex, 0, 9999);

}  // namespace VDR

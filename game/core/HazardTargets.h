#pragma once
// How a scene hazard, which lives below the actors, reaches them: the actor core fills these in.
#include "game/core/Hook.h"

namespace engine {
class Collider;
class Component;
}  // namespace engine

namespace VDR {

struct HazardTargets {
    // The actor (its ActorData) whose main collider this is, else none.
    VDR_HOOK(HazardTargets, FindActor, engine::Component*(const engine::Collider* collider));
    // One hit of `amount` from nobody (the neutral owner) through the actor's damage receiver.
    VDR_HOOK(HazardTargets, Hit, void(engine::Component* actor, float amount));
};

}  // namespace VDR

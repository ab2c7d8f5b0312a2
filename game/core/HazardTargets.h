#pragma once
// How a scene hazard, which lives below the actors, reaches them: the actor core fills these in.
namespace engine {
class Collider;
class Component;
}  // namespace engine

namespace VDR {

struct HazardTargets {
    // The actor (its ActorData) whose main collider this is, else none.
    static inline engine::Component* (*findActor)(const engine::Collider* collider) = nullptr;
    // One hit of `amount` from nobody (the neutral owner) through the actor's damage receiver.
    static inline void (*hit)(engine::Component* actor, float amount) = nullptr;
};

}  // namespace VDR

#pragma once
// A trigger zone that hurts every actor standing in it: while an actor is inside it ticks with the
// physics steps and, each time its cooldown has been exceeded, hands every actor inside one hit of
// `damagePerTick` from the neutral owner, so the actor core's friend-or-foe rules decide whom it
// hurts. An actor whose collider entered twice is listed, and hit, twice.
#include <vector>

#include "game/core/IUpdatable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class Collider;
}

namespace VDR {

class SceneHazard : public engine::Behaviour, public IFixedUpdatable {
public:
    float damagePerTick = 1000;
    float damageCooldown = 0;  // fixed-step seconds to exceed between hits; 0 or less: every step

    struct Inside {
        engine::Ref<engine::Component> actor;
        engine::Ref<engine::Collider> collider;
    };
    engine::Ref<engine::Component> currentActor;
    float damageTimer = 0;
    std::vector<Inside> actorsInside;
    bool isRegistered = false;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void FixedTick() override;
    // Leaves the physics steps and forgets who was inside: an actor switched off in the zone
    // sends no exit.
    void OnDisable() override;

private:
    void Register(bool on);
    // An actor gone, switched off or with its collider switched off is no longer inside.
    static bool Gone(const Inside& i);
};

}  // namespace VDR

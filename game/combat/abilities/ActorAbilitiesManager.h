#pragma once
// Minimal form, to be completed by the abilities subsystem: a character's abilities as the actor
// core drives them. No ability is held yet, so none is ever in progress.
#include "platform/engine/Component.h"

namespace VDR {

class ComponentFinder;

class ActorAbilitiesManager : public engine::Component {
public:
    bool abilityInProgress = false;
    int activeAbilityResets = 0;  // times the knocked state reset the running abilities

    void Initialize(ComponentFinder& /*finder*/) {}
    void OnActorStart() {}
    void Tick() {}
    void SetPlayerControlled(bool /*on*/) {}
    void ResetActiveAbilities() {
        ++activeAbilityResets;
        abilityInProgress = false;
    }
};

}  // namespace VDR

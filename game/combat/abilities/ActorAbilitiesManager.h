#pragma once
// Minimal form, to be completed by the abilities subsystem: a character's abilities as the actor
// core and the animation drive them. No ability is held yet, so none is ever in progress.
#include <map>

#include "platform/engine/Component.h"

namespace VDR {

class ComponentFinder;

class ActorAbilitiesManager : public engine::Component {
public:
    bool abilityInProgress = false;
    bool abilityActive = false;   // any ability active this frame; hit reactions wait
    int abilityAnimEnds = 0;      // times an animation ended the ability in use
    int activeAbilityResets = 0;  // times the knocked state reset the running abilities
    // The ability started last as the controllers read it: its kind (-1: none), whether the
    // player's aim assistance may follow it, and whether it is a melee ability.
    struct AbilityInUse {
        int abilityType = -1;
        bool playerAutoAim = true;
        bool melee = false;
    };
    AbilityInUse currentAbility;
    // Largest range per ability kind among the usable abilities, filled by CanUseAbilities.
    std::map<int, float> maxRangeByType;

    void Initialize(ComponentFinder& /*finder*/) {}
    void OnActorStart() {}
    void Tick() {}
    void SetPlayerControlled(bool /*on*/) {}
    virtual ~ActorAbilitiesManager() = default;
    void ResetActiveAbilities() {
        ++activeAbilityResets;
        abilityInProgress = false;
        currentAbility = {};
    }
    // An ability is being aimed.
    virtual bool IsAiming() const { return false; }
    // Cancels the abilities in use.
    virtual void ResetAbilities() { abilityInProgress = false; }
    // Whether an ability may be used now; refreshes the usable list and maxRangeByType.
    virtual bool CanUseAbilities() { return false; }
    // Starts a usable ability of the kind whose range admits the distance (any at 0 or less).
    virtual bool TryUseAbilityOfType(int /*abilityType*/, float /*distance*/) { return false; }
    virtual void OnAbilitySelected(int /*itemType*/, int /*abilityId*/, int /*slot*/) {}
    // Animation event and state-exit hook: ends the ability in use, when there is one.
    virtual void OnAbilityAnimEnd() {
        ++abilityAnimEnds;
        abilityInProgress = false;
    }
};

}  // namespace VDR

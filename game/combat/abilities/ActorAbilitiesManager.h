#pragma once
// Minimal form, to be completed by the abilities subsystem: a character's abilities as the actor
// core and the animation drive them. No ability is held yet, so none is ever in progress.
#include "platform/engine/Component.h"

namespace VDR {

class ComponentFinder;

class ActorAbilitiesManager : public engine::Component {
public:
    bool abilityInProgress = false;
    bool abilityActive = false;   // any ability active this frame; hit reactions wait
    int abilityAnimEnds = 0;      // times an animation ended the ability in use
    int activeAbilityResets = 0;  // times the knocked state reset the running abilities

    void Initialize(ComponentFinder& /*finder*/) {}
    void OnActorStart() {}
    void Tick() {}
    void SetPlayerControlled(bool /*on*/) {}
    // The NPC's skill stage (0 to 5) that its summoner's current spawn stage asks for.
    int skillStage = 0;
    void SetSkillStage(int stage) { skillStage = stage; }
    void ResetActiveAbilities() {
        ++activeAbilityResets;
        abilityInProgress = false;
    }
    // Animation event and state-exit hook: ends the ability in use, when there is one.
    virtual void OnAbilityAnimEnd() {
        ++abilityAnimEnds;
        abilityInProgress = false;
    }
};

}  // namespace VDR

#pragma once
// Minimal form, to be completed by the actor effects subsystem: a character's effects as the
// actor core drives and feeds them. It only lists what was added; nothing runs yet.
#include <vector>

#include "game/data/ActorEffectActivator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace VDR {

class ComponentFinder;

class ActorEffectsManager : public engine::Component {
public:
    struct AddedEffect {
        int attackerActorId;
        int attackerPlayerId;
        int attackerTeamId;
        ActorEffectActivator activator;
    };

    engine::Ref<ComponentFinder> componentFinder;  // set by the character's root when it wakes
    std::vector<AddedEffect> addedEffects;

    void AddEffect(int attackerActorId, int attackerPlayerId, int attackerTeamId,
                   const ActorEffectActivator& activator) {
        addedEffects.push_back({attackerActorId, attackerPlayerId, attackerTeamId, activator});
    }
    // Every active effect sends its "EffectRPC" again (for a player who joined).
    void ResendEffects() {}
    void Tick() {}
    void OnActorDisable() {}
};

}  // namespace VDR

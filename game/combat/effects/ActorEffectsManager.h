#pragma once
// A character's running effects, at most one per effect record id. Hits, abilities, potions and
// effects received from other clients hand it activators; once a frame it ticks every effect, ends
// those whose time has run out, and turns the running effects' restrictions into the actor's
// three forbid flags.
#include <cstdint>
#include <memory>
#include <vector>

#include "game/combat/effects/ActorEffectBase.h"
#include "game/data/ActorEffectActivator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace VDR {

class ActorData;
class ComponentFinder;

class ActorEffectsManager : public engine::Component {
public:
    engine::Ref<ComponentFinder> componentFinder;  // set by the character's root when it wakes

    // Applies one activator; the ids are the source's. An activator naming no record does nothing.
    void AddEffect(int actorId, int playerId, int teamId, const ActorEffectActivator& activator);
    void AddEffect(const ActorData& source, const ActorEffectActivator& activator);
    // Told the record id of every activation, a first one or a refresh; for checks of what a
    // match activates.
    static inline void (*activationObserver)(int recordId) = nullptr;
    void UpdateEffects();
    void UpdateRestrictions();
    // The actor was disabled: indicators go, the effects stay listed and run on later.
    void DiscardAll();
    // Every running effect again; the network agent calls it while it resends to a joining player.
    void ResendEffects();
    void ExpireEffectsOfType(EffectType type);

    // "EffectRPC" as the network agent received it from the actor's owner (sender already checked).
    void ReceiveEffect(std::int32_t playerId, std::int32_t teamId, std::uint8_t effectId, std::int16_t time,
                       std::int16_t secondaryTime, std::int16_t power, std::int16_t coefficient);

    const std::vector<std::unique_ptr<ActorEffectBase>>& effects() const { return effects_; }
    ActorEffectBase* FindEffect(int recordId) const;
    int forbidAttackTotal() const { return forbidAttackTotal_; }
    int forbidSkillsTotal() const { return forbidSkillsTotal_; }
    int forbidSpecialMovesTotal() const { return forbidSpecialMovesTotal_; }

    void OnDestroy() override;

private:
    std::vector<std::unique_ptr<ActorEffectBase>> effects_;
    ActorEffectBase* currentEffect_ = nullptr;
    bool effectsRemoved_ = false;
    int forbidAttackTotal_ = 0;
    int forbidSkillsTotal_ = 0;
    int forbidSpecialMovesTotal_ = 0;
    ActorEffectActivator receivedActivator_;  // reused for every received effect
};

}  // namespace VDR

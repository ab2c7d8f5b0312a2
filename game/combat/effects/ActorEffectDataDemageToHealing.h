#pragma once
// Life steal: while the effect runs, a share (the coefficient) of every damage its actor deals
// heals that actor; a record that ticks also heals its power per second. The run-time form
// listens to the actor-damaged event from activation to deactivation, with one subscription.
#include "game/combat/effects/ActorEffectBase.h"
#include "game/combat/effects/ActorEffectData.h"

namespace VDR {

class ActorEffectDataDemageToHealing : public ActorEffectData {
public:
    std::unique_ptr<ActorEffectBase> CreateEffect() const override;
    void ApplyTick(ComponentFinder& finder, int actorId, int playerId, int teamId, float power) override;
};

class DamageToHealingEffect : public ActorEffectBase {
public:
    ~DamageToHealingEffect() override;
    void ApplyActivation() override;
    void Deactivate(bool skipEndEffects) override;
    void OnActorDamaged(int teamId, int playerId, int actorId, float amount);
    bool subscribed() const { return subscribed_; }

private:
    void Unsubscribe();
    bool subscribed_ = false;
    bool healing_ = false;  // inside our own heal: its event never heals again
};

}  // namespace VDR

#pragma once
// The base of the three states that let the target go (knocked, retreat, revive): bound to the
// bot's own data and body, they drop the target on entry and think at once, so the first order
// goes out in the frame of entry. None rests or chooses a weapon.
#include "game/actor/ai/StateAi.h"

namespace VDR {

class StateAiDisengaged : public StateAi {
public:
    engine::Ref<ActorData> ownData;

    void Init(ComponentFinder& finder) override;
    void OnEnter() override;
    void Tick() override {}
    void SlowThink() override {}
    void UpdateTarget() override {}
    void OnExit() override {}
};

}  // namespace VDR

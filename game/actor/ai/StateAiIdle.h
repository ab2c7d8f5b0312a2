#pragma once
// The base of the two states of a bot with no target in reach (patrol and follow): bound to the
// controller's body, they never sprint, plan a path at every second think and try the support
// and recovery abilities at each slow think.
#include <vector>

#include "game/actor/ai/StateAi.h"

namespace VDR {

class StateAiIdle : public StateAi {
public:
    bool skipNextThink = false;
    std::vector<int> abilityKinds;

    StateAiIdle();
    void Init(ComponentFinder& finder) override { BindTo(finder); }
    void OnEnter() override;
    void SlowThink() override;
    void UpdateTarget() override {}

protected:
    // True on the think that does not plan, clearing the skip; the planning think sets it again.
    bool SkipsThisThink();
};

}  // namespace VDR

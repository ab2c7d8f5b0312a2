#pragma once
// A bot asked to revive: it runs to the nearest knocked ally within 12 m that no standing enemy
// is next to, stops beside it once in touching distance and sight, and lets the controller's rule
// fire the revive ability. A hit ends it at once.
#include <vector>

#include "game/actor/ai/StateAiDisengaged.h"

namespace VDR {

class StateAi_Revive : public StateAiDisengaged {
public:
    engine::Ref<ActorData> reviveTarget;
    float reviveSearchRadius = 12;
    float threatRadius = 4;
    bool reviveTargetInSight = false;
    std::vector<int> abilityKinds;

    StateAi_Revive();
    bool EndsOnDamage() override { return true; }
    void Init(ComponentFinder& finder) override;
    bool CanActivate() override;
    void Think() override;
    void ComputeDestination(Vector3& destinationOut, Vector3& alternativeOut) override;
    ActorData* FindKnockedAlly();
    bool IsAllyThreatened(const ActorData& ally);
};

}  // namespace VDR

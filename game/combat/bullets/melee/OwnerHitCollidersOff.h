#pragma once
// Keeps a striker's own hit boxes out of its melee queries: switches them off for the guard's
// lifetime and puts back the state they had, also when the strike in between throws.
#include "game/actor/ActorStatsManager.h"
#include "platform/engine/Object.h"

namespace VDR {

class OwnerHitCollidersOff {
public:
    explicit OwnerHitCollidersOff(ActorStatsManager* stats) : stats_(stats) {
        if (!stats) return;
        wasEnabled_ = stats->HitCollidersEnabled();
        stats->SetHitCollidersEnabled(false);
    }
    ~OwnerHitCollidersOff() {
        if (ActorStatsManager* s = stats_.TryGet()) s->SetHitCollidersEnabled(wasEnabled_);
    }
    OwnerHitCollidersOff(const OwnerHitCollidersOff&) = delete;
    OwnerHitCollidersOff& operator=(const OwnerHitCollidersOff&) = delete;

private:
    engine::Ref<ActorStatsManager> stats_;
    bool wasEnabled_ = true;
};

}  // namespace VDR

#pragma once
// The slot points around a leader (a player character, a king, a leader NPC): each follower that
// asks gets one slot and keeps it while it lives, so followers gather in formation.
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace VDR {

class ActorData;

// One slot: its point (moving with the leader) and the follower that holds it, or none.
struct FormationPosition {
    FormationPosition(engine::Ref<engine::Transform> t, engine::Ref<ActorData> a)
        : posiitonTransform(std::move(t)), positionActor(std::move(a)) {}
    engine::Ref<engine::Transform> posiitonTransform;
    engine::Ref<ActorData> positionActor;
};

class ActorFormationManager : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> formationTransforms;

    void Initialize();
    // The follower's own slot, else the first free one (its holder gone), else none.
    engine::Transform* GetFormationSlot(ActorData& follower);

private:
    std::vector<FormationPosition> formationPositions_;
};

}  // namespace VDR

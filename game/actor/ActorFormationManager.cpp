/*
 * Hands out slots on demand: Initialize builds the list with no holders, and GetFormationSlot
 * records a follower in a slot at its first request.
 */
#include "game/actor/ActorFormationManager.h"

#include "game/actor/ActorData.h"
#include "platform/engine/Fields.h"

namespace VDR {

void ActorFormationManager::Initialize() {
    formationPositions_.clear();
    formationPositions_.reserve(formationTransforms.size());
    for (const auto& t : formationTransforms) formationPositions_.emplace_back(t, nullptr);
}

engine::Transform* ActorFormationManager::GetFormationSlot(ActorData& follower) {
    // This pass must finish before a free slot is claimed, or a follower could take an earlier
    // freed slot and hold two.
    for (const FormationPosition& p : formationPositions_)
        if (p.positionActor == &follower) return p.posiitonTransform.TryGet();
    for (FormationPosition& p : formationPositions_)
        if (!p.positionActor) {  // never held, or its holder was destroyed
            p.positionActor = &follower;
            return p.posiitonTransform.TryGet();
        }
    return nullptr;
}

}  // namespace VDR

namespace VDR {

VDR_COMPONENT(ActorFormationManager, formationTransforms);

}  // namespace VDR

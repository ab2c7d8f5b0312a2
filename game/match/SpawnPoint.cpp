/*
 * Disables the point's navigation agent at start; a point without a live one is left alone.
 */
#include "game/match/SpawnPoint.h"

#include "platform/engine/Fields.h"
#include "platform/engine/nav/NavMeshAgent.h"

namespace VDR {

void SpawnPoint::Start() {
    if (engine::NavMeshAgent* agent = navMeshAgent.TryGet()) agent->SetEnabled(false);
}

VDR_COMPONENT(SpawnPoint, navMeshAgent);

}  // namespace VDR

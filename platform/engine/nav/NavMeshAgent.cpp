/*
 * Samples the mesh once on enabling and keeps only whether a point was found; the agent is not
 * moved, and the answer stays until the next enable or disable.
 */
#include "platform/engine/nav/NavMeshAgent.h"

#include "platform/engine/Fields.h"
#include "platform/engine/Transform.h"
#include "platform/engine/nav/NavMesh.h"

namespace engine {

void NavMeshAgent::OnEnable() {
    NavMeshHit hit;
    // The sample starts baseOffset below the object and reaches half the height: 1 unit for the
    // default height of 2.
    onNavMesh_ = NavMesh::SamplePosition(transform()->position() + Vector3(0, -baseOffset, 0), hit,
                                         height * 0.5f, NavMesh::AllAreas);
}

}  // namespace engine

namespace engine {

VDR_COMPONENT(NavMeshAgent, radius, height, baseOffset);

VDR_FIELD_RANGE(NavMeshAgent, radius, 0, 100);
VDR_FIELD_RANGE(NavMeshAgent, height, 0, 100);
VDR_FIELD_RANGE(NavMeshAgent, baseOffset, -100, 100);

}  // namespace engine

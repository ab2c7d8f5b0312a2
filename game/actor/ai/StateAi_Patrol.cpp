/*
 * Wanders around a home point that is fixed on entry. Each destination is measured from that point
 * and not from where the bot stands, so the walk does not drift away over time.
 */
#include "game/actor/ai/StateAi_Patrol.h"

#include "game/actor/ActorController.h"
#include "game/core/GameConstants.h"
#include "platform/engine/Fields.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

void StateAi_Patrol::OnEnter() {
    if (!Ai()) return;
    const Vector3 own = OwnPosition();
    engine::RaycastHit hit;
    // The ray starts 0.1 m up so that a floor level with the bot's position is still below its
    // origin. Without a floor within 10 m the bot's own position serves as home.
    patrolHome = engine::Physics::Raycast(own + Vector3(0, 0.1f, 0), Vector3::down, hit, 10,
                                          GameConstants::FLOOR_LAYERS)
                     ? hit.point
                     : own;
    const ActorData* d = OwnData();
    // A collider 1 m wide gives a radius of 3 m.
    patrolRadius = d ? d->colliderBounds.size().x * 3 : 0.0f;
    StateAiIdle::OnEnter();
}

void StateAi_Patrol::Think() {
    ActorControllerAi* ai = Ai();
    if (!ai) return;
    if (ai->CanSeeTarget()) {
        ai->EndActiveState();
        return;
    }
    if (SkipsThisThink()) return;
    ComputeDestination(destination, alternativeDestination);
    ai->PlanPath(destination, alternativeDestination, false);
    skipNextThink = true;
}

void StateAi_Patrol::ComputeDestination(Vector3& destinationOut, Vector3& alternativeOut) {
    const engine::Vector2 rim = engine::Random::insideUnitCircle().normalized() * patrolRadius;
    destinationOut = alternativeOut = patrolHome + Vector3(rim.x, 0, rim.y);
}

}  // namespace VDR

namespace VDR {

VDR_DERIVED_COMPONENT(StateAi_Patrol, StateAi, thinkCooldownTimeCoeff);

}  // namespace VDR

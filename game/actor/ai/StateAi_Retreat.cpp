/*
 * Activation hangs on two tests, a recent hit and then ShouldRetreat, which weighs health, morale
 * and the balance of power nearby. While the state runs, Think first checks the time limit, then
 * has ComputeDestination pick a flee point and a refuge and hands both to the controller's path
 * planner. SlowThink separately tries the self-healing and stamina abilities. The chosen refuge is
 * kept between thinks, so the bot does not switch spawn points each time it swerves.
 */
#include "game/actor/ai/StateAi_Retreat.h"

#include "game/actor/ActorController.h"
#include "game/actor/ActorStatsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/core/MatchView.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

StateAi_Retreat::StateAi_Retreat() : abilityKinds{AiAbilityKind::SelfHeal, AiAbilityKind::SelfStamina} {}

bool StateAi_Retreat::CanActivate() {
    const ActorData* d = ownData.TryGet();
    const ActorControllerAi* ai = Ai();
    const ActorStatsManager* stats = d ? d->statsManager.TryGet() : nullptr;
    if (!d || !ai || !stats) return false;
    // The hit must be no older than one think interval: with an interval of 0.5, a hit at 10.0 can
    // start a retreat until 10.5.
    if (engine::Time::time() > stats->GetLastDamageTime() + ai->thinkInterval) return false;
    return ShouldRetreat();
}

bool StateAi_Retreat::ShouldRetreat() {
    const ActorData* own = ownData.TryGet();
    if (!own) return false;
    const float h = own->GetHealthFraction();
    if (h < 0.2f) return true;
    auto& buffer = GameUtils::colliderBuffer;
    const int n =
        engine::Physics::OverlapSphereNonAlloc(OwnPosition(), 5, buffer, GameConstants::ACTORS_LAYERS);
    float odds = 1;
    // A lone collider is taken to be the bot itself, so there is nothing to compare and the odds
    // stay at 1.
    if (n >= 2) {
        alliedPower = hostilePower = 0;
        for (int i = 0; i < n; ++i) {
            const ActorData* a = ActorData::FindByCollider(buffer[static_cast<size_t>(i)].TryGet());
            if (!a) continue;
            if (a->teamId == own->teamId)
                alliedPower += static_cast<float>(a->actorPower);
            else if (a->teamId > GameConstants::NEUTRAL_TEAM_ID)
                hostilePower += static_cast<float>(a->actorPower);
        }
        // Without hostile power there is no division. The clamp lets superior allies add no
        // courage, while 10 allied against 80 hostile counts as 0.25, not 0.125.
        if (hostilePower > 0) odds = engine::Mathf::Clamp(alliedPower / hostilePower, 0.25f, 1.0f);
    }
    // Half health at odds 0.25 and morale 100 gives 12.5, so the bot runs; at odds 1 it gives 50
    // and it stays.
    return h * odds * own->GetMorale() < 20;
}

void StateAi_Retreat::OnEnter() {
    ActorControllerAi* ai = Ai();
    if (!ai) return;
    retreatStartTime = engine::Time::time();
    StateAiDisengaged::OnEnter();
    ai->controlSprintIntention = true;
}

void StateAi_Retreat::Think() {
    ActorControllerAi* ai = Ai();
    if (!ai) return;
    if (maxRetreatTime < engine::Time::time() - retreatStartTime) {
        ai->EndActiveState();
        return;
    }
    ComputeDestination(destination, alternativeDestination);
    ai->PlanPath(destination, alternativeDestination, true);
}

void StateAi_Retreat::ComputeDestination(Vector3& destinationOut, Vector3& alternativeOut) {
    const ActorControllerAi* ai = Ai();
    const Vector3 own = OwnPosition();
    // With no enemy near there is no centroid to flee from, so both destinations are the bot's own
    // place.
    if (!ai || ai->nearEnemyCount == 0) {
        destinationOut = alternativeOut = own;
        return;
    }
    fleeVector = own - ai->enemyCentroid;
    fleeVector.y = 0;
    fleeVector = RotateYaw(fleeVector, engine::Random::Range(-30.0f, 30.0f));
    // Normalising first makes the step independent of enemy distance: a sight range of 40 gives a
    // 10 m step.
    fleeVector = fleeVector.normalized() * (ai->sightRange * 0.25f);
    destinationOut = own + fleeVector;
    auto jitter = []() {
        return Vector3(engine::Random::Range(-3.0f, 3.0f), 0, engine::Random::Range(-3.0f, 3.0f));
    };
    // A refuge more than 3 m away is kept. Once reached, it is left out of the scan below, so the
    // bot moves on.
    if (const engine::Transform* refuge = refugeSpawnPoint.TryGet();
        refuge && (refuge->position() - own).sqrMagnitude() > 9) {
        alternativeOut = refuge->position() + jitter();
        return;
    }
    // An angle between two vectors is at most 180, so the first spawn point that qualifies beats
    // this start value.
    bestAngle = 360;
    bool scanned = false;
    for (engine::Transform* t : MatchView::SpawnPointTransforms()) {
        if (t == refugeSpawnPoint.TryGet()) continue;
        Vector3 v = t->position() - own;
        v.y = 0;
        if (v.sqrMagnitude() < 16) continue;
        const float a = Vector3::Angle(v, fleeVector);
        if (a < bestAngle) {
            bestAngle = a;
            refugePosition = t->position();
            bestSpawnPoint = t;
            scanned = true;
        }
    }
    // If the scan found nothing, bestSpawnPoint and refugePosition still hold the earlier find,
    // and that pair is used again.
    refugeSpawnPoint = bestSpawnPoint;
    // Without any refuge ever found, flee to the flee point itself rather than the world origin.
    alternativeOut = scanned || bestSpawnPoint.TryGet() ? refugePosition + jitter() : destinationOut;
}

void StateAi_Retreat::SlowThink() {
    if (ActorControllerAi* ai = Ai()) ai->TryUseAbilities(abilityKinds);
}

}  // namespace VDR

namespace VDR {

VDR_DERIVED_COMPONENT(StateAi_Retreat, StateAi, thinkCooldownTimeCoeff);

}  // namespace VDR

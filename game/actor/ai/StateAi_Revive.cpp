/*
 * CanActivate and Think both run the same search, so the target is chosen afresh on each think and
 * may change or vanish while the state runs. With a target, Think updates sight and sprinting,
 * plans the path and tries the revive ability; without one, it cancels a running revive and ends
 * the state. The search nests one physics query inside another, which is why two collider buffers
 * are in use.
 */
#include "game/actor/ai/StateAi_Revive.h"

#include <cmath>

#include "game/actor/ActorController.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "platform/engine/Fields.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

StateAi_Revive::StateAi_Revive() : abilityKinds{AiAbilityKind::ReviveAlly} {}

void StateAi_Revive::Init(ComponentFinder& finder) {
    StateAiDisengaged::Init(finder);
    if (ActorControllerAi* ai = Ai()) ai->controlSprintIntention = false;
}

ActorData* StateAi_Revive::FindKnockedAlly() {
    const ActorData* own = ownData.TryGet();
    if (!own) return nullptr;
    // The threat test comes last because it runs a physics query of its own, and the cheap tests
    // spare most candidates that cost.
    return NearestAround(reviveSearchRadius, reviveSearchRadius, [&](ActorData& a, engine::Collider*) {
        return a.teamId == own->teamId && a.IsKnocked() && a.actorId != own->actorId && !IsAllyThreatened(a);
    });
}

bool StateAi_Revive::IsAllyThreatened(const ActorData& ally) {
    const ActorData* own = ownData.TryGet();
    const engine::Transform* root = ActorController::RootOf(ally);
    if (!own || !root) return false;
    const Vector3 centre = root->position() + Vector3(0, ally.colliderHeight * 0.5f, 0);
    // The knocked-ally search is still reading the first buffer.
    auto& buffer = GameUtils::reviveColliderBuffer;
    const int n =
        engine::Physics::OverlapSphereNonAlloc(centre, threatRadius, buffer, GameConstants::ACTORS_LAYERS);
    // A single hit can be put down to the knocked ally's own collider, so nobody else is close.
    if (n <= 1) return false;
    for (int i = 0; i < n; ++i) {
        const ActorData* a = ActorData::FindByCollider(buffer[static_cast<size_t>(i)].TryGet());
        if (!a) return false;
        const engine::Transform* t = ActorController::RootOf(*a);
        if (!t) continue;
        // Height is checked apart from the sphere: with a threat radius of 4, an enemy 2 m or more
        // above or below does not count.
        if (a->teamId != own->teamId && a->teamId > GameConstants::NEUTRAL_TEAM_ID && !a->IsKnocked() &&
            std::fabs(t->position().y - root->position().y) < threatRadius / 2)
            return true;
    }
    return false;
}

bool StateAi_Revive::CanActivate() {
    reviveTarget = FindKnockedAlly();
    return reviveTarget.TryGet() != nullptr;
}

void StateAi_Revive::Think() {
    ActorControllerAi* ai = Ai();
    if (!ai) return;
    reviveTarget = FindKnockedAlly();
    if (ActorData* target = reviveTarget.TryGet()) {
        // Sight must be refreshed before ComputeDestination, which reads it to decide whether the
        // bot may stop.
        reviveTargetInSight = ai->HasLineOfSight(*target);
        const ActorData* own = ownData.TryGet();
        ai->controlSprintIntention = own && own->GetStaminaFraction() > 0.25f;
        ComputeDestination(destination, alternativeDestination);
        ai->PlanPath(destination, alternativeDestination, true);
        ai->TryUseAbilities(abilityKinds);
        return;
    }
    // Only a revive is cancelled; another ability that happens to be active runs on.
    if (ActorAbilitiesManager* a = ai->abilitiesManager.TryGet();
        a && a->anyAbilityActive && a->CurrentAbilityType() == AiAbilityKind::ReviveAlly)
        a->ResetActiveAbilities();
    ai->EndActiveState();
}

void StateAi_Revive::ComputeDestination(Vector3& destinationOut, Vector3& alternativeOut) {
    const Vector3 own = OwnPosition();
    // The bot's own position is the default, so it stands still when there is no target or it is
    // already close enough.
    destinationOut = own;
    if (const ActorData* target = reviveTarget.TryGet())
        if (const engine::Transform* t = ActorController::RootOf(*target)) {
            const ActorData* self = ownData.TryGet();
            const float d = Vector3::Distance(own, t->position());
            // The gap is measured between body surfaces: with radii of 0.4 each, the bot stops at
            // 1.8 m between centres. Without line of sight it keeps walking, however near it is.
            if (d > (self ? self->colliderRadius : 0.0f) + 1 + target->colliderRadius || !reviveTargetInSight)
                destinationOut = t->position();
        }
    alternativeOut = destinationOut;
}

}  // namespace VDR

namespace VDR {

VDR_DERIVED_COMPONENT(StateAi_Revive, StateAi, thinkCooldownTimeCoeff);

}  // namespace VDR

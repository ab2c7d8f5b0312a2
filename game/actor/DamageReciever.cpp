/*
 * Decides what a hit on one part of a character does and forwards the accepted ones to the stats
 * manager. Initialize must run first, since the hit methods use the stored owner data without
 * testing it. Scene hazards come in through two callbacks installed during static initialization
 * and end in the same ApplyDamage as other hits.
 */
#include "game/actor/DamageReciever.h"

#include "game/actor/ActorData.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/ComponentFinder.h"
#include "game/core/GameConstants.h"
#include "game/core/HazardTargets.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Collider.h"

namespace VDR {

namespace {
// Scene hazards find actors by their main collider and hit them as nobody.
const bool kHazardTargets = [] {
    HazardTargets::FindActor.Set(
        [](const engine::Collider* c) -> engine::Component* { return ActorData::FindByCollider(c); });
    HazardTargets::Hit.Set([](engine::Component* actor, float amount) {
        auto* data = dynamic_cast<ActorData*>(actor);
        DamageReciever* r = data ? data->damageReceiver.TryGet() : nullptr;
        if (!r) return;
        // Uses the receiver's own position as the hit point, and skips damageMultiplier so that a
        // hazard's amount arrives unscaled.
        r->ApplyDamage(Hit{.attackerPlayerId = GameConstants::NEUTRAL_PLAYER_ID,
                           .attackerTeamId = GameConstants::NEUTRAL_TEAM_ID,
                           .damage = amount,
                           .ignoreReceiverCoefficient = true,
                           .point = r->transform()->position()});
    });
    return true;
}();
}  // namespace

void DamageReciever::Initialize(ComponentFinder& finder) {
    actorData_ = finder.actorData;
    statsManager_ = finder.statsManager;
    hitCollider_ = GetComponent<engine::Collider>();
    ownTransform_ = transform();
}

bool DamageReciever::IsOwnHit(const ActorData& owner, int attackerPlayerId, int attackerActorId) {
    return attackerActorId == owner.actorId || (attackerPlayerId >= 0 && attackerPlayerId == owner.playerId);
}

HitResult DamageReciever::ApplyDamage(const Hit& hit) {
    const ActorData& owner = *actorData_;
    // Works on a copy because the caller's hit is const and may be given to other receivers too.
    auto apply = [&]() {
        Hit scaled = hit;
        if (!hit.ignoreReceiverCoefficient) scaled.coefficient *= damageMultiplier;
        lastHitBlocked_ = statsManager_->ApplyDamage(scaled);
        return lastHitBlocked_;
    };
    if (IsOwnHit(owner, hit.attackerPlayerId, hit.attackerActorId))
        return apply() ? HitResult::Blocked : HitResult::Friendly;
    if (hit.attackerTeamId != owner.teamId) {
        // Negative damage is healing, which an opposing team can't give; zero still goes through.
        if (hit.damage < 0) return HitResult::Ignored;
        return apply() ? HitResult::Blocked : HitResult::Damaged;
    }
    // A teammate's damage is dropped here, while zero or negative amounts are applied below.
    if (hit.damage > 0) return HitResult::Friendly;
    apply();
    return HitResult::Friendly;
}

int DamageReciever::GetActorId() const {
    return actorData_->actorId;
}

bool DamageReciever::IsHittableBy(int attackerPlayerId, int attackerTeamId) const {
    const ActorData& owner = *actorData_;
    return attackerTeamId != owner.teamId || (attackerPlayerId >= 0 && attackerPlayerId == owner.playerId);
}

// Judges by team and sign alone and applies nothing; unlike IsHittableBy it makes no exception for
// the owner's own player.
HitResult DamageReciever::GetTeamHitCode(int teamId, float damage) const {
    if (teamId != actorData_->teamId) return HitResult::Damaged;
    return damage > 0 ? HitResult::Ignored : HitResult::Friendly;
}

}  // namespace VDR

namespace VDR {

VDR_COMPONENT(DamageReciever, damageMultiplier);
VDR_FIELD_RANGE(DamageReciever, damageMultiplier, 0, 100);

}  // namespace VDR

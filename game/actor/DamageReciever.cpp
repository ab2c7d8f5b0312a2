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
    HazardTargets::findActor = [](const engine::Collider* c) -> engine::Component* {
        return ActorData::FindByCollider(c);
    };
    HazardTargets::hit = [](engine::Component* actor, float amount) {
        auto* data = dynamic_cast<ActorData*>(actor);
        DamageReciever* r = data ? data->damageReceiver.TryGet() : nullptr;
        if (!r) return;
        r->ApplyDamage(-1, GameConstants::NEUTRAL_PLAYER_ID, GameConstants::NEUTRAL_TEAM_ID, 0, -1,
                       DamageType::Physical, amount, 1, true, r->transform()->position(),
                       engine::Vector3::zero, engine::Vector3::zero, nullptr);
    };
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

HitResult DamageReciever::ApplyDamage(int attackerActorId, int attackerPlayerId, int attackerTeamId,
                                      int weaponTypeId, int flag, DamageType damageType, float damage,
                                      float value, bool ignoreReceiverCoefficient,
                                      const engine::Vector3& hitPoint, const engine::Vector3& impulse,
                                      const engine::Vector3& direction,
                                      const std::vector<ActorEffectActivator>* effects) {
    const ActorData& owner = *actorData_;
    const float c = ignoreReceiverCoefficient ? 1.0f : damageMultiplier;
    auto apply = [&]() {
        lastHitBlocked_ = statsManager_->ApplyDamage(false, weaponTypeId, damageType, damage, value, c,
                                                     hitPoint, impulse, direction, effects, attackerTeamId,
                                                     attackerPlayerId, attackerActorId, flag);
        return lastHitBlocked_;
    };
    if (IsOwnHit(owner, attackerPlayerId, attackerActorId))
        return apply() ? HitResult::Blocked : HitResult::Friendly;
    if (attackerTeamId != owner.teamId) {
        if (damage < 0) return HitResult::Ignored;
        return apply() ? HitResult::Blocked : HitResult::Damaged;
    }
    if (damage > 0) return HitResult::Friendly;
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

HitResult DamageReciever::GetTeamHitCode(int teamId, float damage) const {
    if (teamId != actorData_->teamId) return HitResult::Damaged;
    return damage > 0 ? HitResult::Ignored : HitResult::Friendly;
}

}  // namespace VDR

namespace VDR {

VDR_COMPONENT(DamageReciever, damageMultiplier);
VDR_FIELD_RANGE(DamageReciever, damageMultiplier, 0, 100);

}  // namespace VDR

// The damage and healing pipeline and the per-frame regeneration.
#include "game/actor/ActorStatsManager.h"

#include <algorithm>
#include <cmath>

#include "game/actor/Actor.h"
#include "game/actor/ActorController.h"
#include "game/actor/ActorData.h"
#include "game/actor/ActorMovement.h"
#include "game/actor/ActorNetworkLink.h"
#include "game/actor/ActorVisibilityChecker.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/DamageReciever.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/audio/MusicManager.h"
#include "game/combat/effects/ActorEffectsManager.h"
#include "game/combat/weapons/WeaponTypesContainer.h"
#include "game/core/ClassProgress.h"
#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/MatchCamera.h"
#include "game/core/MatchHud.h"
#include "game/core/MatchView.h"
#include "game/core/Session.h"
#include "game/scene/DamageVisualizer.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/physics/Collider.h"

namespace VDR {

using engine::Vector3;

namespace {
// A regenerating pool waits this long after the last spending.
constexpr float kRegenDelay = 1;
// Both angles are in degrees between the victim's forward and the flattened direction back towards
// the attacker, so 0 is a hit from straight ahead and 180 one from straight behind. A hit at 90 is
// neither blockable nor a back-stab.
constexpr float kBackstabAngle = 120;
constexpr float kBlockAngle = 60;
constexpr size_t kFightersReserved = 16;
}  // namespace

// Has to run before any hit or tick: ApplyDamage, ChangeHealth and Tick use actorData_ without
// checking it. The last attacker starts as neutral, so a death before any hit has no killer to
// name.
void ActorStatsManager::Initialize(ComponentFinder& finder) {
    componentFinder_ = &finder;
    actorData_ = finder.actorData;
    movement_ = finder.movement;
    networkAgent_ = finder.networkAgent;
    actor_ = finder.actor;
    lastAttackerPlayerId_ = GameConstants::NEUTRAL_PLAYER_ID;
    // One entry per fighter that hits, made as the actor comes in: a first hit in play allocates
    // nothing. Actors that come in first see few others, hence the floor.
    const size_t fighters = std::max<size_t>(ActorData::allActors.size(), kFightersReserved);
    damageByPlayer_.reserve(fighters);
    hitBy_.reserve(fighters);
    hitters_.reserve(fighters);
    if (engine::Transform* anchor = finder.healthBarAnchor.TryGet()) {
        anchorLocalPosition_ = anchor->localPosition();
        // Halves all three axes of the resting position. OnKnockedDown moves the bar here and
        // OnRevived puts it back.
        anchorLoweredPosition_ = anchorLocalPosition_ / 2;
    }
    for (const engine::Ref<DamageReciever>& r : finder.damageReceivers)
        if (DamageReciever* receiver = r.TryGet()) receiver->Initialize(finder);
    SetHitCollidersEnabled(true);
    const ActorType type = actorData_ ? actorData_->actorType : ActorType::Default;
    // Seconds a player's damage record keeps counting towards an assist. A record 8 seconds old
    // still counts on a Boss or a King, but not on other types, where the window is 5.
    creditWindow_ = type == ActorType::Boss ? 10.0f : type == ActorType::King ? 15.0f : 5.0f;
}

// An empty actor reference answers false, so such a character still takes hits, yet Die returns
// without doing anything for it.
bool ActorStatsManager::ActorIsDead() const {
    const Actor* self = actor_.TryGet();
    return self && self->isDead();
}

void ActorStatsManager::SetPlayerControlled(bool /*on*/) {
    actorData_->TrySpendStamina(0);
    actorData_->AddHealth(0);
}

void ActorStatsManager::SetHitCollidersEnabled(bool on) {
    // The wish is stored even when there is no finder or a receiver has no collider, because Tick
    // reads this flag and not the colliders.
    hitCollidersEnabled_ = on;
    if (ComponentFinder* finder = componentFinder_.TryGet())
        for (const engine::Ref<DamageReciever>& r : finder->damageReceivers)
            if (DamageReciever* receiver = r.TryGet())
                if (engine::Collider* c = receiver->GetCollider()) c->SetEnabled(on);
}

// Positive damage hurts; zero or negative damage takes the healing branch. Both branches produce a
// signed amount, positive for harm, which feeds the damage number, the event and finally
// ChangeHealth with its sign turned.
bool ActorStatsManager::ApplyDamage(const Hit& hit) {
    if (ActorIsDead()) return false;
    const float damage = hit.damage;
    const float coefficient = hit.coefficient;
    const Vector3& direction = hit.direction;
    const int attackerTeamId = hit.attackerTeamId;
    const int attackerPlayerId = hit.attackerPlayerId;
    const int attackerActorId = hit.attackerActorId;
    // A heal shows as healing whatever the hit called it.
    DamageType damageType = hit.damageType;
    const Actor* self = actor_.TryGet();
    ActorData& data = *actorData_;
    ComponentFinder* finder = componentFinder_.TryGet();
    ActorAnimationManager* animation = finder ? finder->animationManager.TryGet() : nullptr;

    // Written for heals too, so a healer becomes the last attacker. CreditKnocker and OnRevived
    // both depend on that, and Die reads these fields for the killer and the body's impulse, so
    // they must be set before the health changes.
    lastAttackerPlayerId_ = attackerPlayerId;
    lastAttackerActorId_ = attackerActorId;
    lastImpulse_ = hit.impulse;

    float amount;
    if (damage > 0) {
        lastDamageTime_ = engine::Time::time();
        const float r = data.GetIncomingDamageFactor(damageType);
        // Any type other than Physical is resisted half by its own factor and half by the physical
        // one: 0.6 for the type and 0.8 for Physical give 0.7.
        lastResistanceFactor_ = damageType == DamageType::Physical
                                    ? r
                                    : 0.5f * r + 0.5f * data.GetIncomingDamageFactor(DamageType::Physical);
        lastWeaponType_ = WeaponTypesContainer::GetWeaponType(hit.weaponTypeId);
        lastWeaponTypeFactor_ = data.GetWeaponTypeFactor(lastWeaponType_);

        const Vector3 forward = data.actorTransform ? data.actorTransform->forward() : transform()->forward();
        // The hit direction points away from the attacker, so it is negated to look back at the
        // source. Its height is dropped, so a blow from above is judged by its horizontal side
        // only.
        lastHitAngle_ = Vector3::Angle(forward, Vector3(-direction.x, 0, -direction.z));
        lastBackstabFactor_ = lastHitAngle_ > kBackstabAngle && data.canBeBackstabbed
                                  ? lastWeaponType_->backstabCoefficient
                                  : 1.0f;

        // A block needs the facing, the block pose and the stamina to pay for it.
        const float blockPower = data.GetBlockPower();
        // The stamina test stands last on purpose: it is the one with a side effect, and
        // short-circuiting keeps a hit from behind or outside the block pose from costing
        // anything. A negative argument spends, a positive one refills as in Tick. The price comes
        // from the raw damage, before any resistance.
        lastHitBlocked_ =
            lastHitAngle_ <= kBlockAngle && animation && animation->IsBlocking() &&
            data.TrySpendStamina(-(damage * blockPower * GameConstants::BLOCKED_DAMAGE_TO_STAMINA_COEFF));
        // A block never removes everything: block power 0.7 lets 0.3 through, and 0.95 is held at
        // 0.1 instead of 0.05.
        lastBlockFactor_ = lastHitBlocked_ ? engine::Mathf::Clamp(1 - blockPower, 0.1f, 1.0f) : 1.0f;

        if (animation) animation->PlayHitReaction(lastHitBlocked_);
        if (ActorMovement* movement = movement_.TryGet()) movement->AddKnockback(lastImpulse_, false);
        ++damagingHits_;
        if (ActorController* controller = self ? self->GetCurrentController() : nullptr)
            controller->OnDamaged(lastImpulse_);
        // The records take the raw damage, not the reduced amount, so resistances and blocks don't
        // shift the assist shares or the threat.
        RecordDamage(damage, attackerPlayerId, attackerActorId);

        // All factors multiply. With block 0.3, back-stab 1, resistance 0.7, coefficient 1.5 and
        // weapon factor 1 the total is 0.315, so 100 damage lands as 31.5. Ignoring modifiers
        // forces 1 even when the hit was blocked, which Kill needs to stay lethal.
        const float f =
            hit.ignoreModifiers
                ? 1.0f
                : lastBlockFactor_ *
                      (lastBackstabFactor_ * ((lastResistanceFactor_ * coefficient) * lastWeaponTypeFactor_));
        lastTotalFactor_ = f;
        // Carries only what the attacker achieved, back-stab and coefficient; the victim's
        // resistance and block stay out of it.
        lastDisplayFactor_ = lastBackstabFactor_ * coefficient;
        amount = f * damage;
        if (data.IsLocalPlayer()) ShowLocalHitFeedback(direction, amount);
    } else {
        lastHitBlocked_ = false;
        lastTotalFactor_ = 1;
        // Limits the heal to the health that is gone: at 80 of 100, a damage of -50 becomes an
        // amount of -20. At full health it is 0, and no number is shown below.
        amount = -std::min(data.GetHealthMax() - data.GetHealth(), -damage);
        damageType = DamageType::Healing;
    }

    lastAttackerIsLocalPlayer_ = attackerPlayerId == Session::LocalPlayerId();
    // Numbers appear only for hits the local player dealt or received, so fights between others
    // stay quiet on this screen.
    if ((lastAttackerIsLocalPlayer_ || data.IsLocalPlayer()) && std::fabs(amount) > 0.001f) {
        engine::Transform* anchor = finder ? finder->healthBarAnchor.TryGet() : nullptr;
        const ActorVisibilityChecker* visibility = finder ? finder->visibilityChecker.TryGet() : nullptr;
        DamageVisualizer::ShowDamage(
            lastAttackerIsLocalPlayer_, data.actorId, anchor ? anchor->position() : transform()->position(),
            visibility && visibility->visible, amount, lastDisplayFactor_, damageType);
    }
    EventsManager::RaiseActorDamaged(attackerTeamId, attackerPlayerId, attackerActorId, amount);

    // Effects are added only by the game that owns the victim, and a block stops them. Heals pass,
    // since their branch clears the blocked flag. This comes before ChangeHealth, which may run
    // the whole death routine.
    if (data.isMine && hit.effects && !lastHitBlocked_)
        if (ActorEffectsManager* effectsManager = data.effectsManager.TryGet())
            for (const ActorEffectActivator& activator : *hit.effects)
                if (activator.hasEffectData())
                    effectsManager->AddEffect(attackerActorId, attackerPlayerId, attackerTeamId, activator);

    ChangeHealth(-amount, lastAttackerPlayerId_);
    return lastHitBlocked_;
}

void ActorStatsManager::ChangeHealth(float delta, int playerId) {
    ActorData& data = *actorData_;
    // Read before AddHealth, because the experience below is measured against the health that was
    // still to be filled.
    const float before = data.GetHealth();
    // Other copies leave their health alone here; only the owning game changes it.
    if (data.isMine) data.AddHealth(delta);
    // The local player earns experience for healing another player's character, by the heal applied.
    if (delta > 0 && MatchView::LocalPlayer() && playerId == Session::LocalPlayerId() &&
        playerId != data.playerId && data.GetHealthMax() > 0) {
        // A heal of 20 on a maximum of 100 gives 0.2, so a kill reward of 50 pays 10 experience. A
        // heal on a full bar gives 0 and is dropped by the check below.
        const float x = std::min(delta, data.GetHealthMax() - before) / data.GetHealthMax();
        if (x >= 0.00001f)
            ClassProgress::AddClassXp(
                LocalPlayerClassId(),
                static_cast<int>(x * static_cast<float>(data.GetKillReward(data.levelInitial))));
    }
    // A copy another client controls dies on its owner's word, which names the killer: a hit
    // landing here on a copy already streamed at 0 must not credit this client's attacker.
    const bool controlledElsewhere = networkAgent_.TryGet() && !data.isMine;
    if (data.GetHealth() <= 0 && !controlledElsewhere) Die();
}

void ActorStatsManager::ShowLocalHitFeedback(const Vector3& direction, float amount) {
    if (!MatchCamera::Present()) return;
    Vector3 cameraForwardFlat;
    if (engine::Transform* camera = MatchCamera::GetCameraTransform()) cameraForwardFlat = camera->forward();
    cameraForwardFlat.y = 0;
    // The angle is 0 when the attacker stands where the camera looks, and its sign tells the side.
    // The strength is the damage over 100, so 25 damage shows at 0.25.
    MatchHud::ShowDamage(
        Vector3::SignedAngle(Vector3(-direction.x, 0, -direction.z), cameraForwardFlat, Vector3::up),
        std::fabs(amount) / 100.0f);
    // The shake grows with the share of upright health lost: 30 out of 120 adds 0.25. The check
    // also keeps a zero maximum from being divided by.
    if (const float upright = actorData_->GetHealthUprightMax(); upright > 0)
        MatchCamera::AddTrauma(amount / upright);
    if (MusicManager* music = MusicManager::GetInstance()) music->HoldIntense();
}

void ActorStatsManager::Tick() {
    ActorData& data = *actorData_;
    // Switching the colliders off lasts only until the next tick while the character lives; on a
    // dead one they stay off.
    if (!hitCollidersEnabled_ && !ActorIsDead()) SetHitCollidersEnabled(true);

    const float dt = engine::Time::deltaTime();
    const float now = engine::Time::time();
    // Without an animation manager the pools refill at full rate. With one, a running action stops
    // both, and blocking halves stamina alone.
    bool regenerate = true;
    float g = 1;
    if (ComponentFinder* finder = componentFinder_.TryGet())
        if (const ActorAnimationManager* animation = finder->animationManager.TryGet()) {
            regenerate = animation->IsActionFree();
            g = animation->IsBlocking() ? 0.5f : 1.0f;
        }
    if (regenerate) {
        if (data.GetStamina() < data.GetStaminaMax() && now - data.GetLastStaminaSpendTime() > kRegenDelay)
            data.TrySpendStamina(g * (data.GetStaminaRegen() * dt));
        if (data.GetMana() < data.GetManaMax() && now - data.GetLastManaSpendTime() > kRegenDelay)
            data.TrySpendMana(data.GetManaRegen() * dt);
    }

    lifetimeRemains_ = data.TickLifetime(dt);
    knockedTimeRemains_ = data.TickKnockedTime(dt);
    // Must come before Kill, which copies the last attacker into its final hit. A character whose
    // lifetime has run out is not a bleed-out, so the knocker is not brought back for it.
    if (data.isMine && lifetimeRemains_ && !knockedTimeRemains_) CreditKnocker();
    if (data.isMine && (!lifetimeRemains_ || !knockedTimeRemains_)) Kill(true);
    // Matches RecordDamage, which keeps no threat entries for human characters.
    if (!data.isHuman) DecayThreat();
}

}  // namespace VDR

namespace VDR {

VDR_COMPONENT(ActorStatsManager);

}  // namespace VDR

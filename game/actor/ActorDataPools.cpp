// Health, stamina, mana and morale, and the knocked state that the knock reserve drives.
#include <algorithm>

#include "game/actor/Actor.h"
#include "game/actor/ActorController.h"
#include "game/actor/ActorData.h"
#include "game/actor/ActorNetworkLink.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/audio/SoundsContainer.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/effects/ActorEffectVisualizer.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/core/MatchCamera.h"
#include "game/core/MatchHud.h"
#include "game/core/SceneUi.h"
#include "game/core/Session.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Mathf.h"

namespace VDR {

namespace {
// An actor cannot be knocked twice within this many seconds: the second knock kills.
constexpr float kKnockCooldown = 10;
constexpr int kKnockedSound = 6;
constexpr int kStandUpSound = 7;
constexpr int kKnockedCameraMode = 4;
}  // namespace

void ActorData::SetHealthMax(float value) {
    healthMax_ = value;
    const float share = knockedHealthPercent + 1;
    healthKnockReserve_ =
        Session::KnockoutsEnabled() && share > 0 ? value / share * knockedHealthPercent : 0.0f;
    healthUprightMax_ = value - healthKnockReserve_;
    if (isMine)
        if (ActorNetworkLink* agent = networkAgent.TryGet()) agent->SetMaxHealth(value);
}

void ActorData::SetHealth(float value) {
    health_ = engine::Mathf::Clamp(value, 0.0f, healthMax_);
    const Actor* a = actor.TryGet();
    // Before the start and after death only the number is stored: no knock, no network message and
    // no bar update.
    if (!isStarted_ || (a && a->isDead())) return;

    if (health_ > 0) {
        // With a reserve of 20, health 25 means standing and 15 means knocked, and a knocked actor
        // healed to 20 gets up. A reserve of 0 makes any positive health count as standing, so no
        // knock can occur.
        if (health_ >= healthKnockReserve_)
            SetKnocked(false);
        else if (!knocked_) {
            // The cooldown runs from the moment of the last knock, not from the revival: knocked
            // at 100 s and revived at 104 s, a fall below the reserve at 108 s sets health to 0.
            // The far negative initial time lets the first knock through.
            if (engine::Time::time() - knockedAtTime_ < kKnockCooldown)
                health_ = 0;
            else
                SetKnocked(true);
        }
    }
    // Sent after the knock decision, so a second knock goes out as 0 and not as the health passed
    // in.
    if (isMine)
        if (ActorNetworkLink* agent = networkAgent.TryGet()) agent->SetHealth(health_);
    if (actorType == ActorType::King && healthMax_ > 0)
        MatchHud::UpdateKingScore(teamId, health_ / healthMax_);
    if (ActorEffectVisualizer* v = lifetimeVisualizer.TryGet(); v && healthMax_ > 0)
        v->SetHpFill(health_ / healthMax_);
    if (HealthBar* bar = healthBar.TryGet()) {
        // The bar has two scales. Knocked at 15 with a reserve of 20 it shows 15 of 20; standing
        // at 70 of 120 it shows 50 of 100.
        if (knocked_)
            MatchHud::SetBarValue(*bar, true, health_, healthKnockReserve_);
        else
            MatchHud::SetBarValue(*bar, true, health_ - healthKnockReserve_,
                                  healthMax_ - healthKnockReserve_);
    }
}

// Measures only the part above the reserve: 70 of 120 with 20 in reserve gives 50 / 100 = 0.5, and
// a knocked actor reads 0. An upright maximum near zero reads as full, which avoids the division.
float ActorData::GetHealthFraction() const {
    if (healthUprightMax_ < 0.001f) return 1;
    return engine::Mathf::Clamp01((health_ - healthKnockReserve_) / healthUprightMax_);
}

void ActorData::SetKnocked(bool value) {
    // SetHealth asks for the standing state at every healthy update, so without this check each
    // one would replay the revival effects.
    if (value == knocked_) return;
    knocked_ = value;
    ComponentFinder* finder = components.TryGet();
    ActorStatsManager* stats = statsManager.TryGet();
    if (value) {
        if (finder)
            if (ActorAbilitiesManager* abilities = finder->abilitiesManager.TryGet())
                abilities->ResetActiveAbilities();
        if (stats) stats->OnKnockedDown();
        // The factor is stored before RecalculateSpeedMax at the end, so the new speed takes it
        // into account. The full knocked time is granted anew at each knock.
        knockedMoveSpeedFactor_ = knockedMovingSpeedPercent;
        knockedTimeLeft_ = knockedMaxTime;
        knockedAtTime_ = engine::Time::time();
    } else {
        if (stats) stats->OnRevived();
        knockedMoveSpeedFactor_ = 1;
    }
    if (finder) {
        if (ActorWeaponsManager* weapons = finder->weaponsManager.TryGet())
            weapons->SetWeaponsVisible(!value);
        if (ActorAnimationManager* animation = finder->animationManager.TryGet())
            animation->SetCrawling(value);
    }
    if (const Actor* a = actor.TryGet())
        if (ActorController* controller = a->GetCurrentController()) controller->OnKnockedChanged(value);
    if (IsLocalPlayer()) {
        SceneUi::ShowKnockedPanel(value);
        // Getting up selects mode 0, whatever mode was active before the knock.
        MatchCamera::SetCameraMode(value ? kKnockedCameraMode : 0, 0);
        if (SoundsContainer* sounds = SoundsContainer::GetInstance())
            sounds->PlaySfx(value ? kKnockedSound : kStandUpSound);
    }
    RecalculateSpeedMax();
    MatchHud::RefreshBar(*this);
}

// Reports true while the actor stands. Once the time runs out it only returns false; health and
// the knocked flag stay as they are for the caller to handle.
bool ActorData::TickKnockedTime(float seconds) {
    if (!knocked_) return true;
    knockedTimeLeft_ -= seconds;
    if (IsLocalPlayer()) SceneUi::SetKnockedTimeFill(knockedTimeLeft_, knockedMaxTime);
    return knockedTimeLeft_ > 0;
}

HealthBar* ActorData::HudBarOf(HudBar bar) const {
    return bar == HudBar::Stamina ? MatchHud::PlayerStaminaBar() : MatchHud::PlayerManaBar();
}

void ActorData::SetStamina(float value) {
    stamina_ = engine::Mathf::Clamp(value, 0.0f, staminaMax_);
    if (IsLocalPlayer())
        if (HealthBar* bar = HudBarOf(HudBar::Stamina))
            MatchHud::SetBarValue(*bar, true, stamina_, staminaMax_);
}

void ActorData::SetMana(float value) {
    mana_ = engine::Mathf::Clamp(value, 0.0f, manaMax_);
    if (IsLocalPlayer())
        if (HealthBar* bar = HudBarOf(HudBar::Mana)) MatchHud::SetBarValue(*bar, true, mana_, manaMax_);
}

// The change is signed: negative spends, positive adds. With 20 left, -20 succeeds and empties the
// pool, while -21 is refused and changes nothing. Gains do not touch the last spend time, and
// SetStamina cuts them at the maximum.
bool ActorData::TrySpendStamina(float delta) {
    if (stamina_ + delta < 0) return false;
    if (delta < 0) lastStaminaSpendTime_ = engine::Time::time();
    SetStamina(GetStamina() + delta);
    return true;
}

// Follows the same signed rule as TrySpendStamina.
bool ActorData::TrySpendMana(float delta) {
    if (mana_ + delta < 0) return false;
    if (delta < 0) lastManaSpendTime_ = engine::Time::time();
    SetMana(GetMana() + delta);
    return true;
}

// Only checks and never spends. Actors that are not isMine pass, as do costs near zero, and a
// tolerance of 0.001 absorbs rounding. The warning is shown to the local player alone, as the
// cost's share of the maximum: 30 of 100 gives 0.3.
bool ActorData::HasEnough(float pool, float max, HudBar bar, float cost, bool warn) const {
    if (cost < 0.001f || !isMine) return true;
    if (cost < pool + 0.001f) return true;
    if (warn && IsLocalPlayer() && max > 0.001f)
        if (HealthBar* b = HudBarOf(bar)) MatchHud::ShowBarWarning(*b, cost / max);
    return false;
}

bool ActorData::HasEnoughStamina(float cost, bool warn) const {
    return HasEnough(stamina_, staminaMax_, HudBar::Stamina, cost, warn);
}

bool ActorData::HasEnoughMana(float cost, bool warn) const {
    return HasEnough(mana_, manaMax_, HudBar::Mana, cost, warn);
}

}  // namespace VDR

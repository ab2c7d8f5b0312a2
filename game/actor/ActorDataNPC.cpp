/*
 * Computes an NPC's stats in two stages and runs its optional lifetime countdown. BuildAttributes
 * turns the level into unbuffed base values, then BuildDerivedStats applies the buff total to them
 * and derives pool maxima, regeneration and attack multipliers. A changed level bonus runs both
 * stages and a buff change only the second, and neither refills the pools; SetUpStats runs both
 * and then refills. The countdown is filled by Initialize, lowered by TickLifetime and drawn
 * through the pooled indicator held in lifetimeVisualizer.
 */
#include "game/actor/ActorDataNPC.h"

#include <cmath>

#include "game/actor/ActorNetworkLink.h"
#include "game/combat/effects/ActorEffectVisualizer.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/core/ObjectPool.h"
#include "game/core/SceneUi.h"
#include "game/core/Session.h"
#include "game/scene/VisualEffectsContainer.h"
#include "game/services/RemoteSettingsManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace VDR {

namespace {
// Floors the level's share, so a fraction counts only once it adds up to a whole point: 10
// initial, 1.5 per level and level 3 give 10 + floor(4.5) = 14. A negative bonus rounds away from
// zero: -1.5 per level gives 10 - 5 = 5.
std::int32_t AtLevel(std::int32_t initial, float bonusPerLevel, float level) {
    return initial + static_cast<std::int32_t>(std::floor(bonusPerLevel * level));
}
// The fraction is relative to the base, and the cast drops the remainder: 0.25 on a base of 10
// gives 12.5, stored as 12. A fraction of 0 leaves small whole bases unchanged.
std::int32_t Buffed(float fraction, std::int32_t base) {
    return static_cast<std::int32_t>((1 + fraction) * static_cast<float>(base));
}
}  // namespace

// Starts the countdown at its full length. A limit with practically no duration is switched off
// here, otherwise the first TickLifetime would already report the lifetime as over.
void ActorDataNPC::Initialize(ComponentFinder& finder) {
    ActorData::Initialize(finder);
    lifeTimeRemaining_ = lifeTimeTotal;
    if (lifeTimeTotal < 0.001f && hasLimitedLifetime) hasLimitedLifetime = false;
}

// Writes only the unbuffed bases, from the initial level plus the temporary bonus. The values used
// in play stay as they were until BuildDerivedStats runs, so a caller must follow with it.
void ActorDataNPC::BuildAttributes() {
    const float level = static_cast<float>(levelInitial + tempLevelBonus);
    strengthBase = AtLevel(strengthInitial, strengthBonusPerLevel, level);
    vitalityBase = AtLevel(vitalityInitial, vitalityBonusPerLevel, level);
    dexterityBase = AtLevel(dexterityInitial, dexterityBonusPerLevel, level);
    intelligenceBase = AtLevel(intelligenceInitial, intelligenceBonusPerLevel, level);
    defencePhysicalBase_ = AtLevel(defencePhysicalInitial, defencePhysicalBonusPerLevel, level);
    defenceArcaneBase_ = AtLevel(defenceArcaneInitial, defenceArcaneBonusPerLevel, level);
    defenceFireBase_ = AtLevel(defenceFireInitial, defenceFireBonusPerLevel, level);
    defenceFrostBase_ = AtLevel(defenceFrostInitial, defenceFrostBonusPerLevel, level);
    defenceNatureBase_ = AtLevel(defenceNatureInitial, defenceNatureBonusPerLevel, level);
    defenceHolyBase_ = AtLevel(defenceHolyInitial, defenceHolyBonusPerLevel, level);
    defenceShadowBase_ = AtLevel(defenceShadowInitial, defenceShadowBonusPerLevel, level);
}

// Starts from the stored bases at each call and not from the last result, so repeated rebuilds do
// not stack the same buffs. The maxima change here but the current health, stamina and mana are
// left alone. Attributes come first because the pools and attack multipliers below read their
// buffed values.
void ActorDataNPC::BuildDerivedStats() {
    const Buff& b = buffTotal_;
    strength = Buffed(b.strength, strengthBase);
    vitality = Buffed(b.vitality, vitalityBase);
    dexterity = Buffed(b.dexterity, dexterityBase);
    intelligence = Buffed(b.intelligence, intelligenceBase);
    defencePhysical = Buffed(b.defencePhysical, defencePhysicalBase_);
    // The six non-physical defences share the one magical buff fraction, each applied to its own
    // base.
    defenceArcane = Buffed(b.defenceMagical, defenceArcaneBase_);
    defenceFire = Buffed(b.defenceMagical, defenceFireBase_);
    defenceFrost = Buffed(b.defenceMagical, defenceFrostBase_);
    defenceNature = Buffed(b.defenceMagical, defenceNatureBase_);
    defenceHoly = Buffed(b.defenceMagical, defenceHolyBase_);
    defenceShadow = Buffed(b.defenceMagical, defenceShadowBase_);

    using K = StatBonusKind;
    // Bonus of an attribute: the kind's multiplier times its points. With a multiplier of 0.01, 20
    // points of strength would give an attack multiplier of 1 + 0.2 = 1.2.
    auto perPoint = [](K kind, std::int32_t points) {
        return GameUtils::GetMultiplier(kind) * static_cast<float>(points);
    };
    float health = healthMaxInitial + perPoint(K::Health, vitality);
    // Adds the knock reserve on top of the upright health, as SetHealthMax expects a total that
    // includes it. With 100 health and a knocked share of 0.2 the total is 120, which SetHealthMax
    // splits into 100 upright and 20 in reserve.
    if (Session::KnockoutsEnabled()) health *= 1 + knockedHealthPercent;
    SetHealthMax(health);
    staminaMax_ = staminaMaxInitial + perPoint(K::Stamina, vitality);
    // Both regeneration rates use the maximum just computed, so each must come after it. Stamina
    // regains a pure share of its maximum, mana a flat part plus a share.
    staminaRegen_ = staminaMax_ * RemoteSettingsManager::staminaRegenRate;
    manaMax_ = manaMaxInitial + perPoint(K::Mana, intelligence);
    manaRegen_ = GameConstants::REGEN_ABSOLUTE_COEFF + manaMax_ * GameConstants::REGEN_RELATIVE_COEFF_MANA;
    moraleMax_ = moraleMaxInitial;
    attackMultiplierStrength_ = 1 + perPoint(K::Strength, strength);
    attackMultiplierDexterity_ = 1 + perPoint(K::Dexterity, dexterity);
    attackMultiplierIntelligence_ = 1 + perPoint(K::Intelligence, intelligence);
    RebuildResistanceFactors();
}

// Needs the new maxima in place, since SetHealth and SetStamina clamp to them.
void ActorDataNPC::RefillPools() {
    SetHealth(healthMax_);
    SetStamina(staminaMax_);
    morale_ = moraleMax_;  // mana keeps its value and regenerates
}

// The order matters: the derived stats read the bases, and the refill reads the maxima.
void ActorDataNPC::SetUpStats() {
    BuildAttributes();
    BuildDerivedStats();
    RefillPools();
}

// The bonus is sent before the equality check, so a repeated value still goes out while the local
// rebuild is skipped. Pools are not refilled: a character at 100 of 100 health whose maximum rises
// to 150 stands at 100 of 150.
void ActorDataNPC::SetTempLevelBonus(int bonus) {
    if (ActorNetworkLink* agent = networkAgent.TryGet()) agent->SendTempLevelBonus(bonus);
    if (bonus == tempLevelBonus) return;
    tempLevelBonus = bonus;
    BuildAttributes();
    BuildDerivedStats();
}

// Without a limit this reports true and counts nothing. Otherwise it returns false from the tick
// that brings the time to zero or below, and on later ticks too; acting on that is left to the
// caller.
bool ActorDataNPC::TickLifetime(float seconds) {
    if (!hasLimitedLifetime) return true;
    lifeTimeRemaining_ -= seconds;
    // The total is checked because it is the divisor. With 45 of 60 seconds left the indicator
    // shows 0.75.
    if (ActorEffectVisualizer* v = lifetimeVisualizer.TryGet(); v && lifeTimeTotal > 0)
        v->SetTimeFill(lifeTimeRemaining_ / lifeTimeTotal);
    return lifeTimeRemaining_ > 0;
}

// Does nothing when an indicator is already held, so repeated calls do not spawn a second one. It
// also needs a limited lifetime, an icon name and a template from the scene's interface.
void ActorDataNPC::ShowLifetimeVisualizer() {
    if (!hasLimitedLifetime || lifetimeVisualizer || icon.empty()) return;
    const engine::TemplateRef* iconTemplate = SceneUi::MinionVisualizerTemplate();
    if (!iconTemplate || !*iconTemplate) return;
    engine::GameObject* go = ObjectPool::Spawn(PoolTemplate(*iconTemplate), SceneUi::VisualizerPanel());
    ActorEffectVisualizer* v = go ? go->GetComponent<ActorEffectVisualizer>() : nullptr;
    if (!v) return;
    // From here on TickLifetime feeds the indicator its time fill and ActorData::SetHealth its
    // health fill.
    lifetimeVisualizer = v;
    v->Setup(icon, VisualEffectsContainer::GetInstance()->GetLifeTimeColor(), engine::Color::white);
}

// The object goes back to the pool, which may hand it out again, so the reference is dropped at
// once; otherwise this character would keep writing its fills to another's indicator. With none
// held the call has no effect, and a later ShowLifetimeVisualizer can spawn a new one.
void ActorDataNPC::RemoveLifetimeVisualizer() {
    if (ActorEffectVisualizer* v = lifetimeVisualizer.TryGet()) ObjectPool::Recycle(v->gameObject());
    lifetimeVisualizer.Reset();
}

}  // namespace VDR

namespace VDR {

// Lists the inspector values by member name, so a renamed or new setting must be changed here as
// well. The remaining lifetime and the defence bases are absent because they are computed at run
// time.
VDR_DERIVED_COMPONENT(ActorDataNPC, ActorData, hasLimitedLifetime, lifeTimeTotal, icon, strengthInitial,
                      vitalityInitial, dexterityInitial, intelligenceInitial, healthMaxInitial,
                      staminaMaxInitial, manaMaxInitial, moraleMaxInitial, defencePhysicalInitial,
                      defenceArcaneInitial, defenceFireInitial, defenceFrostInitial, defenceNatureInitial,
                      defenceHolyInitial, defenceShadowInitial, strengthBonusPerLevel, vitalityBonusPerLevel,
                      dexterityBonusPerLevel, intelligenceBonusPerLevel, defencePhysicalBonusPerLevel,
                      defenceArcaneBonusPerLevel, defenceFireBonusPerLevel, defenceFrostBonusPerLevel,
                      defenceNatureBonusPerLevel, defenceHolyBonusPerLevel, defenceShadowBonusPerLevel);
// The countdown runs in seconds, so the upper bound is one hour.
VDR_FIELD_RANGE(ActorDataNPC, lifeTimeTotal, 0, 3600);
VDR_FIELD_RANGE(ActorDataNPC, strengthInitial, 0, 100000);
VDR_FIELD_RANGE(ActorDataNPC, vitalityInitial, 0, 100000);
VDR_FIELD_RANGE(ActorDataNPC, dexterityInitial, 0, 100000);
VDR_FIELD_RANGE(ActorDataNPC, intelligenceInitial, 0, 100000);
VDR_FIELD_RANGE(ActorDataNPC, healthMaxInitial, 0, 1000000);
VDR_FIELD_RANGE(ActorDataNPC, staminaMaxInitial, 0, 1000000);
VDR_FIELD_RANGE(ActorDataNPC, manaMaxInitial, 0, 1000000);
VDR_FIELD_RANGE(ActorDataNPC, moraleMaxInitial, 0, 1000000);
// Defences, unlike attributes and pools, may start below zero.
VDR_FIELD_RANGE(ActorDataNPC, defencePhysicalInitial, -100000, 100000);
VDR_FIELD_RANGE(ActorDataNPC, defenceArcaneInitial, -100000, 100000);
VDR_FIELD_RANGE(ActorDataNPC, defenceFireInitial, -100000, 100000);
VDR_FIELD_RANGE(ActorDataNPC, defenceFrostInitial, -100000, 100000);
VDR_FIELD_RANGE(ActorDataNPC, defenceNatureInitial, -100000, 100000);
VDR_FIELD_RANGE(ActorDataNPC, defenceHolyInitial, -100000, 100000);
VDR_FIELD_RANGE(ActorDataNPC, defenceShadowInitial, -100000, 100000);
// Bonuses per level may be negative, which makes a stat fall as the level rises.
VDR_FIELD_RANGE(ActorDataNPC, strengthBonusPerLevel, -1000, 1000);
VDR_FIELD_RANGE(ActorDataNPC, vitalityBonusPerLevel, -1000, 1000);
VDR_FIELD_RANGE(ActorDataNPC, dexterityBonusPerLevel, -1000, 1000);
VDR_FIELD_RANGE(ActorDataNPC, intelligenceBonusPerLevel, -1000, 1000);
VDR_FIELD_RANGE(ActorDataNPC, defencePhysicalBonusPerLevel, -1000, 1000);
VDR_FIELD_RANGE(ActorDataNPC, defenceArcaneBonusPerLevel, -1000, 1000);
VDR_FIELD_RANGE(ActorDataNPC, defenceFireBonusPerLevel, -1000, 1000);
VDR_FIELD_RANGE(ActorDataNPC, defenceFrostBonusPerLevel, -1000, 1000);
VDR_FIELD_RANGE(ActorDataNPC, defenceNatureBonusPerLevel, -1000, 1000);
VDR_FIELD_RANGE(ActorDataNPC, defenceHolyBonusPerLevel, -1000, 1000);
VDR_FIELD_RANGE(ActorDataNPC, defenceShadowBonusPerLevel, -1000, 1000);

}  // namespace VDR

/*
 * Copies a character's stats from its equipment set and charges stamina for sprints, jumps and
 * rolls. The set holds the totals: a buff or weapon slot change first has the set recompute them
 * with buffTotal_, then BuildDerivedStats copies them and reprices the moves. SetUpStats needs the
 * equipment set assigned beforehand and also reads the class price factor and fills the pools.
 * TrySpendMoveStamina combines those prices with a repeat factor kept from the recent rolls and
 * jumps.
 */
#include "game/actor/ActorDataPlayer.h"

#include "game/actor/ActorController.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/EquipmentSet.h"
#include "game/core/GameConstants.h"
#include "game/core/MatchHud.h"
#include "game/core/Session.h"
#include "game/data/ClassesDataContainer.h"
#include "game/services/RemoteSettingsManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Mathf.h"

namespace VDR {

// Needs an equipment set whose class the container knows. SetUpStats keeps the answer in
// classStaminaCoeff_, and later rebuilds reuse that stored value.
float ActorDataPlayer::GetClassStaminaCoeff() {
    classData_ = ClassesDataContainer::GetClassData(equipmentSet->cl);
    return classData_->ActionsStaminaPriceMultiplier();
}

void ActorDataPlayer::BuildAttributes() {
    strengthBase = equipmentSet->str;
    vitalityBase = equipmentSet->vit;
    dexterityBase = equipmentSet->dex;
    intelligenceBase = equipmentSet->inl;
}

// The slot must be stored before the set recomputes its totals, and the totals must be ready
// before they are copied. Without a set there is nothing to recompute.
void ActorDataPlayer::SetActiveWeaponSlot(int slot) {
    ActorData::SetActiveWeaponSlot(slot);
    if (!equipmentSet) return;
    equipmentSet->activeWeaponSlotId = slot;
    equipmentSet->UpdateStatsBonusesTotal(&buffTotal_);
    BuildDerivedStats();
}

void ActorDataPlayer::OnBuffsChanged() {
    ActorData::OnBuffsChanged();
    equipmentSet->UpdateStatsBonusesTotal(&buffTotal_);
    BuildDerivedStats();
}

// The class factor comes before the derived stats because the move prices multiply by it, and the
// refill comes last because it reads the new maxima.
void ActorDataPlayer::SetUpStats() {
    BuildAttributes();
    classStaminaCoeff_ = GetClassStaminaCoeff();
    BuildDerivedStats();
    RefillPools();
}

// Applies no buff fractions itself: it copies the set's totals, so after a buff change
// UpdateStatsBonusesTotal has to run first.
void ActorDataPlayer::BuildDerivedStats() {
    const EquipmentSet& set = *equipmentSet;
    strength = set.strengthTotal;
    vitality = set.vitalityTotal;
    dexterity = set.dexterityTotal;
    intelligence = set.intelligenceTotal;
    defencePhysical = set.defencePhysicalTotal;
    defenceArcane = set.defenceArcaneTotal;
    defenceFire = set.defenceFireTotal;
    defenceFrost = set.defenceFrostTotal;
    defenceNature = set.defenceNatureTotal;
    defenceHoly = set.defenceHolyTotal;
    defenceShadow = set.defenceShadowTotal;

    float health = set.healthMax;
    // Adds the knock reserve that SetHealthMax splits off again: 200 health with a share of 0.2
    // becomes 240, of which 40 is reserve.
    if (Session::KnockoutsEnabled()) health *= 1 + knockedHealthPercent;
    SetHealthMax(health);
    SetStaminaMax(set.staminaMax);
    staminaRegen_ = GetStaminaMax() * RemoteSettingsManager::staminaRegenRate;
    SetManaMax(set.manaMax);
    manaRegen_ =
        GameConstants::REGEN_ABSOLUTE_COEFF + GetManaMax() * GameConstants::REGEN_RELATIVE_COEFF_MANA;
    SetAttackMultiplierStrength(set.attackStr);
    SetAttackMultiplierDexterity(set.attackDxt);
    SetAttackMultiplierIntelligence(set.attackInt);

    // Bots take their class's evade chances anew at every rebuild.
    classData_ = ClassesDataContainer::GetClassData(set.cl);
    if (ComponentFinder* finder = components.TryGet())
        if (ActorControllerAi* ai = finder->controllerAi.TryGet()) ai->ApplyClassEvadeChances(classData_);
    RebuildResistanceFactors();

    const auto [movePenalty, sprintPenalty] = GetOverweightPenalties(set.weightTotal, set.weightTotalMax);
    // Prices scale with the set's maximum stamina, so a larger pool does not by itself buy more
    // moves.
    rollStaminaPrice_ = jumpStaminaPrice_ =
        set.staminaMax * classStaminaCoeff_ * GameConstants::STAMINA_PRICE_PROP_ACTIONS;
    sprintStaminaPerSecond_ = set.staminaMax * classStaminaCoeff_ * GameConstants::STAMINA_PRICE_PROP_SPRINT;
    if (movePenalty > 1) {
        rollStaminaPrice_ *= movePenalty;
        jumpStaminaPrice_ *= movePenalty;
    }
    if (sprintPenalty > 1) sprintStaminaPerSecond_ *= sprintPenalty;
}

void ActorDataPlayer::RefillPools() {
    SetHealth(GetHealthMax());
    SetStamina(GetStaminaMax());
    SetMana(GetManaMax());
}

// Penalties grow with the excess over the limit: 150 carried of 100 gives e = 0.5, and a
// coefficient of 2 would give 1 + 0.5 * 2 = 2, capped at the maximum. A limit near zero answers no
// penalty, which also avoids the division, and so does a weight below WEIGHT_MIN.
std::pair<float, float> ActorDataPlayer::GetOverweightPenalties(float weight, float maxWeight) {
    if (maxWeight < 0.001f || weight < maxWeight || weight < GameConstants::WEIGHT_MIN) return {1.0f, 1.0f};
    const float e = weight / maxWeight - 1;
    const float top = GameConstants::OVERWEIGHT_PENALTY_MAX;
    return {engine::Mathf::Clamp(1 + e * GameConstants::OVERWEIGHT_PENALTY_COEFFICIENT_ACTIONS, 1.0f, top),
            engine::Mathf::Clamp(1 + e * GameConstants::OVERWEIGHT_PENALTY_COEFFICIENT_SPRINT, 1.0f, top)};
}

// Time is measured from the last paid roll or jump, so a run lasts as long as each gap is short;
// one longer gap clears the count. With an allowed count of 3 and a coefficient of 1.5, 3 earlier
// moves cost the normal price, 5 give 1.5 * 2 = 3, and 7 would give 6, capped at 5.
void ActorDataPlayer::UpdateMoveActionFactor() {
    if (engine::Time::time() - lastMoveActionTime_ < GameConstants::MOVEMENT_ACTION_ABUSE_TIME) {
        const int excess = moveActionCount_ - GameConstants::MOVEMENT_ACTION_ABUSE_COUNT;
        moveActionFactor_ =
            excess >= 1 ? engine::Mathf::Clamp(GameConstants::ROLL_ABUSE_COEFF * static_cast<float>(excess),
                                               1.0f, 5.0f)
                        : 1.0f;
    } else {
        moveActionCount_ = 0;
        moveActionFactor_ = 1;
    }
}

bool ActorDataPlayer::TrySpendMoveStamina(SpecialMove move) {
    float cost = 0;
    bool counted = false;
    switch (move) {
        case SpecialMove::Sprint:
            // Sprint is priced per second and charged for the current frame only; it neither
            // counts as a repeat nor pays the repeat factor.
            cost = sprintStaminaPerSecond_ * engine::Time::deltaTime();
            break;
        case SpecialMove::Jump:
            UpdateMoveActionFactor();
            cost = jumpStaminaPrice_ * moveActionFactor_;
            counted = true;
            break;
        case SpecialMove::Roll:
            UpdateMoveActionFactor();
            cost = rollStaminaPrice_ * moveActionFactor_;
            counted = true;
            break;
    }
    // TrySpendStamina takes a signed change, hence the minus. Only a paid move is counted, so
    // refused attempts neither raise the price nor prolong the run.
    if (TrySpendStamina(-cost)) {
        if (counted) {
            lastMoveActionTime_ = engine::Time::time();
            ++moveActionCount_;
        }
        return true;
    }
    // Sprint is charged by the frame, so a warning for it would repeat every frame while stamina
    // is short.
    if (move != SpecialMove::Sprint && IsLocalPlayer() && GetStaminaMax() > 0)
        if (HealthBar* bar = HudBarOf(HudBar::Stamina))
            MatchHud::ShowBarWarning(*bar, cost / GetStaminaMax());
    return false;
}

}  // namespace VDR

namespace VDR {

VDR_DERIVED_COMPONENT(ActorDataPlayer, ActorData);

}  // namespace VDR

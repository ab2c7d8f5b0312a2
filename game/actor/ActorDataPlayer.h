#pragma once
// The form of actor data built from an equipment set (the local player's, other players' and bots'
// characters): stats come ready-made from the set; this form prices the special moves by maximum
// stamina, class, overweight and quick repeats, and hands the class's evade chances to the AI.
#include <utility>

#include "game/actor/ActorData.h"

namespace VDR {

class ClassData;

class ActorDataPlayer : public ActorData {
public:
    bool TrySpendMoveStamina(SpecialMove move) override;
    void BuildAttributes() override;
    void SetActiveWeaponSlot(int slot) override;
    void OnBuffsChanged() override;
    void SetUpStats() override;
    void BuildDerivedStats() override;
    void RefillPools() override;

    // Looks the set's class up and answers its special-move price multiplier.
    float GetClassStaminaCoeff();
    // The repeat multiplier of the next roll or jump (a run of quick moves grows it).
    void UpdateMoveActionFactor();
    // (move penalty, sprint penalty), each 1 to OVERWEIGHT_PENALTY_MAX.
    static std::pair<float, float> GetOverweightPenalties(float weight, float maxWeight);

    float GetRollStaminaPrice() const { return rollStaminaPrice_; }
    float GetJumpStaminaPrice() const { return jumpStaminaPrice_; }
    float GetSprintStaminaPerSecond() const { return sprintStaminaPerSecond_; }
    float GetClassStaminaCoeffValue() const { return classStaminaCoeff_; }

private:
    float lastMoveActionTime_ = 0;
    float moveActionFactor_ = 0;
    int moveActionCount_ = 0;
    float classStaminaCoeff_ = 1;
    float rollStaminaPrice_ = 1;
    float jumpStaminaPrice_ = 1;
    float sprintStaminaPerSecond_ = 1;
    const ClassData* classData_ = nullptr;
};

}  // namespace VDR

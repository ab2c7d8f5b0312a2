#pragma once
// The form of actor data of non-player characters (enemies, monsters, summoned minions): stats grow
// with the level from inspector values, a spawner can raise the level during the match, and a
// limited lifetime counts down to the character's death on the summoner's screen.
#include <string>

#include "game/actor/ActorData.h"

namespace VDR {

class ActorDataNPC : public ActorData {
public:
    bool hasLimitedLifetime = false;
    float lifeTimeTotal = 0;
    std::string icon;  // sprite of the summoner's minion indicator
    std::int32_t strengthInitial = 0, vitalityInitial = 0, dexterityInitial = 0, intelligenceInitial = 0;
    float healthMaxInitial = 100, staminaMaxInitial = 100, manaMaxInitial = 100, moraleMaxInitial = 100;
    std::int32_t defencePhysicalInitial = 0, defenceArcaneInitial = 0, defenceFireInitial = 0,
                 defenceFrostInitial = 0, defenceNatureInitial = 0, defenceHolyInitial = 0,
                 defenceShadowInitial = 0;
    float strengthBonusPerLevel = 0, vitalityBonusPerLevel = 0, dexterityBonusPerLevel = 0,
          intelligenceBonusPerLevel = 0;
    float defencePhysicalBonusPerLevel = 0, defenceArcaneBonusPerLevel = 0, defenceFireBonusPerLevel = 0,
          defenceFrostBonusPerLevel = 0, defenceNatureBonusPerLevel = 0, defenceHolyBonusPerLevel = 0,
          defenceShadowBonusPerLevel = 0;

    bool TickLifetime(float seconds) override;
    void RemoveLifetimeVisualizer() override;
    void ShowLifetimeVisualizer() override;
    bool HasLimitedLifetime() override { return hasLimitedLifetime; }
    void OnBuffsChanged() override { BuildDerivedStats(); }
    void SetElapsedLifetime(double seconds) override {
        lifeTimeRemaining_ = lifeTimeTotal - static_cast<float>(seconds);
    }
    void Initialize(ComponentFinder& finder) override;
    void SetTempLevelBonus(int bonus) override;

    float GetLifeTimeRemaining() const { return lifeTimeRemaining_; }

protected:
    void BuildAttributes() override;
    void SetUpStats() override;
    void BuildDerivedStats() override;
    void RefillPools() override;

private:
    float lifeTimeRemaining_ = 0;
    std::int32_t defencePhysicalBase_ = 0, defenceArcaneBase_ = 0, defenceFireBase_ = 0,
                 defenceFrostBase_ = 0, defenceNatureBase_ = 0, defenceHolyBase_ = 0, defenceShadowBase_ = 0;
};

}  // namespace VDR

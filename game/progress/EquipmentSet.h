/*
 * Turns a character's class, attributes and item ids into the totals an actor reads. Initialize
 * runs three steps whose order matters: attributes are lifted to the class minimum, item stats are
 * summed into one armour package and two weapon packages, and the totals are then built from both.
 * UpdateStatsBonusesTotal can run again by itself after a change of buff, attribute or active
 * weapon slot, because it works from the cached packages. A changed item id needs a forced
 * Initialize, which sums the items anew.
 */
#pragma once
// Minimal form, to be completed by the equipment-set subsystem: one saved character as an actor
// takes its stats from it. Set-up and totals follow the record's rules; the text form, colours,
// skills and attribute editing are left to that subsystem.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "game/combat/effects/Buff.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/data/ClassesDataContainer.h"
#include "game/data/ItemDataWeapon.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/data/ProgressRecords.h"
#include "game/progress/LightBakingManager.h"

namespace VDR {

class EquipmentSet {
public:
    // The ids and attributes are inputs; the totals, maxima and attack factors further down are
    // results and stay as they were until they are recomputed.
    std::int32_t id = 0;
    std::int32_t cl = 0;
    // Worn items: body, boots, cape, gloves, head covering, legs, facial hair, hair, head.
    std::int32_t b = 1, bt = 0, c = 0, g = 0, hc = 0, l = 1, fh = 0, ha = 1, h = 0;
    // The digit names the weapon set: wp0 and ws0 are summed into weapons_[0], wp1 and ws1 into
    // weapons_[1].
    std::int32_t wp0 = 1, ws0 = 0, wp1 = 1, ws1 = 0;
    std::int32_t str = 0, vit = 0, dex = 0, inl = 0, sp = 0;

    std::int32_t strengthTotal = 0, vitalityTotal = 0, dexterityTotal = 0, intelligenceTotal = 0;
    std::int32_t defencePhysicalTotal = 0, defenceArcaneTotal = 0, defenceFireTotal = 0,
                 defenceFrostTotal = 0, defenceNatureTotal = 0, defenceHolyTotal = 0, defenceShadowTotal = 0;
    float healthMax = 0, staminaMax = 0, manaMax = 0;
    float weightTotal = 0, weightTotalMax = 0;
    float attackStr = 1, attackDxt = 1, attackInt = 1;
    // Zero selects weapons_[0] and any other value weapons_[1]. After changing it, call
    // UpdateStatsBonusesTotal to bring the totals in line.
    std::int32_t activeWeaponSlotId = 0;

    bool initialized() const { return initialized_; }

    // Without force a second call does nothing, even if ids have changed. The totals are built
    // with no buff, so after a forced call a running buff must be applied again through
    // UpdateStatsBonusesTotal.
    void Initialize(bool forceReinitialize) {
        if (initialized_ && !forceReinitialize) return;
        RecalculateStats();
        SumItems();
        UpdateStatsBonusesTotal(nullptr);
        initialized_ = true;
    }

    // No buff counts as the empty buff.
    void UpdateStatsBonusesTotal(const Buff* buff) {
        const Buff none;
        const Buff& bf = buff ? *buff : none;
        const StatsPackage& p = activeWeaponSlotId != 0 ? weapons_[1] : weapons_[0];
        // The buff value is a fraction added to 1, and the result is cut towards zero: 0.1 on a
        // sum of 55 gives 60.5, stored as 60.
        auto total = [](float fraction, int sum) { return static_cast<std::int32_t>((fraction + 1) * sum); };
        strengthTotal = total(bf.strength, str + armor_.strengthBonus + p.strengthBonus);
        vitalityTotal = total(bf.vitality, vit + armor_.vitalityBonus + p.vitalityBonus);
        dexterityTotal = total(bf.dexterity, dex + armor_.dexterityBonus + p.dexterityBonus);
        intelligenceTotal = total(bf.intelligence, inl + armor_.intelligenceBonus + p.intelligenceBonus);
        defencePhysicalTotal = total(bf.defencePhysical, armor_.defencePhysical + p.defencePhysical);
        // The six non-physical defences share the one magical buff fraction; only the physical
        // defence has its own.
        defenceArcaneTotal = total(bf.defenceMagical, armor_.defenceArcane + p.defenceArcane);
        defenceFireTotal = total(bf.defenceMagical, armor_.defenceFire + p.defenceFire);
        defenceFrostTotal = total(bf.defenceMagical, armor_.defenceFrost + p.defenceFrost);
        defenceNatureTotal = total(bf.defenceMagical, armor_.defenceNature + p.defenceNature);
        defenceHolyTotal = total(bf.defenceMagical, armor_.defenceHoly + p.defenceHoly);
        defenceShadowTotal = total(bf.defenceMagical, armor_.defenceShadow + p.defenceShadow);
        using K = StatBonusKind;
        // The maxima are built from the buffed, already cut totals, so they must come after them.
        // A vitality buff therefore raises health and stamina together.
        healthMax = GameUtils::GetMultiplier(K::Health) * static_cast<float>(vitalityTotal);
        staminaMax = GameUtils::GetMultiplier(K::Stamina) * static_cast<float>(vitalityTotal);
        manaMax = GameUtils::GetMultiplier(K::Mana) * static_cast<float>(intelligenceTotal);
        // Both weapon sets weigh on the character whichever is active, while attributes and
        // defences count the active set alone.
        weightTotal = armor_.weight + weapons_[0].weight + weapons_[1].weight;
        // A character with no strength can still carry 15.
        weightTotalMax = 15 + GameUtils::GetMultiplier(K::Weight) * static_cast<float>(strengthTotal);
        // Attack factors of the active set; an attribute far below the other two counts as their mean.
        const int mean = static_cast<int>(std::floor(static_cast<float>(str + dex + inl) / 3.0f));
        // Unlike the totals, the product is not cut to a whole number, and a sum of 0 gives the
        // neutral factor 1.
        auto factor = [](K kind, float fraction, int sum) {
            return 1 + GameUtils::GetMultiplier(kind) * ((fraction + 1) * static_cast<float>(sum));
        };
        // The mean covers all three attributes, rounded down, and only lifts: str 4, dex 10 and
        // inl 16 give 10, so strength counts as 10 while intelligence stays 16. Vitality has no
        // part in it.
        attackStr =
            factor(K::Strength, bf.strength, armor_.strengthBonus + std::max(str, mean) + p.strengthBonus);
        attackDxt = factor(K::Dexterity, bf.dexterity,
                           armor_.dexterityBonus + std::max(dex, mean) + p.dexterityBonus);
        attackInt = factor(K::Intelligence, bf.intelligence,
                           armor_.intelligenceBonus + std::max(inl, mean) + p.intelligenceBonus);
    }

private:
    // Attributes are lifted to the class's start values.
    void RecalculateStats() {
        ClassesDataContainer* classes = ClassesDataContainer::GetInstance();
        // With no class table the attributes and sp keep their values, and Initialize still goes
        // on to sum the items.
        if (!classes || classes->classes.empty()) return;
        const ClassData* cd = ClassesDataContainer::GetClassData(cl);
        // Values are only raised: with a start of 10, a stored 0 becomes 10 and a stored 14 stays
        // 14.
        str = std::max(str, cd->StrengthPointsClassStart());
        vit = std::max(vit, cd->VitalityPointsClassStart());
        dex = std::max(dex, cd->DexterityPointsClassStart());
        inl = std::max(inl, cd->IntelligencePointsClassStart());
        // After the lift no difference can be negative, so this counts just the points above the
        // class start: 14 over a start of 10 is 4 spent.
        const int spent = (str - cd->StrengthPointsClassStart()) + (vit - cd->VitalityPointsClassStart()) +
                          (dex - cd->DexterityPointsClassStart()) +
                          (inl - cd->IntelligencePointsClassStart());
        // sp is worked out anew from the class level, so a value stored in it earlier is
        // overwritten.
        sp = LightBakingManager::Instance()->GetLevelForXp(cl) * GameConstants::POINTS_PER_LEVEL - spent;
    }

    void SumItems() {
        // Packages are emptied before adding; otherwise a forced second run would count the items
        // twice.
        armor_.Clear();
        // Each id is looked up within its own item type, so the same number can mean different
        // items in different places.
        const std::array<std::pair<ItemType, std::int32_t>, 9> worn = {{{ItemType::Body, b},
                                                                        {ItemType::Boots, bt},
                                                                        {ItemType::Cloak, c},
                                                                        {ItemType::Gloves, g},
                                                                        {ItemType::HeadCovering, hc},
                                                                        {ItemType::Legs, l},
                                                                        {ItemType::FacialHair, fh},
                                                                        {ItemType::Hair, ha},
                                                                        {ItemType::Head, h}}};
        for (const auto& [type, itemId] : worn) armor_.AddItem(ItemsStatsContainer::GetItem(type, itemId));
        const std::int32_t sets[2][2] = {{wp0, ws0}, {wp1, ws1}};
        for (int s = 0; s < 2; ++s) {
            weapons_[s].Clear();
            const ItemData* primary = ItemsStatsContainer::GetItem(ItemType::Weapon, sets[s][0]);
            weapons_[s].AddItem(primary);
            const auto* weapon = dynamic_cast<const ItemDataWeapon*>(primary);
            // A primary that is two-handed for this class shuts out the secondary, whose stats and
            // weight then do not count even if its id is set. A primary that is missing or not a
            // weapon leaves the secondary in.
            if (!weapon || !weapon->IsTwoHandedForClass(cl))
                weapons_[s].AddItem(ItemsStatsContainer::GetItem(ItemType::Weapon, sets[s][1]));
        }
    }

    StatsPackage armor_;
    // Kept apart so that a switch of the active slot needs no new item lookups.
    StatsPackage weapons_[2];
    bool initialized_ = false;
};

}  // namespace VDR

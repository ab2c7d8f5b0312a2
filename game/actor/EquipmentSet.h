#pragma once
// One saved character: slot state, class, worn items, two weapon sets, three skills, colours and
// attributes, with the totals that follow from them once initialised. Its text form is one compact
// JSON object of 36 keys in field order.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/combat/effects/Buff.h"
#include "game/core/GameEnums.h"
#include "game/data/ProgressRecords.h"

namespace VDR {

class ItemData;

class EquipmentSet {
public:
    // Stored fields, in text order.
    std::int32_t id = 0;
    std::int32_t unl = 0;  // 0 locked, 1 unlocked and empty, 2 character created
    bool gr = true;        // true male
    std::int32_t cl = 0;
    std::int32_t b = 1, bt = 0, c = 0, g = 0, hc = 0, l = 1, fh = 0, ha = 1, h = 0;
    std::int32_t wp0 = 1, ws0 = 0, wp1 = 1, ws1 = 0;
    std::int32_t s0 = -1, s1 = -1, s2 = -1;
    std::int32_t c_s = 14930102, c_e = 1253901, c_h = 9984540, c_l = 13914439, c_sc = 14254179;
    std::int32_t c_m0 = 16756274, c_m1 = 7829380, c_l0 = 8074263, c_l1 = 2821128, c_c0 = 11431992,
                 c_c1 = 11431992;
    std::int32_t strj = 0, vitj = 0, dexj = 0, inlj = 0, spj = 0;

    // Attributes (not in the text).
    std::int32_t str = 0, vit = 0, dex = 0, inl = 0, sp = 0;

    // Derived.
    std::int32_t strengthBonusArmor = 0, vitalityBonusArmor = 0, dexterityBonusArmor = 0,
                 intelligenceBonusArmor = 0;
    std::int32_t defencePhysicalBonusArmor = 0, defenceArcaneBonusArmor = 0, defenceFireBonusArmor = 0,
                 defenceFrostBonusArmor = 0, defenceNatureBonusArmor = 0, defenceHolyBonusArmor = 0,
                 defenceShadowBonusArmor = 0;
    float weightArmor = 0;
    float weightWeapon = 0;
    std::int32_t strengthTotal = 0, vitalityTotal = 0, dexterityTotal = 0, intelligenceTotal = 0;
    std::int32_t defencePhysicalTotal = 0, defenceArcaneTotal = 0, defenceFireTotal = 0,
                 defenceFrostTotal = 0, defenceNatureTotal = 0, defenceHolyTotal = 0, defenceShadowTotal = 0;
    float damageSet1 = 0, damageSet2 = 0;
    float healthMax = 0, staminaMax = 0, manaMax = 0;
    float weightTotal = 0, weightTotalMax = 0;
    float attackStr = 0, attackDxt = 0, attackInt = 0;
    float attackStr_0 = 0, attackDxt_0 = 0, attackInt_0 = 0, attackStr_1 = 0, attackDxt_1 = 0,
          attackInt_1 = 0;
    float dps_0 = 0, dps_1 = 0, dps = 0;
    // The active weapon set: 0 for set 0, anything else set 1. The actor switches it directly.
    std::int32_t activeWeaponSlotId = 0;

    // The package of the weapon set that the last totals used.
    const StatsPackage& statsPackageWeapon() const {
        return statsPackageWeaponIsSecond_ ? statsPackageWeapon_1 : statsPackageWeapon_0;
    }

    void CopyAttributesToText();
    void CopyAttributesFromText();

    void Initialize(bool forceReinitialize);
    bool initialized() const { return initialized_; }
    bool SetStats(std::int32_t _str, std::int32_t _vit, std::int32_t _dex, std::int32_t _inl);
    void ResetAttributes();
    // No buff: the placeholder, every factor 0.
    void UpdateStatsBonusesTotal(const Buff* _buff);
    void UpdateWeaponDamageStats(const Buff* _buff);
    void UpdateStatsBonusesArmorConstant();
    void UpdateStatsBonusesWeaponConstant();
    void SetActiveWeaponSlotId(std::int32_t _weaponSlotId) { activeWeaponSlotId = _weaponSlotId; }

    // -1 for a slot without a field.
    std::int32_t GetItemId(ItemSlot _itemSlot) const;
    void SetItemId(ItemSlot itemSlot, std::int32_t newItemId);

    EquipmentSet Clone() const;
    void CombineEquipmentSets(const EquipmentSet& _equipmentSet);

    // The compact text form (runs CopyAttributesToText first).
    std::string ToText();
    void WriteJson(nlohmann::ordered_json& out);
    // A set read from text, one check for every set the game reads (stored or from the cloud):
    // fields present overwrite those of `base` (the defaults without one), then
    // CopyAttributesFromText. A value of the wrong type, out of range or naming a class or item
    // the content does not have keeps `base`'s value and is named in `problems`; none when the
    // text is not a JSON object.
    static std::optional<EquipmentSet> FromText(std::string_view text, std::vector<std::string>* problems,
                                                const EquipmentSet* base = nullptr);
    static EquipmentSet FromJson(const nlohmann::ordered_json& in, std::vector<std::string>* problems,
                                 const EquipmentSet* base = nullptr);

    // Damage per second to two decimals, halves to even.
    static float RoundDps(float value);

    // The ranges a stored set is held to.
    static constexpr std::int32_t kAttributeMax = 255;
    static constexpr std::int32_t kItemIdMin = -1;
    static constexpr std::int32_t kItemIdMax = 99999;

private:
    void RecalculateStats();
    void CreateItemDataList();
    void SumWeaponSet(std::int32_t primaryKey, std::int32_t secondaryKey, StatsPackage& package,
                      DamageStat& damageStat, float& fireRate);

    std::vector<const ItemData*> itemDataArmorList;
    std::map<std::int32_t, const ItemData*> ItemDataWeaponsDict;
    StatsPackage statsPackageWeapon_0, statsPackageWeapon_1;
    float fireRate_0 = 60, fireRate_1 = 60;
    DamageStat weaponDamageDependsOnStats_0 = DamageStat::Strength;
    DamageStat weaponDamageDependsOnStats_1 = DamageStat::Strength;
    std::int32_t strInitial = 0, vitInitial = 0, dexInitial = 0, intInitial = 0;
    std::int32_t spInitial = 0;
    std::int32_t strBonusLevel = 0, vitBonusLevel = 0, dexBonusLevel = 0, intBonusLevel = 0;
    const ItemData* itemDataTemp = nullptr;
    Buff buffPlaceholder;
    bool statsPackageWeaponIsSecond_ = false;
    bool initialized_ = false;
};

}  // namespace VDR

/*
 * Holds a character's equipment choice and attributes, derives the combat numbers from them and
 * converts the choice to and from JSON text. Initialize runs the derivation in a fixed order:
 * attributes, item lookup, armour and weapon sums, then totals with a buff applied. SetItemId,
 * CombineEquipmentSets and FromJson change the inputs but no derived field, so Initialize must
 * follow them, with force if it ran before. The text side is driven by two field tables that
 * WriteJson and FromJson share, and attributes pass through separate text fields on the way.
 */
#include "game/actor/EquipmentSet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "game/core/ClassProgress.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/data/ClassesDataContainer.h"
#include "game/data/ItemDataWeapon.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/data/ProgressText.h"

namespace VDR {
namespace {

using Json = nlohmann::ordered_json;

// One int field of the text form with the range a stored value is held to, and what it names in
// the content. Clamped fields are pulled into range; the others keep the value they had.
enum class Names { Nothing, Class, Item };
// The member pointer lets one row serve both directions: WriteJson reads through it and ReadInt
// writes through it. A field added to a table is therefore saved and loaded without further code.
struct IntField {
    const char* key;
    std::int32_t EquipmentSet::*member;
    std::int32_t min;
    std::int32_t max;
    // Chooses what an out-of-range number does: true moves it to the nearest bound, false refuses
    // it. Ids are refused because the nearest id would be a different item.
    bool clamp;
    Names names = Names::Nothing;
    ItemType item = ItemType::None;
    const char* what = "";  // what an item field names, for the refusal
};

constexpr std::int32_t kIdMin = EquipmentSet::kItemIdMin;
constexpr std::int32_t kIdMax = EquipmentSet::kItemIdMax;
// Three colour channels of 8 bits each, so 0 to 16777215.
constexpr std::int32_t kRgbMax = 0xFFFFFF;
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

// Text order, with `gr` written after `unl`.
constexpr IntField kHead[] = {
    {"id", &EquipmentSet::id, 0, GameConstants::EQUIPMENT_SETS_AMOUNT_MAX - 1, false},
    {"unl", &EquipmentSet::unl, 0, 2, true}};
// The row order is also the key order of the written text, because ordered_json keeps insertion
// order. Reading finds fields by key and does not depend on the order in the input.
constexpr IntField kBody[] = {
    {"cl", &EquipmentSet::cl, 0, kIdMax, false, Names::Class},
    {"b", &EquipmentSet::b, kIdMin, kIdMax, false, Names::Item, ItemType::Body, "body armour"},
    {"bt", &EquipmentSet::bt, kIdMin, kIdMax, false, Names::Item, ItemType::Boots, "boots"},
    {"c", &EquipmentSet::c, kIdMin, kIdMax, false, Names::Item, ItemType::Cloak, "cloak"},
    {"g", &EquipmentSet::g, kIdMin, kIdMax, false, Names::Item, ItemType::Gloves, "gloves"},
    {"hc", &EquipmentSet::hc, kIdMin, kIdMax, false, Names::Item, ItemType::HeadCovering, "head covering"},
    {"l", &EquipmentSet::l, kIdMin, kIdMax, false, Names::Item, ItemType::Legs, "legs"},
    {"fh", &EquipmentSet::fh, kIdMin, kIdMax, false, Names::Item, ItemType::FacialHair, "facial hair"},
    {"ha", &EquipmentSet::ha, kIdMin, kIdMax, false, Names::Item, ItemType::Hair, "hair"},
    {"h", &EquipmentSet::h, kIdMin, kIdMax, false, Names::Item, ItemType::Head, "head"},
    {"wp0", &EquipmentSet::wp0, kIdMin, kIdMax, false, Names::Item, ItemType::Weapon, "weapon"},
    {"ws0", &EquipmentSet::ws0, kIdMin, kIdMax, false, Names::Item, ItemType::Weapon, "weapon"},
    {"wp1", &EquipmentSet::wp1, kIdMin, kIdMax, false, Names::Item, ItemType::Weapon, "weapon"},
    {"ws1", &EquipmentSet::ws1, kIdMin, kIdMax, false, Names::Item, ItemType::Weapon, "weapon"},
    {"s0", &EquipmentSet::s0, kIdMin, kIdMax, false, Names::Item, ItemType::Ability, "ability"},
    {"s1", &EquipmentSet::s1, kIdMin, kIdMax, false, Names::Item, ItemType::Ability, "ability"},
    {"s2", &EquipmentSet::s2, kIdMin, kIdMax, false, Names::Item, ItemType::Ability, "ability"},
    {"c_s", &EquipmentSet::c_s, 0, kRgbMax, false},
    {"c_e", &EquipmentSet::c_e, 0, kRgbMax, false},
    {"c_h", &EquipmentSet::c_h, 0, kRgbMax, false},
    {"c_l", &EquipmentSet::c_l, 0, kRgbMax, false},
    {"c_sc", &EquipmentSet::c_sc, 0, kRgbMax, false},
    {"c_m0", &EquipmentSet::c_m0, 0, kRgbMax, false},
    {"c_m1", &EquipmentSet::c_m1, 0, kRgbMax, false},
    {"c_l0", &EquipmentSet::c_l0, 0, kRgbMax, false},
    {"c_l1", &EquipmentSet::c_l1, 0, kRgbMax, false},
    {"c_c0", &EquipmentSet::c_c0, 0, kRgbMax, false},
    {"c_c1", &EquipmentSet::c_c1, 0, kRgbMax, false},
    {"strj", &EquipmentSet::strj, 0, EquipmentSet::kAttributeMax, true},
    {"vitj", &EquipmentSet::vitj, 0, EquipmentSet::kAttributeMax, true},
    {"dexj", &EquipmentSet::dexj, 0, EquipmentSet::kAttributeMax, true},
    {"inlj", &EquipmentSet::inlj, 0, EquipmentSet::kAttributeMax, true},
    {"spj", &EquipmentSet::spj, kIntMin, kIntMax, false}};

// Callers that don't want a report pass null, and the text is dropped.
void Problem(std::vector<std::string>* problems, std::string text) {
    if (problems) problems->push_back(std::move(text));
}

// Whether the content has what the field names: a class, or an item of the field's type (0 and -1
// wear nothing).
bool InContent(const IntField& f, std::int32_t v) {
    switch (f.names) {
        case Names::Nothing:
            return true;
        case Names::Class: {
            // The class table answers its first class for an unknown id.
            const ClassData* known = ClassesDataContainer::GetClassData(v);
            // The id is compared as well because a found class alone proves nothing here.
            return known && known->id == v;
        }
        case Names::Item:
            return v == 0 || v == -1 || ItemsStatsContainer::GetItem(f.item, v) != nullptr;
    }
    return false;
}

// Reads one field and leaves the member as it was unless the value passes each test: present, a
// whole number, in range and known to the content. A missing key is accepted silently, so older or
// partial texts load without complaint, while the other failures add a problem.
void ReadInt(const Json& in, const IntField& f, EquipmentSet& set, std::vector<std::string>* problems) {
    auto it = in.find(f.key);
    if (it == in.end()) return;
    // The value before reading, which is the base set's or the default when no base was given.
    const std::int32_t fallback = set.*f.member;
    // Also turns away numbers with a fraction part in the text, such as 3.0, which the JSON
    // library stores as floating point.
    if (!it->is_number_integer()) {
        Problem(problems,
                std::string("'") + f.key + "' is not a whole number; left at " + std::to_string(fallback));
        return;
    }
    // Unsigned values above int64 are read through the unsigned form so they never wrap.
    long long v = 0;
    if (it->is_number_unsigned()) {
        const auto u = it->get<unsigned long long>();
        // Anything above the int maximum becomes 2147483648, one past it, which lies outside each
        // field's range. So 5000000000 is refused or clamped like other large values, and the
        // problem text shows 2147483648 in its place.
        v = u > static_cast<unsigned long long>(kIntMax) ? static_cast<long long>(kIntMax) + 1
                                                         : static_cast<long long>(u);
    } else {
        v = it->get<long long>();
    }
    // The content is asked only about values already in range, which also makes the cast to 32
    // bits lossless. An unknown id is refused even for a clamped field, since no neighbouring id
    // would be a sensible replacement.
    if (v >= f.min && v <= f.max && !InContent(f, static_cast<std::int32_t>(v))) {
        Problem(problems, std::string("'") + f.key + "' " + std::to_string(v) + " names no " +
                              (f.names == Names::Class ? "class" : f.what) + " of the content; left at " +
                              std::to_string(fallback));
        return;
    }
    if (v >= f.min && v <= f.max) {
        set.*f.member = static_cast<std::int32_t>(v);
        return;
    }
    if (f.clamp) {
        // With the 0 to 2 range of 'unl', a 7 becomes 2 and a -3 becomes 0. The value is used, but
        // the change is still reported.
        set.*f.member = static_cast<std::int32_t>(std::clamp<long long>(v, f.min, f.max));
        Problem(problems, std::string("'") + f.key + "' " + std::to_string(v) + " held to " +
                              std::to_string(set.*f.member));
    } else {
        Problem(problems, std::string("'") + f.key + "' " + std::to_string(v) + " out of range; left at " +
                              std::to_string(fallback));
    }
}

// A dynamic_cast of null gives null, so a missing item and an item that is not a weapon look the
// same to the caller.
const ItemDataWeapon* AsWeapon(const ItemData* item) {
    return dynamic_cast<const ItemDataWeapon*>(item);
}

}  // namespace

// The text fields are a second copy of the attributes. They are brought up to date just before
// writing and before reading, so between those moments they may differ from the live values.
void EquipmentSet::CopyAttributesToText() {
    strj = str, vitj = vit, dexj = dex, inlj = inl, spj = sp;
}

void EquipmentSet::CopyAttributesFromText() {
    str = strj, vit = vitj, dex = dexj, inl = inlj, sp = spj;
}

// Each step feeds the next: the item list needs the ids, the sums need the list, and the totals
// need the attributes and both sums. Once initialized, a plain call returns at once, so pass true
// after changing ids, class or attributes.
void EquipmentSet::Initialize(bool forceReinitialize) {
    if (initialized_ && !forceReinitialize) return;
    RecalculateStats();
    CreateItemDataList();
    UpdateStatsBonusesArmorConstant();
    UpdateStatsBonusesWeaponConstant();
    UpdateStatsBonusesTotal(nullptr);
    initialized_ = true;
}

// Raises each attribute to at least its class start value and works out what remains to spend.
// With a start strength of 10, a strength of 14, the other attributes at their start and spInitial
// at 20, strBonusLevel is 4 and sp is 16. Running it twice gives the same result.
void EquipmentSet::RecalculateStats() {
    const ClassData* cd = ClassesDataContainer::GetClassData(cl);
    strInitial = cd->StrengthPointsClassStart();
    vitInitial = cd->VitalityPointsClassStart();
    dexInitial = cd->DexterityPointsClassStart();
    intInitial = cd->IntelligencePointsClassStart();
    spInitial = ClassProgress::GetLevelForXp(cl) * GameConstants::POINTS_PER_LEVEL;
    // The raise must come before the differences below. Attributes still at 0, as in a set that
    // was reset, end at the class start and so cost nothing.
    str = std::max(str, strInitial);
    vit = std::max(vit, vitInitial);
    dex = std::max(dex, dexInitial);
    inl = std::max(inl, intInitial);
    strBonusLevel = std::max(0, str - strInitial);
    vitBonusLevel = std::max(0, vit - vitInitial);
    dexBonusLevel = std::max(0, dex - dexInitial);
    intBonusLevel = std::max(0, inl - intInitial);
    // Not held at zero: attributes loaded from text with more spent than spInitial allows leave sp
    // negative.
    sp = spInitial - (strBonusLevel + vitBonusLevel + dexBonusLevel + intBonusLevel);
}

// Looks up the items behind the ids and keeps plain pointers to them, so the container still owns
// the items and must keep them while this set uses them. An id the container doesn't have is
// stored as null, which the armour and weapon sums allow for.
void EquipmentSet::CreateItemDataList() {
    itemDataArmorList.clear();
    const std::pair<ItemType, std::int32_t> worn[] = {
        {ItemType::Body, b},        {ItemType::Boots, bt},        {ItemType::Cloak, c},
        {ItemType::Gloves, g},      {ItemType::HeadCovering, hc}, {ItemType::Legs, l},
        {ItemType::FacialHair, fh}, {ItemType::Hair, ha},         {ItemType::Head, h}};
    for (const auto& [type, itemId] : worn)
        itemDataArmorList.push_back(ItemsStatsContainer::GetItem(type, itemId));
    ItemDataWeaponsDict.clear();
    // The offset marks the slot, so the same weapon worn twice keeps two entries: id 7 as both
    // primaries gives 100007 and 300007. UpdateStatsBonusesWeaponConstant builds the same keys, so
    // the offsets must change together.
    ItemDataWeaponsDict[wp0 + 100000] = ItemsStatsContainer::GetItem(ItemType::Weapon, wp0);
    ItemDataWeaponsDict[ws0 + 200000] = ItemsStatsContainer::GetItem(ItemType::Weapon, ws0);
    ItemDataWeaponsDict[wp1 + 300000] = ItemsStatsContainer::GetItem(ItemType::Weapon, wp1);
    ItemDataWeaponsDict[ws1 + 400000] = ItemsStatsContainer::GetItem(ItemType::Weapon, ws1);
}

// The sums start from zero each time because the loop adds to them; without the reset a forced
// Initialize would count the armour twice.
void EquipmentSet::UpdateStatsBonusesArmorConstant() {
    strengthBonusArmor = vitalityBonusArmor = dexterityBonusArmor = intelligenceBonusArmor = 0;
    defencePhysicalBonusArmor = defenceArcaneBonusArmor = defenceFireBonusArmor = defenceFrostBonusArmor = 0;
    defenceNatureBonusArmor = defenceHolyBonusArmor = defenceShadowBonusArmor = 0;
    weightArmor = 0;
    for (const ItemData* item : itemDataArmorList) {
        // An empty slot or unknown id is null in the list and adds nothing.
        if (!item) continue;
        strengthBonusArmor += item->strengthBonus;
        vitalityBonusArmor += item->vitalityBonus;
        dexterityBonusArmor += item->dexterityBonus;
        intelligenceBonusArmor += item->intelligenceBonus;
        defencePhysicalBonusArmor += item->defencePhysical;
        defenceArcaneBonusArmor += item->defenceArcane;
        defenceFireBonusArmor += item->defenceFire;
        defenceFrostBonusArmor += item->defenceFrost;
        defenceNatureBonusArmor += item->defenceNature;
        defenceHolyBonusArmor += item->defenceHoly;
        defenceShadowBonusArmor += item->defenceShadow;
        weightArmor += item->weight;
    }
}

// Adds one weapon set into package and reports through the references which attribute drives its
// damage and how fast it strikes. It does not empty the package, so the caller clears it first.
void EquipmentSet::SumWeaponSet(std::int32_t primaryKey, std::int32_t secondaryKey, StatsPackage& package,
                                DamageStat& damageStat, float& fireRate) {
    // Uses find instead of the index operator, which would insert an empty entry for a missing
    // key.
    auto find = [this](std::int32_t key) -> const ItemData* {
        auto it = ItemDataWeaponsDict.find(key);
        return it == ItemDataWeaponsDict.end() ? nullptr : it->second;
    };
    const ItemDataWeapon* primary = AsWeapon(find(primaryKey));
    // Overwritten by each call, so after both sets are summed it holds the second set's primary,
    // or null.
    itemDataTemp = primary;
    if (!primary) {
        // No weapon under the primary id: the set fights unarmed, and a secondary still counts.
        damageStat = DamageStat::Strength;
        // UpdateWeaponDamageStats divides the rate by 60, so 60 gives a factor of exactly 1.
        fireRate = 60;
        package.AddItem(find(secondaryKey));
        return;
    }
    damageStat = primary->weaponDamageDependsOnStats;
    if (primary->attackSpeed > 0) fireRate = primary->attackSpeed;
    package.AddItem(primary);
    // Whether a weapon takes both hands depends on the class, so the same pair of ids can count
    // the secondary for one class and leave it out for another.
    if (!primary->IsTwoHandedForClass(cl)) package.AddItem(find(secondaryKey));
}

// Fills both weapon sets whichever is active, so a switch of activeWeaponSlotId needs only
// UpdateStatsBonusesTotal afterwards.
void EquipmentSet::UpdateStatsBonusesWeaponConstant() {
    weightWeapon = 0;
    statsPackageWeapon_0.Clear();
    statsPackageWeapon_1.Clear();
    SumWeaponSet(wp0 + 100000, ws0 + 200000, statsPackageWeapon_0, weaponDamageDependsOnStats_0, fireRate_0);
    SumWeaponSet(wp1 + 300000, ws1 + 400000, statsPackageWeapon_1, weaponDamageDependsOnStats_1, fireRate_1);
    // Both sets are carried, so both weigh, although only the active one adds to the attribute and
    // defence totals.
    weightWeapon = statsPackageWeapon_0.weight + statsPackageWeapon_1.weight;
}

// Combines base attributes, armour, the active weapon set and a buff into the final numbers. It
// reads the sums left by the two constant passes, so those must be current. A null buff falls back
// to buffPlaceholder.
void EquipmentSet::UpdateStatsBonusesTotal(const Buff* _buff) {
    const Buff& bf = _buff ? *_buff : buffPlaceholder;
    const StatsPackage& p = activeWeaponSlotId != 0 ? statsPackageWeapon_1 : statsPackageWeapon_0;
    statsPackageWeaponIsSecond_ = activeWeaponSlotId != 0;
    // A buff value is a fraction added to 1, and the result is cut toward zero. A factor of 0.5 on
    // a sum of 25 gives 37.5 and so 37, and -0.25 on 50 also gives 37.
    auto total = [](float factor, std::int32_t sum) {
        return static_cast<std::int32_t>((factor + 1) * static_cast<float>(sum));
    };
    strengthTotal = total(bf.strength, str + strengthBonusArmor + p.strengthBonus);
    vitalityTotal = total(bf.vitality, vit + vitalityBonusArmor + p.vitalityBonus);
    dexterityTotal = total(bf.dexterity, dex + dexterityBonusArmor + p.dexterityBonus);
    intelligenceTotal = total(bf.intelligence, inl + intelligenceBonusArmor + p.intelligenceBonus);
    defencePhysicalTotal = total(bf.defencePhysical, defencePhysicalBonusArmor + p.defencePhysical);
    // The six defences from here on share the one defenceMagical factor; physical defence has its
    // own.
    defenceArcaneTotal = total(bf.defenceMagical, defenceArcaneBonusArmor + p.defenceArcane);
    defenceFireTotal = total(bf.defenceMagical, defenceFireBonusArmor + p.defenceFire);
    defenceFrostTotal = total(bf.defenceMagical, defenceFrostBonusArmor + p.defenceFrost);
    defenceNatureTotal = total(bf.defenceMagical, defenceNatureBonusArmor + p.defenceNature);
    defenceHolyTotal = total(bf.defenceMagical, defenceHolyBonusArmor + p.defenceHoly);
    defenceShadowTotal = total(bf.defenceMagical, defenceShadowBonusArmor + p.defenceShadow);
    using K = StatBonusKind;
    // The maxima come from the buffed totals, so a vitality buff also raises health and stamina
    // and an intelligence buff raises mana.
    healthMax = GameUtils::GetMultiplier(K::Health) * static_cast<float>(vitalityTotal);
    staminaMax = GameUtils::GetMultiplier(K::Stamina) * static_cast<float>(vitalityTotal);
    manaMax = GameUtils::GetMultiplier(K::Mana) * static_cast<float>(intelligenceTotal);
    weightTotal = weightArmor + weightWeapon;
    // The 15 is a base that applies even when strengthTotal is 0.
    weightTotalMax = 15 + GameUtils::GetMultiplier(K::Weight) * static_cast<float>(strengthTotal);
    // Must run before the lines below, which copy the active set's freshly computed values into
    // the general fields.
    UpdateWeaponDamageStats(&bf);
    if (activeWeaponSlotId != 0) {
        attackStr = attackStr_1, attackDxt = attackDxt_1, attackInt = attackInt_1, dps = dps_1;
    } else {
        attackStr = attackStr_0, attackDxt = attackDxt_0, attackInt = attackInt_0, dps = dps_0;
    }
}

// Rounds to two decimals. In the default rounding mode exact halves go to the even neighbour, so
// 0.125 becomes 0.12 and 0.375 becomes 0.38.
float EquipmentSet::RoundDps(float value) {
    return std::nearbyint(value * 100.0f) / 100.0f;
}

void EquipmentSet::UpdateWeaponDamageStats(const Buff* _buff) {
    const Buff& bf = _buff ? *_buff : buffPlaceholder;
    // An attribute far below the other two is lifted to their mean, for attack purposes only.
    const auto mean = static_cast<std::int32_t>(std::floor(static_cast<float>(str + dex + inl) / 3.0f));
    // With str 30, dex 5 and inl 10 the mean is 15, so the attack formulas see 30, 15 and 15. The
    // stored attributes and the totals are left alone, and gear bonuses are added only after the
    // lift.
    const std::int32_t sE = std::max(str, mean), dE = std::max(dex, mean), iE = std::max(inl, mean);
    using K = StatBonusKind;
    const float kStr = GameUtils::GetMultiplier(K::Strength);
    const float kDex = GameUtils::GetMultiplier(K::Dexterity);
    const float kInt = GameUtils::GetMultiplier(K::Intelligence);
    // Fills three attack factors and the damage per second for one weapon set. Say the strength
    // multiplier is 0.01 and the summed strength 50 without a buff: aS is 1.5, and a strength
    // weapon with damage 20 at rate 90 gives 1.5 * 20 * 1.5 = 45.
    auto compute = [&](const StatsPackage& p, DamageStat stat, float fireRate, float& aS, float& aD,
                       float& aI, float& outDps) {
        aS = 1 + kStr * ((bf.strength + 1) * static_cast<float>(strengthBonusArmor + sE + p.strengthBonus));
        aD =
            1 + kDex * ((bf.dexterity + 1) * static_cast<float>(dexterityBonusArmor + dE + p.dexterityBonus));
        aI = 1 + kInt * ((bf.intelligence + 1) *
                         static_cast<float>(intelligenceBonusArmor + iE + p.intelligenceBonus));
        // Stays 1 for a stat outside the three cases, so the damage is then not scaled by an
        // attribute.
        float factor = 1;
        switch (stat) {
            case DamageStat::Strength:
                factor = aS;
                break;
            case DamageStat::Dexterity:
                factor = aD;
                break;
            case DamageStat::Intelligence:
                factor = aI;
                break;
        }
        outDps = RoundDps(factor * p.damage * (fireRate / 60.0f));
    };
    // Both sets are computed, so the inactive one's numbers are available for comparison or a
    // later switch.
    compute(statsPackageWeapon_0, weaponDamageDependsOnStats_0, fireRate_0, attackStr_0, attackDxt_0,
            attackInt_0, dps_0);
    compute(statsPackageWeapon_1, weaponDamageDependsOnStats_1, fireRate_1, attackStr_1, attackDxt_1,
            attackInt_1, dps_1);
}

// Raises attributes to the requested values if the points allow it; it can't lower one, for which
// ResetAttributes exists. With all four starts at 10 and spInitial at 20, a request for strength
// 25 costs 15 and passes, and 31 costs 21 and is refused. A refusal changes no attribute beyond
// the raise to class start that RecalculateStats makes first.
bool EquipmentSet::SetStats(std::int32_t _str, std::int32_t _vit, std::int32_t _dex, std::int32_t _inl) {
    RecalculateStats();
    // The budget counts what the attributes will be: a request below the present value keeps it.
    const long long wanted = static_cast<long long>(std::max(_str, str)) + std::max(_vit, vit) +
                             std::max(_dex, dex) + std::max(_inl, inl);
    // Summed in 64 bits, as are the wanted values, so huge requests can't overflow into a small
    // total and slip under the budget.
    const long long initial = static_cast<long long>(strInitial) + vitInitial + dexInitial + intInitial;
    if (wanted - initial > spInitial) return false;
    str = std::max(str, _str);
    vit = std::max(vit, _vit);
    dex = std::max(dex, _dex);
    inl = std::max(inl, _inl);
    RecalculateStats();
    // Computes without a buff, so a caller with a running buff has to update the totals again with
    // it.
    UpdateStatsBonusesTotal(nullptr);
    return true;
}

// Going through zero lets RecalculateStats lift each attribute exactly to its class start, which
// returns the spent points: the bonus levels become 0 and sp equals spInitial.
void EquipmentSet::ResetAttributes() {
    str = vit = dex = inl = 0;
    RecalculateStats();
    UpdateStatsBonusesTotal(nullptr);
}

// Gives the raw stored number for a slot, an id or a colour alike. A slot outside the list gives
// -1.
std::int32_t EquipmentSet::GetItemId(ItemSlot _itemSlot) const {
    using S = ItemSlot;
    switch (_itemSlot) {
        case S::Body:
            return b;
        case S::Boots:
            return bt;
        case S::Cloak:
            return c;
        case S::Gloves:
            return g;
        case S::HeadCovering:
            return hc;
        case S::Legs:
            return l;
        case S::FacialHair:
            return fh;
        case S::Hair:
            return ha;
        case S::Head:
            return h;
        case S::WeaponPrimary0:
            return wp0;
        case S::WeaponSecondary0:
            return ws0;
        case S::WeaponPrimary1:
            return wp1;
        case S::WeaponSecondary1:
            return ws1;
        case S::Ability0:
            return s0;
        case S::Ability1:
            return s1;
        case S::Ability2:
            return s2;
        case S::SkinColor:
            return c_s;
        case S::EyesColor:
            return c_e;
        case S::HairColor:
            return c_h;
        case S::LipsColor:
            return c_l;
        case S::ScarsColor:
            return c_sc;
        case S::Metal1Color:
            return c_m0;
        // The second and third metal colours share one field, as do the second and third of
        // leather and cloth.
        case S::Metal2Color:
        case S::Metal3Color:
            return c_m1;
        case S::Leather1Color:
            return c_l0;
        case S::Leather2Color:
        case S::Leather3Color:
            return c_l1;
        case S::Cloth1Color:
            return c_c0;
        case S::Cloth2Color:
        case S::Cloth3Color:
            return c_c1;
        default:
            return -1;
    }
}

// Stores the number without checking its range or the content. Writing the third metal, leather or
// cloth colour also changes the second, because they share a field. An unlisted slot is ignored,
// and the item pointers and sums stay as they were until a forced Initialize.
void EquipmentSet::SetItemId(ItemSlot itemSlot, std::int32_t newItemId) {
    using S = ItemSlot;
    std::int32_t* field = nullptr;
    switch (itemSlot) {
        case S::Body:
            field = &b;
            break;
        case S::Boots:
            field = &bt;
            break;
        case S::Cloak:
            field = &c;
            break;
        case S::Gloves:
            field = &g;
            break;
        case S::HeadCovering:
            field = &hc;
            break;
        case S::Legs:
            field = &l;
            break;
        case S::FacialHair:
            field = &fh;
            break;
        case S::Hair:
            field = &ha;
            break;
        case S::Head:
            field = &h;
            break;
        case S::WeaponPrimary0:
            field = &wp0;
            break;
        case S::WeaponSecondary0:
            field = &ws0;
            break;
        case S::WeaponPrimary1:
            field = &wp1;
            break;
        case S::WeaponSecondary1:
            field = &ws1;
            break;
        case S::Ability0:
            field = &s0;
            break;
        case S::Ability1:
            field = &s1;
            break;
        case S::Ability2:
            field = &s2;
            break;
        case S::SkinColor:
            field = &c_s;
            break;
        case S::EyesColor:
            field = &c_e;
            break;
        case S::HairColor:
            field = &c_h;
            break;
        case S::LipsColor:
            field = &c_l;
            break;
        case S::ScarsColor:
            field = &c_sc;
            break;
        case S::Metal1Color:
            field = &c_m0;
            break;
        case S::Metal2Color:
        case S::Metal3Color:
            field = &c_m1;
            break;
        case S::Leather1Color:
            field = &c_l0;
            break;
        case S::Leather2Color:
        case S::Leather3Color:
            field = &c_l1;
            break;
        case S::Cloth1Color:
            field = &c_c0;
            break;
        case S::Cloth2Color:
        case S::Cloth3Color:
            field = &c_c1;
            break;
        default:
            break;
    }
    if (field) *field = newItemId;
}

// Starts from a default set and copies the listed fields one by one, so a new field has to be
// added here to be carried over. The id, the three abilities and the derived numbers are not in
// the list, and the copy needs its own Initialize.
EquipmentSet EquipmentSet::Clone() const {
    EquipmentSet copy;
    copy.unl = unl, copy.gr = gr, copy.cl = cl;
    copy.b = b, copy.bt = bt, copy.c = c, copy.g = g, copy.hc = hc, copy.l = l, copy.fh = fh, copy.ha = ha,
    copy.h = h;
    copy.wp0 = wp0, copy.ws0 = ws0, copy.wp1 = wp1, copy.ws1 = ws1;
    copy.c_s = c_s, copy.c_e = c_e, copy.c_h = c_h, copy.c_l = c_l, copy.c_sc = c_sc, copy.c_m0 = c_m0,
    copy.c_m1 = c_m1, copy.c_l0 = c_l0, copy.c_l1 = c_l1, copy.c_c0 = c_c0, copy.c_c1 = c_c1;
    copy.str = str, copy.vit = vit, copy.dex = dex, copy.inl = inl;
    return copy;
}

// Takes the listed fields from the other set, except that unl keeps the larger value: 2 here and 1
// there stays 2. The id and abilities of this set remain.
void EquipmentSet::CombineEquipmentSets(const EquipmentSet& o) {
    unl = std::max(unl, o.unl);
    gr = o.gr, cl = o.cl;
    b = o.b, bt = o.bt, c = o.c, g = o.g, hc = o.hc, l = o.l, fh = o.fh, ha = o.ha, h = o.h;
    c_s = o.c_s, c_e = o.c_e, c_h = o.c_h, c_l = o.c_l, c_sc = o.c_sc, c_m0 = o.c_m0, c_m1 = o.c_m1,
    c_l0 = o.c_l0, c_l1 = o.c_l1, c_c0 = o.c_c0, c_c1 = o.c_c1;
    wp0 = o.wp0, ws0 = o.ws0, wp1 = o.wp1, ws1 = o.ws1;
    str = o.str, vit = o.vit, dex = o.dex, inl = o.inl;
}

// Not const because it first refreshes the text fields from the live attributes; without that step
// the tables would write stale ones. Whatever out held before is replaced.
void EquipmentSet::WriteJson(Json& out) {
    CopyAttributesToText();
    out = Json::object();
    for (const IntField& f : kHead) out[f.key] = this->*f.member;
    // Written by hand because the table rows point at 32-bit integers and this field is a bool.
    out["gr"] = gr;
    for (const IntField& f : kBody) out[f.key] = this->*f.member;
}

std::string EquipmentSet::ToText() {
    Json j;
    WriteJson(j);
    // Without an indent argument dump gives compact text on a single line.
    return j.dump();
}

// Reads over a copy of base, or over defaults, so a partial object changes just the keys it has.
// Bad fields are reported and skipped, and a set is returned in each case.
EquipmentSet EquipmentSet::FromJson(const Json& in, std::vector<std::string>* problems,
                                    const EquipmentSet* base) {
    EquipmentSet set = base ? *base : EquipmentSet();
    // Needed because the live attributes are overwritten from the text fields at the end. With a
    // base strength of 14 and no 'strj' in the input, strj becomes 14 here and str comes back as
    // 14.
    set.CopyAttributesToText();
    if (!in.is_object()) {
        Problem(problems, "a set is not a JSON object");
        return set;
    }
    for (const IntField& f : kHead) ReadInt(in, f, set, problems);
    if (auto it = in.find("gr"); it != in.end()) {
        if (it->is_boolean()) {
            set.gr = it->get<bool>();
        } else {
            Problem(problems,
                    std::string("'gr' is not true or false; left at ") + (set.gr ? "true" : "false"));
        }
    }
    for (const IntField& f : kBody) ReadInt(in, f, set, problems);
    // The values are taken as read; the class start minimum and the recount of sp follow when
    // Initialize runs.
    set.CopyAttributesFromText();
    return set;
}

// Stricter than FromJson about the whole: text that doesn't parse or isn't an object gives no set
// at all, even when a base was passed. Once it is an object, single bad fields no longer cause a
// failure.
std::optional<EquipmentSet> EquipmentSet::FromText(std::string_view text, std::vector<std::string>* problems,
                                                   const EquipmentSet* base) {
    auto j = ProgressText::Parse(text, ProgressText::kMaxSetTextBytes);
    if (!j || !j->is_object()) {
        Problem(problems, "not a JSON object");
        return std::nullopt;
    }
    return FromJson(*j, problems, base);
}

}  // namespace VDR

/*
 * Rolls a complete loadout for a class and level, and builds a plain starting character from class
 * defaults. GenerateRandomSet fixes a level window, then rolls attributes, worn items, colours,
 * weapons and skills in turn. The item helpers filter a table into candidate lists held as members
 * and draw from those lists. Weapon and skill picks come back through member fields, which are
 * copied into the scratch set straight after each pick. Changing the order or number of draws
 * changes the set that a given random state yields.
 */
#include "game/progress/EquipmentSetGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/core/CollectionUtils.h"
#include "game/core/ColorUtils.h"
#include "game/core/Session.h"
#include "game/core/Singleton.h"
#include "game/data/ClassesDataContainer.h"
#include "game/data/GameDataContainer.h"
#include "game/data/ItemDataWeapon.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/progress/ColorGenerator.h"
#include "platform/engine/Fields.h"
#include "platform/engine/math/Random.h"

namespace VDR {
namespace {
const ItemDataWeapon* AsWeapon(const ItemData* item) {
    // A null item gives null, as does an item of another kind, so callers need to test only the
    // result.
    return dynamic_cast<const ItemDataWeapon*>(item);
}
bool InWindow(const ItemData& item, std::int32_t minLevel, std::int32_t maxLevel) {
    // An item marked notUnlockable is kept out whatever its level requirement.
    return !item.notUnlockable && item.levelRequirement <= maxLevel && item.levelRequirement >= minLevel;
}
// Availability is read through the registry's checked lookup: beyond an array is not available.
bool AvailableAt(const ItemData& item, std::int32_t classId, std::int32_t index) {
    // An item open to all skips the lookup and so passes for every class and index. For weapons
    // the index is the slot: 0 and 1 are the first set's primary and secondary, 2 and 3 the second
    // set's. Other item types use index 0.
    return item.availableForAll || ItemsStatsContainer::IsAvailable(item, classId, index);
}
}  // namespace

EquipmentSetGenerator* EquipmentSetGenerator::GetInstance() {
    return GameDataContainer::Find(KeptInstance<EquipmentSetGenerator>());
}

void EquipmentSetGenerator::Awake() {
    KeptInstance<EquipmentSetGenerator>() = this;
    // GenerateRandomSet does not write id or unl, so those fields keep what they get here, or what
    // a caller later puts in them.
    scratchSet = EquipmentSet();
}

void EquipmentSetGenerator::GetItemLevelWindow(std::int32_t level, std::int32_t& minLevel,
                                               std::int32_t& maxLevel) {
    int below = 0;
    switch (Session::Difficulty()) {
        case 0:
            below = 2;
            break;
        case 1:
            below = 1;
            break;
        default:
            below = 0;
            break;
    }
    // At level 20 the window is 8 to 18 on difficulty 0, 9 to 19 on difficulty 1 and 10 to 20
    // otherwise. Both ends stop at 0: level 5 on difficulty 0 gives 0 to 3.
    minLevel = std::max(0, level - 10 - below);
    maxLevel = std::max(0, level - below);
}

EquipmentSet& EquipmentSetGenerator::GenerateRandomSet(std::int32_t classId, std::int32_t level) {
    std::int32_t minLevel = 0, maxLevel = 0;
    GetItemLevelWindow(level, minLevel, maxLevel);
    EquipmentSet& set = scratchSet;
    set.gr = engine::Random::Range(0, 2) == 0;
    set.cl = classId;
    const EquipmentSetGeneratorRecord record = RollAttributePoints(classId, level);
    set.str = record.strengthPoints;
    set.vit = record.vitalityPoints;
    set.dex = record.dexterityPoints;
    set.inl = record.intelligencePoints;
    // The order must follow the ItemType numbering, because type 1 is written through the first
    // pointer and type 9 through the last. A reordered list would put ids into the wrong fields.
    std::int32_t* worn[] = {&set.b, &set.bt, &set.c, &set.g, &set.hc, &set.l, &set.fh, &set.ha, &set.h};
    for (int type = 1; type <= 9; ++type)
        *worn[type - 1] = PickRandomItemId(classId, static_cast<ItemType>(type), minLevel, maxLevel);
    // The row order is also the draw order. The colour generator knows types 20, 24, 27 and 30 as
    // well, but a set gets no roll for them here.
    const std::pair<int, std::int32_t*> colours[] = {
        {16, &set.c_s},  {17, &set.c_e},  {18, &set.c_h},  {21, &set.c_sc}, {22, &set.c_m0},
        {23, &set.c_m1}, {25, &set.c_l0}, {26, &set.c_l1}, {28, &set.c_c0}, {29, &set.c_c1}};
    for (const auto& [type, field] : colours)
        *field = ColorUtils::ColorToPackedRgb(ColorGenerator::GetRandomColor(type));
    // This must run before the four copies below, which would otherwise take the weapons of the
    // previous call.
    PickWeapons(classId, minLevel, maxLevel);
    set.wp0 = primaryWeaponId0;
    set.ws0 = secondaryWeaponId0;
    set.wp1 = primaryWeaponId1;
    set.ws1 = secondaryWeaponId1;
    // Skills are given only the upper end of the window, so abilities with a low requirement
    // remain possible at high levels.
    PickSkills(classId, maxLevel);
    set.s0 = skillId0;
    set.s1 = skillId1;
    set.s2 = skillId2;
    return set;
}

EquipmentSetGeneratorRecord EquipmentSetGenerator::RollAttributePoints(std::int32_t classId,
                                                                       std::int32_t level) {
    const ClassData* cls = ClassesDataContainer::GetClassData(classId);
    const std::array<std::int32_t, 4> starts = {
        cls->StrengthPointsClassStart(), cls->VitalityPointsClassStart(), cls->DexterityPointsClassStart(),
        cls->IntelligencePointsClassStart()};
    const float total = static_cast<float>(starts[0]) + static_cast<float>(starts[1]) +
                        static_cast<float>(starts[2]) + static_cast<float>(starts[3]);
    // Leaves before any draw, so a class without start points uses up no random numbers here.
    if (total < 1) return EquipmentSetGeneratorRecord{};
    std::array<float, 4> draws{};
    // The draws are made here, in the order strength, vitality, dexterity, intelligence, so that
    // the sharing itself holds no randomness and gives the same result for the same input.
    for (float& r : draws) r = engine::Random::Range(0.0f, 0.15f);
    return ShareAttributePoints(starts, draws, level);
}

EquipmentSetGeneratorRecord EquipmentSetGenerator::ShareAttributePoints(
    const std::array<std::int32_t, 4>& starts, const std::array<float, 4>& draws, std::int32_t level) {
    EquipmentSetGeneratorRecord record;
    const float sStr = static_cast<float>(starts[0]), sVit = static_cast<float>(starts[1]),
                sDex = static_cast<float>(starts[2]), sInt = static_cast<float>(starts[3]);
    const float total = sStr + sVit + sDex + sInt;
    // This function can be called directly, so it has its own guard: with all starts at 0 the
    // weights would sum to 0 and the division below would fail.
    if (total < 1) return record;
    // Four starts of 10 make a total of 40; draws of 0.1, 0, 0 and 0 give weights 14, 10, 10 and
    // 10, and W is 44.
    const float wStr = sStr + total * draws[0], wVit = sVit + total * draws[1],
                wDex = sDex + total * draws[2], wInt = sInt + total * draws[3];
    const float W = wStr + wVit + wDex + wInt;
    // Levels beyond any the game has would only overflow the points; 255 caps every attribute anyway.
    const float points = static_cast<float>(3 * std::clamp(level, 0, 1000));
    auto value = [&](std::int32_t start, float w) {
        // Each share is rounded down by itself and the remainder is not handed out. With those
        // weights, level 10 has 30 points: strength gets 9 (from 9.5) and the others 6 each (from
        // 6.8), so 27 are given and strength ends at 19.
        const auto share = static_cast<std::int32_t>(std::floor(w / W * points));
        return std::min(start + share, 255);
    };
    record.strengthPoints = value(starts[0], wStr);
    record.vitalityPoints = value(starts[1], wVit);
    record.dexterityPoints = value(starts[2], wDex);
    record.intelligencePoints = value(starts[3], wInt);
    return record;
}

std::int32_t EquipmentSetGenerator::PickRandomItemId(std::int32_t classId, ItemType itemType,
                                                     std::int32_t minLevel, std::int32_t maxLevel) {
    currentItems = &ItemsStatsContainer::GetItemsOfType(itemType);
    candidateIds.clear();
    for (const ItemData* item : *currentItems) {
        currentItem = item;
        if (item && InWindow(*item, minLevel, maxLevel) && AvailableAt(*item, classId, 0))
            candidateIds.push_back(item->itemId);
    }
    // With nothing to choose from, the id is 0 and no random number is used.
    if (candidateIds.empty()) return 0;
    return candidateIds[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidateIds.size())))];
}

// Works on candidateItems, so PickWeapons must have filled that list for the same class first.
const ItemDataWeapon* EquipmentSetGenerator::PickWeaponForSlot(std::int32_t classId,
                                                               std::int32_t weaponSlot) {
    slotCandidates.clear();
    for (const ItemData* item : candidateItems)
        if (AvailableAt(*item, classId, weaponSlot)) slotCandidates.push_back(item);
    // Null without a draw sends WeaponOrFallback on to its next choice.
    if (slotCandidates.empty()) return nullptr;
    return AsWeapon(slotCandidates[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(slotCandidates.size())))]);
}

const ItemDataWeapon* EquipmentSetGenerator::WeaponOrFallback(std::int32_t classId, std::int32_t weaponSlot,
                                                              const ItemData* classDefault) {
    if (const ItemDataWeapon* w = PickWeaponForSlot(classId, weaponSlot)) return w;
    // The default is taken as it stands, with no check of level window or slot.
    if (const ItemDataWeapon* w = AsWeapon(classDefault)) return w;
    // Neither a candidate nor a default: the first weapon the class may carry in the slot, else in
    // any slot; no draw, so the order of draws stays the same.
    const auto& weapons = ItemsStatsContainer::GetItemsOfType(ItemType::Weapon);
    // The whole table is searched for the exact slot before the second pass accepts a weapon meant
    // for another one. The level window is not applied in either pass, so the weapon found may lie
    // outside it.
    for (int pass = 0; pass < 2; ++pass)
        for (const ItemData* item : weapons) {
            const ItemDataWeapon* w = AsWeapon(item);
            if (!w || w->notUnlockable) continue;
            if (pass == 0 ? AvailableAt(*w, classId, weaponSlot)
                          : (AvailableAt(*w, classId, 0) || AvailableAt(*w, classId, 1) ||
                             AvailableAt(*w, classId, 2) || AvailableAt(*w, classId, 3)))
                return w;
        }
    return nullptr;
}

// Filters the weapon table once for all four slots, then fills them in the order primary 0,
// secondary 0, primary 1, secondary 1. Each secondary depends on the primary chosen just before
// it.
void EquipmentSetGenerator::PickWeapons(std::int32_t classId, std::int32_t minLevel, std::int32_t maxLevel) {
    currentItems = &ItemsStatsContainer::GetItemsOfType(ItemType::Weapon);
    candidateItems.clear();
    for (const ItemData* item : *currentItems) {
        currentItem = item;
        if (!item || !InWindow(*item, minLevel, maxLevel)) continue;
        // Fitting any one slot is enough here; PickWeaponForSlot checks the exact slot later.
        if (AvailableAt(*item, classId, 0) || AvailableAt(*item, classId, 1) ||
            AvailableAt(*item, classId, 2) || AvailableAt(*item, classId, 3))
            candidateItems.push_back(item);
    }
    const ClassData* cls = ClassesDataContainer::GetClassData(classId);
    // No weapon at all counts as unarmed: id 0, not two-handed.
    auto idOf = [](const ItemDataWeapon* w) { return w ? w->itemId : 0; };
    auto twoHanded = [classId](const ItemDataWeapon* w) { return w && w->IsTwoHandedForClass(classId); };

    currentWeapon = WeaponOrFallback(classId, 0, cls->DefaultWeapon_p0());
    primaryWeaponId0 = idOf(currentWeapon);
    // Cleared first because the field still holds the last call's result, which would otherwise
    // stay beside a two-handed primary.
    secondaryWeaponId0 = 0;
    if (!twoHanded(currentWeapon)) {
        currentWeapon = WeaponOrFallback(classId, 1, cls->DefaultWeapon_s0());
        secondaryWeaponId0 = idOf(currentWeapon);
    }
    currentWeapon = WeaponOrFallback(classId, 2, cls->DefaultWeapon_p1());
    primaryWeaponId1 = idOf(currentWeapon);
    secondaryWeaponId1 = 0;
    if (!twoHanded(currentWeapon)) {
        if (cls->SyncSecondaryWeaponsBetweenSlots()) {
            // Copies the first set's secondary without a draw, so that one must be settled by now.
            // If the first primary was two-handed, the copied id is 0.
            secondaryWeaponId1 = secondaryWeaponId0;
        } else {
            currentWeapon = WeaponOrFallback(classId, 3, cls->DefaultWeapon_s1());
            secondaryWeaponId1 = idOf(currentWeapon);
        }
    }
}

void EquipmentSetGenerator::PickSkills(std::int32_t classId, std::int32_t maxLevel) {
    currentItems = &ItemsStatsContainer::GetItemsOfType(ItemType::Ability);
    candidateItems.clear();
    for (const ItemData* item : *currentItems) {
        currentItem = item;
        // InWindow is not used because abilities have no lower level limit.
        if (item && !item->notUnlockable && item->levelRequirement <= maxLevel &&
            AvailableAt(*item, classId, 0))
            candidateItems.push_back(item);
    }
    // An empty skill slot is -1, unlike weapons and worn items, where 0 stands for no pick.
    skillId0 = skillId1 = skillId2 = -1;
    // Taking the front of a shuffled list gives up to three different entries without drawing
    // again. Lists of none or one skip the shuffle.
    if (candidateItems.size() >= 2) CollectionUtils::Shuffle(candidateItems);
    if (candidateItems.size() >= 1) skillId0 = candidateItems[0]->itemId;
    if (candidateItems.size() >= 2) skillId1 = candidateItems[1]->itemId;
    if (candidateItems.size() >= 3) skillId2 = candidateItems[2]->itemId;
}

// Makes no random draws and leaves the scratch set alone. Fields not written here, such as the
// attributes and the other two skills, keep the values of a new set.
EquipmentSet EquipmentSetGenerator::CreateDefaultSet(std::int32_t setIndex, std::int32_t unlockState) {
    EquipmentSet set;
    set.id = setIndex;
    set.gr = true;
    set.cl = 0;
    set.unl = unlockState;
    set.ha = 0;
    set.b = 1;
    set.l = 1;
    // The class index must match the cl written above, since skill and weapons are taken from this
    // record.
    const ClassData* cls = ClassesDataContainer::GetClassData(0);
    // A class without a default skill starts with none.
    set.s0 = cls->DefaultSkill_0() ? cls->DefaultSkill_0()->itemId : -1;
    // A missing default gives 0, the same id PickWeapons uses for unarmed.
    auto idOr0 = [](const ItemData* item) { return item ? item->itemId : 0; };
    set.wp0 = idOr0(cls->DefaultWeapon_p0());
    set.ws0 = idOr0(cls->DefaultWeapon_s0());
    set.wp1 = idOr0(cls->DefaultWeapon_p1());
    set.ws1 = idOr0(cls->DefaultWeapon_s1());
    return set;
}

VDR_COMPONENT(EquipmentSetGenerator);

}  // namespace VDR

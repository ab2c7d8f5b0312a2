/*
 * Keeps one class's settings as public fields, which the data loader fills from JSON, and gives
 * the rest of the game const accessors to read them. Pointers to the default ability and weapons
 * are filled in a later pass than the plain values, and the records they point to are owned by the
 * game database.
 */
#pragma once
// A character class: starting points, default equipment and ability, skill tree, badge, how bots
// of the class fight and what its actions cost in stamina.
#include <cstdint>
#include <string>

#include "game/data/GameData.h"
#include "game/data/ItemData.h"
#include "platform/engine/math/Color.h"

namespace VDR {

class ClassData : public GameData {
public:
    // Held by name, not by pointer. The loader reports a non-empty name that matches no loaded
    // tree.
    std::string skillTree;  // the skill-tree template
    std::string badgeSprite;
    engine::Color badgeColor{0, 0, 0, 0};
    std::int32_t actorAiType = 2;
    bool consumesAmmo = true;
    // Required: the loader reports a class whose ability id is absent or -1. It stays null until
    // the loader's resolving pass.
    const ItemDataAbility* defaultSkill_0 = nullptr;
    // Each of the four weapons is optional. An absent id or -1 leaves the pointer null, so callers
    // must test it.
    const ItemData* defaultWeapon_p0 = nullptr;
    const ItemData* defaultWeapon_s0 = nullptr;
    const ItemData* defaultWeapon_p1 = nullptr;
    const ItemData* defaultWeapon_s1 = nullptr;
    bool syncSecondaryWeaponsBetweenSlots = false;
    std::int32_t startStr = 0;
    std::int32_t startVit = 0;
    std::int32_t startDex = 0;
    std::int32_t startInt = 0;
    std::int32_t actionsStaminaPriceCoeffGroup = 0;
    // The three chances are read and range-checked one by one. Their defaults add up to 0.99, not
    // to 1.
    float evadeRollChance = 0.33f;
    float evadeParryChance = 0.33f;
    float evadeMoveChance = 0.33f;
    // The loader refuses a class that leaves this empty.
    std::string classInfo;  // the class's key for scrambling its stored experience

    const std::string& SkillTree() const { return skillTree; }
    const std::string& BadgeSprite() const { return badgeSprite; }
    engine::Color BadgeColor() const { return badgeColor; }
    std::int32_t ActorAiType() const { return actorAiType; }
    bool ConsumesAmmo() const { return consumesAmmo; }
    const ItemDataAbility* DefaultSkill_0() const { return defaultSkill_0; }
    const ItemData* DefaultWeapon_p0() const { return defaultWeapon_p0; }
    const ItemData* DefaultWeapon_s0() const { return defaultWeapon_s0; }
    const ItemData* DefaultWeapon_p1() const { return defaultWeapon_p1; }
    const ItemData* DefaultWeapon_s1() const { return defaultWeapon_s1; }
    bool SyncSecondaryWeaponsBetweenSlots() const { return syncSecondaryWeaponsBetweenSlots; }
    std::int32_t StrengthPointsClassStart() const { return startStr; }
    std::int32_t VitalityPointsClassStart() const { return startVit; }
    std::int32_t DexterityPointsClassStart() const { return startDex; }
    std::int32_t IntelligencePointsClassStart() const { return startInt; }
    std::int32_t ActionsStaminaPriceCoeffGroup() const { return actionsStaminaPriceCoeffGroup; }
    float EvadeRollChance() const { return evadeRollChance; }
    float EvadeParryChance() const { return evadeParryChance; }
    float EvadeMoveChance() const { return evadeMoveChance; }
    const std::string& ClassInfo() const { return classInfo; }

    // 0 archer, 1 melee, 2 rogue, anything else wizard (the GameConstants multipliers).
    float ActionsStaminaPriceMultiplier() const;
};

}  // namespace VDR

#pragma once
// Armory items: weapons, look and armour pieces, abilities and consumables. Shared design data;
// apart from a consumable's held amount nothing changes them while the game runs.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/core/GameEnums.h"
#include "game/data/ActorEffectActivator.h"
#include "platform/engine/math/Color.h"

namespace VDR {

// Element s: the class may use the item at weapon index s (weapons) or at all (element 0, others).
struct SlotAvailability {
    std::vector<bool> availabilityBySlot;
};

class ItemData {
public:
    virtual ~ItemData() = default;

    ItemType itemType = ItemType::None;
    std::int32_t itemId = 0;
    bool unlockByDefault = false;
    bool notUnlockable = false;
    std::string itemName;
    std::string itemLocalisationKey;
    std::int32_t levelRequirement = 0;
    std::int32_t price = 0;
    std::int32_t strengthBonus = 0;
    std::int32_t vitalityBonus = 0;
    std::int32_t dexterityBonus = 0;
    std::int32_t intelligenceBonus = 0;
    std::int32_t damage = 0;
    float attackSpeed = 0;  // uses per minute; 0 or less sets no rate
    std::int32_t defencePhysical = 0;
    std::int32_t defenceArcane = 0;
    std::int32_t defenceFire = 0;
    std::int32_t defenceFrost = 0;
    std::int32_t defenceNature = 0;
    std::int32_t defenceHoly = 0;
    std::int32_t defenceShadow = 0;
    float weight = 0;
    WeightType weightType{};
    float manaPrice = 0;
    float staminaPrice = 0;
    std::string sprite;
    bool availableForAll = false;
    std::vector<SlotAvailability> itemAvailability;  // element c: class id c

    // No text without a key or when the key is not in the tables; nothing is cached.
    std::optional<std::string> TranslatedName() const;
    std::optional<std::string> TranslatedDescription() const;
    std::int32_t LevelRequirementSafe() const { return levelRequirement; }
    std::int32_t PriceBase() const { return price; }
    // price x the remote price coefficient, halves to even. The coefficient is held to 0.1..10 so
    // a bad remote value never makes items free or negative-priced.
    std::int32_t PriceFinal() const;

    static constexpr float kMinPriceCoefficient = 0.1f;
    static constexpr float kMaxPriceCoefficient = 10.0f;
};

// Every record of the look and armour types is one of these or a subclass.
class ItemDataArmor : public ItemData {
public:
    std::string smrMale;
    std::string smrFemale;
};

class ItemDataArmorBody : public ItemDataArmor {
public:
    float heavyWeaponContactPointVerticalOffset = 0;
};

class ItemDataArmorHelmet : public ItemDataArmor {
public:
    HeadCoveringType headCoveringType{};
};

class ItemDataAbility : public ItemData {
public:
    std::int32_t abilityType = 0;  // the ability family, 0 to 10
    std::string template_;         // "template" in data: the ability object
    bool infiniteAmaunt = false;
    // The player's held amount of a consumable, written by the consumables catalogue.
    mutable std::int32_t amaunt = 0;
    std::string amauntKey;
    std::vector<ActorEffectActivator> actorEffectActivators;
    std::vector<ActorEffectActivator> actorEffectActivatorsSelf;
    std::int32_t skillTreeSortCoeff = 0;
    std::vector<const ItemDataAbility*> dependencies;
};

class ItemDataAbilityMelee : public ItemDataAbility {
public:
    std::vector<std::string> meleeAnimationEventsData;  // each an animation event's JSON text
};

class ItemDataAbilityPotion : public ItemDataAbility {
public:
    engine::Color bottleColor;
    std::string bottleTemplate;
};

// A data-asset type with no fields.
class ItemDataGSManager {};

}  // namespace VDR

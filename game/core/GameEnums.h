#pragma once
// The shared enumerations. Their numbers are data: design records, saved texts and network
// messages carry them as plain 32-bit integers, so a value outside a range passes through unchanged
// and simply matches no name. Enumerations used by one subsystem only join as it is built.
#include <cstdint>

namespace VDR {

struct GameEnums {
    enum class ItemType : std::int32_t {
        None = 0,
        Body = 1,
        Boots = 2,
        Cloak = 3,
        Gloves = 4,
        HeadCovering = 5,
        Legs = 6,
        FacialHair = 7,
        Hair = 8,
        Head = 9,
        Reserved10 = 10,
        Reserved11 = 11,
        Reserved12 = 12,
        Weapon = 13,
        Ability = 14,
        Consumable = 15,
        SkinColor = 16,
        EyesColor = 17,
        HairColor = 18,
        ScleraColor = 19,
        LipsColor = 20,
        ScarsColor = 21,
        Metal1Color = 22,
        Metal2Color = 23,
        Metal3Color = 24,
        Leather1Color = 25,
        Leather2Color = 26,
        Leather3Color = 27,
        Cloth1Color = 28,
        Cloth2Color = 29,
        Cloth3Color = 30,
    };

    // Place of an item or colour in a saved character. Equal to ItemType up to 12 only.
    enum class ItemSlot : std::int32_t {
        None = 0,
        Body = 1,
        Boots = 2,
        Cloak = 3,
        Gloves = 4,
        HeadCovering = 5,
        Legs = 6,
        FacialHair = 7,
        Hair = 8,
        Head = 9,
        Reserved10 = 10,
        Reserved11 = 11,
        Reserved12 = 12,
        WeaponPrimary0 = 13,
        WeaponSecondary0 = 14,
        WeaponPrimary1 = 15,
        WeaponSecondary1 = 16,
        Ability0 = 17,
        Ability1 = 18,
        Ability2 = 19,
        Consumable = 20,
        SkinColor = 21,
        EyesColor = 22,
        HairColor = 23,
        ScleraColor = 24,
        LipsColor = 25,
        ScarsColor = 26,
        Metal1Color = 27,
        Metal2Color = 28,
        Metal3Color = 29,
        Leather1Color = 30,
        Leather2Color = 31,
        Leather3Color = 32,
        Cloth1Color = 33,
        Cloth2Color = 34,
        Cloth3Color = 35,
    };

    enum class StatBonusKind : std::int32_t {
        Health = 0,
        Stamina = 1,
        Mana = 2,
        Weight = 3,
        Strength = 4,
        Dexterity = 5,
        Intelligence = 6,
    };

    enum class DamageStat : std::int32_t { Strength = 0, Dexterity = 1, Intelligence = 2 };

    enum class ActorType : std::int32_t {
        Default = 0,
        Player = 1,
        Minion = 2,
        Boss = 3,
        King = 4,
        Type5 = 5,
        Type6 = 6,
        Type7 = 7,
        Type8 = 8,
    };

    enum class NpcRole : std::int32_t { None = 0, Role1 = 1, Regular = 2, Escort = 3, Boss = 4, King = 5 };

    enum class AiDuty : std::int32_t { Duty0 = 0, Duty1 = 1, GuardPoint = 2, GuardLeader = 3 };

    // Values 1 to 4 are named by the character customizer.
    enum class HeadCoveringType : std::int32_t { Default = 0 };

    // Values 0 to 2; nothing reads them.
    enum class WeightType : std::int32_t {};

    enum class MaxScoreType : std::int32_t { Fixed = 0, PerPlayer = 1 };

    // Values 0 to 4, given their meaning by the spawn-point manager.
    enum class SpawnPointRule : std::int32_t {};

    // Values 0 to 9 name grounds in design data; 10 is no surface.
    enum class SurfaceType : std::int32_t { None = 10 };

    enum class CloudDataKind : std::int32_t {
        All = 0,
        Unlocks = 1,
        ClassLevels = 2,
        Wallet = 3,
        EquipmentSets = 4
    };

    // Shape of an area bullet's query; any value but 0 is the capsule.
    enum class OverlapType : std::int32_t { Sphere = 0, Capsule = 1 };
    // Knock-back of a crawler's hit; any value past 1 is straight up.
    enum class StopForceDirectionType : std::int32_t { TowardTarget = 0, SurfaceNormal = 1, Up = 2 };
};

using ItemType = GameEnums::ItemType;
using ItemSlot = GameEnums::ItemSlot;
using StatBonusKind = GameEnums::StatBonusKind;
using DamageStat = GameEnums::DamageStat;
using ActorType = GameEnums::ActorType;
using NpcRole = GameEnums::NpcRole;
using AiDuty = GameEnums::AiDuty;
using HeadCoveringType = GameEnums::HeadCoveringType;
using WeightType = GameEnums::WeightType;
using MaxScoreType = GameEnums::MaxScoreType;
using SpawnPointRule = GameEnums::SpawnPointRule;
using SurfaceType = GameEnums::SurfaceType;
using CloudDataKind = GameEnums::CloudDataKind;

}  // namespace VDR

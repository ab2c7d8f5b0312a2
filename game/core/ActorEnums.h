#pragma once
// The small enumerations of the actor core that bullets, effects, weapons, the HUD and the scene's
// damage visuals share; plain numbers, so they sit below every layer that reads them. Their
// numbers travel in design data and network messages.
#include <cstdint>

namespace VDR {

// The kind of damage a hit carries; heals are shown as Healing whatever kind the caller gave.
enum class DamageType : std::int32_t {
    Physical = 0,
    Arcane = 1,
    Fire = 2,
    Frost = 3,
    Nature = 4,
    Holy = 5,
    Shadow = 6,
    Healing = 7,
};
inline constexpr int kDamageTypeCount = 8;

// The answer of a hit volume to a hit. NoReceiver is the bullets' own (nothing took the hit).
enum class HitResult : std::int32_t {
    Damaged = 0,
    Friendly = 1,
    NoReceiver = 2,
    Blocked = 3,
    Ignored = 4,
};

// Npc, or Player: a character built from an equipment set (players and bots).
enum class ActorArchetype : std::int32_t { Npc = 0, Player = 1 };

// The moves a character pays stamina for.
enum class SpecialMove : std::int32_t { Roll = 0, Jump = 1, Sprint = 2 };

}  // namespace VDR

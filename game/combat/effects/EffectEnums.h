#pragma once
// The enumerations of the actor effects. Their numbers are design data (effect records) and travel
// as plain 32-bit integers; a value outside a range matches no name.
#include <cstdint>

namespace VDR {

// Whether and how an effect ticks: never, every 0.1 s, or every updateCooldown seconds.
enum class EffectUpdateType : std::int32_t { None = 0, Continuous = 1, Periodic = 2 };

// The category that effect removal matches.
enum class EffectType : std::int32_t { Positive = 0, Negative = 1 };

// Whether the effect's time drives its actor visual (restart at activation, stop at the end).
enum class VfxMode : std::int32_t { SelfTimed = 0, EffectTimed = 1 };

// Where an actor visual is spawned and attached.
enum class VfxAttachTarget : std::int32_t { None = 0, Actor = 1, SecondaryReceiver = 2, MainReceiver = 3 };

// The ability phase at which an ability applies an activator to its own actor.
enum class EffectActivationType : std::int32_t { OnAction = 0, OnStart = 1 };

}  // namespace VDR

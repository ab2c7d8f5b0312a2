#pragma once
// One of every remote call an actor's network agent takes, well formed, as a client that controls
// nothing would send them: the in-process and the multi-process forgery tests send the same set.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/wire/Value.h"

namespace nettest {

// `itemId` is the ability named by the ability calls and the projectile spawn.
inline std::vector<std::pair<std::string, net::ValueArray>> ForgedActorCalls(std::int16_t itemId) {
    const net::ValueMap table{{net::Value(itemId), net::Value(std::uint8_t(9))}};
    return {
        {"ShootAnimRPC", {std::int32_t(11)}},
        {"MovementRPC", {std::int32_t(1)}},
        {"AbilityRPC", {std::int32_t(itemId)}},
        {"AbilitiesAmmoRPC", {table}},
        {"AbilitiesCooldownRPC", {table}},
        {"WeaponsSetRPC", {net::ValueMap{{net::Value(std::uint8_t(0)), net::Value(std::uint8_t(1))}}}},
        {"EffectRPC",
         {std::int32_t(1), std::int32_t(1), std::uint8_t(3), std::int16_t(10), std::int16_t(10),
          std::int16_t(10), std::int16_t(10)}},
        {"TempLevelBonusRPC", {std::uint8_t(5)}},
        {"ProjSpawnRPC",
         {true, itemId, std::int32_t(-1), std::int16_t(50), std::int16_t(0), std::int16_t(0), std::int16_t(0),
          std::int16_t(0), std::int16_t(0)}},
        {"ProjSpawnLightRPC", {false, std::int16_t(11)}},
        {"DeathAfterGameOverRPC", {}},
        {"ActorDeathRPC", {std::int32_t(3)}},
    };
}

}  // namespace nettest

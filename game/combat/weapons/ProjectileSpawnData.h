#pragma once
// The fourteen-element creation data of every networked projectile: who fired it, with what, how
// hard it hits and how it flies. Every writer and the bullet network agent's reader use this one
// codec, so the element types (byte, int16, int32) never drift apart.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/net/wire/Value.h"

namespace VDR {

struct ProjectileSpawnData {
    static constexpr size_t kSize = 14;
    static constexpr std::uint8_t kSourceWeapon = 13;
    static constexpr std::uint8_t kSourceAbility = 14;

    std::uint8_t sourceItemType = kSourceWeapon;  // 0
    std::int32_t weaponTypeId = 0;                // 1, byte
    std::int32_t weaponId = 0;                    // 2, int16
    std::int32_t ownerActorId = 0;                // 3
    std::int32_t ownerPlayerId = 0;               // 4
    std::int32_t ownerTeamId = 0;                 // 5
    float damage = 0;                             // 6, int16 whole points
    std::int32_t ballisticsId = 0;                // 7, byte
    float stopForce = 0;                          // 8, int16 tenths
    float range = 0;                              // 9, int16 tenths
    std::int32_t targetActorId = -1;              // 10
    std::int32_t damageType = 0;                  // 11, byte
    std::int32_t ownerLevel = 0;                  // 12, byte
    float launchParameter = 0;                    // 13, int16 hundredths

    // Every element saturates to its type (damage 40000 is 32767, never a wrapped negative
    // heal); NaN writes 0. Fractions drop toward zero after scaling.
    net::ValueArray Write() const;

    // The array as the reader sees it: exactly 14 elements of the table's types, else none with
    // `error` naming the first wrong element. Scaled elements come back divided.
    static std::optional<ProjectileSpawnData> Read(const net::ValueArray& data, std::string* error = nullptr);

    static std::uint8_t SaturateByte(double v);
    static std::int16_t SaturateInt16(double v);
};

}  // namespace VDR

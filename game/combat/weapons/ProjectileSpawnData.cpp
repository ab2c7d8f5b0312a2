/*
 * Packs a projectile's spawn data into an array of 14 typed network values and unpacks it again.
 * Position is the only key: the order in Write, the type table in Read and the indexes read after
 * it must change together. Fractional fields travel as scaled 16-bit integers, and Read refuses an
 * array of the wrong size, types or source before returning any data.
 */
#include "game/combat/weapons/ProjectileSpawnData.h"

#include "game/core/BitPacking.h"

namespace VDR {

std::uint8_t ProjectileSpawnData::SaturateByte(double v) {
    return BitPacking::Saturate<std::uint8_t>(v);
}
std::int16_t ProjectileSpawnData::SaturateInt16(double v) {
    return BitPacking::Saturate<std::int16_t>(v);
}

net::ValueArray ProjectileSpawnData::Write() const {
    net::ValueArray a;
    a.reserve(kSize);
    a.emplace_back(sourceItemType);
    a.emplace_back(SaturateByte(weaponTypeId));
    a.emplace_back(SaturateInt16(weaponId));
    a.emplace_back(ownerActorId);
    a.emplace_back(ownerPlayerId);
    a.emplace_back(ownerTeamId);
    a.emplace_back(SaturateInt16(damage));
    a.emplace_back(SaturateByte(ballisticsId));
    // Scale in double so 2.55 x 10 stays 25.5 (and drops to 25), as the float value reads.
    a.emplace_back(SaturateInt16(static_cast<double>(stopForce) * 10.0));
    // Carried in tenths: 12.5 travels as 125 and reads back as 12.5. The largest range an Int16
    // can carry this way is 3276.7.
    a.emplace_back(SaturateInt16(static_cast<double>(range) * 10.0));
    a.emplace_back(targetActorId);
    a.emplace_back(SaturateByte(damageType));
    a.emplace_back(SaturateByte(ownerLevel));
    // Carried in hundredths, finer than the two fields above but with a smaller reach: 1.25
    // travels as 125, and the limit is 327.67.
    a.emplace_back(SaturateInt16(static_cast<double>(launchParameter) * 100.0));
    return a;
}

std::optional<ProjectileSpawnData> ProjectileSpawnData::Read(const net::ValueArray& a, std::string* error) {
    // The message is written only if the caller passed a place for it; the result is empty either
    // way.
    auto fail = [&](const std::string& what) -> std::optional<ProjectileSpawnData> {
        if (error) *error = "projectile spawn data: " + what;
        return std::nullopt;
    };
    // Checked first, since the loop and the reads below index up to 13.
    if (a.size() != kSize) return fail("has " + std::to_string(a.size()) + " elements, not 14");
    static constexpr net::ValueType kTypes[kSize] = {
        net::ValueType::Byte,  net::ValueType::Byte,  net::ValueType::Int16, net::ValueType::Int32,
        net::ValueType::Int32, net::ValueType::Int32, net::ValueType::Int16, net::ValueType::Byte,
        net::ValueType::Int16, net::ValueType::Int16, net::ValueType::Int32, net::ValueType::Byte,
        net::ValueType::Byte,  net::ValueType::Int16};
    // Types must match exactly, with no widening: an Int32 at index 2 is refused even if its value
    // would fit an Int16. After this loop each Get below asks for the type that is there.
    for (size_t i = 0; i < kSize; ++i)
        if (a[i].type() != kTypes[i])
            return fail("element " + std::to_string(i) + " is " + net::ValueTypeName(a[i].type()) + ", not " +
                        net::ValueTypeName(kTypes[i]));
    ProjectileSpawnData d;
    d.sourceItemType = a[0].Get<std::uint8_t>();
    d.weaponTypeId = a[1].Get<std::uint8_t>();
    d.weaponId = a[2].Get<std::int16_t>();
    d.ownerActorId = a[3].Get<std::int32_t>();
    d.ownerPlayerId = a[4].Get<std::int32_t>();
    d.ownerTeamId = a[5].Get<std::int32_t>();
    d.damage = a[6].Get<std::int16_t>();
    d.ballisticsId = a[7].Get<std::uint8_t>();
    d.stopForce = a[8].Get<std::int16_t>() / 10.0f;
    d.range = a[9].Get<std::int16_t>() / 10.0f;
    d.targetActorId = a[10].Get<std::int32_t>();
    d.damageType = a[11].Get<std::uint8_t>();
    d.ownerLevel = a[12].Get<std::uint8_t>();
    d.launchParameter = a[13].Get<std::int16_t>() / 100.0f;
    // The type check admits any byte here, so the value itself is tested against the two known
    // sources.
    if (d.sourceItemType != kSourceWeapon && d.sourceItemType != kSourceAbility)
        return fail("source item type " + std::to_string(d.sourceItemType) + " is neither 13 nor 14");
    return d;
}

}  // namespace VDR

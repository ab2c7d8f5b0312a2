#pragma once
// The values of "EffectRPC": times, power and coefficient travel as int16 tenths. Packing
// saturates instead of wrapping (a 4000 s buff arrives as 3276.7 s, not negative) and reads NaN as
// 0; unpacking gives the tenths back, times never below 0.
#include <cstdint>

namespace VDR::EffectMessage {

std::int16_t Pack(float value);
float Unpack(std::int16_t packed);
float UnpackTime(std::int16_t packed);
// The largest magnitude a packed value carries.
inline constexpr float kMaxValue = 3276.7f;

}  // namespace VDR::EffectMessage

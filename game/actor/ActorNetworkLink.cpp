/*
 * Converts between the simulation's wide values and the narrow integers of the replicated record.
 * Angles become fixed steps, while pools and weapon ids saturate instead of wrapping round.
 * Received pools and the target id go the other way, back to actor data.
 */
#include "game/actor/ActorNetworkLink.h"

#include <algorithm>
#include <cmath>

#include "game/actor/ActorData.h"
#include "game/core/BitPacking.h"
#include "platform/engine/Fields.h"

namespace VDR {

std::uint8_t ActorNetworkLink::CompressRotation(float degrees) {
    // Casting NaN or infinity to int is undefined, so both leave here.
    if (!std::isfinite(degrees)) return 0;
    // Whole turns first, so a huge angle cannot saturate before it wraps.
    const int steps = static_cast<int>(std::trunc(std::fmod(double(degrees), 360.0) / 1.5));
    // The remainder keeps its sign, hence the added 240: -3 degrees is step -2, stored as 238 and
    // read back as 357.
    return static_cast<std::uint8_t>(((steps % 240) + 240) % 240);
}

std::int16_t ActorNetworkLink::CompressOffset(float degrees) {
    if (std::isnan(degrees)) return 0;
    // The limit of 655 scales to 32750, just inside 16 bits.
    return BitPacking::Saturate<std::int16_t>(std::clamp(double(degrees), -655.0, 655.0) * 50.0);
}

std::int16_t ActorNetworkLink::PackScaled(double value, double scale) {
    return BitPacking::Saturate<std::int16_t>(value * scale);
}

std::uint8_t ActorNetworkLink::PackByte(double value) {
    return BitPacking::Saturate<std::uint8_t>(value);
}

void ActorNetworkLink::SetHealth(double value) {
    health = BitPacking::Saturate<std::int16_t>(value);
}
void ActorNetworkLink::ApplyReceivedPools(ActorData& data) const {
    if (maxHealthReceived) data.SetHealthMax(maxHealth);
    if (healthReceived) data.SetHealth(health);
}

void ActorNetworkLink::SetMaxHealth(double value) {
    maxHealth = BitPacking::Saturate<std::int16_t>(value);
}
void ActorNetworkLink::SetWeaponPrimaryId(int value) {
    weaponPrimaryId = BitPacking::Saturate<std::int16_t>(value);
}
void ActorNetworkLink::SetWeaponSecondaryId(int value) {
    weaponSecondaryId = BitPacking::Saturate<std::int16_t>(value);
}

ActorData* ActorNetworkLink::GetTarget() const {
    // A negative id, the default, means no target and skips the lookup.
    return targetActorId < 0 ? nullptr : ActorData::FindByActorId(targetActorId);
}

// Registered, so content and its errors name it; the agent adds its own fields.
VDR_COMPONENT(ActorNetworkLink, viewId);
VDR_FIELD_RANGE(ActorNetworkLink, viewId, 0, 2147483647);

}  // namespace VDR

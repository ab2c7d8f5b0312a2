#pragma once
// Minimal form, to be completed by the bullet framework: the network side of a networked
// projectile. Where the object is created it reads the projectile spawn data and sets its
// bullet up from it; data that is not the exact layout is refused, logged, and sets nothing.
#include <optional>

#include "game/combat/weapons/ProjectileSpawnData.h"
#include "platform/engine/Component.h"

namespace VDR {

class BulletNetworkAgent : public engine::Component {
public:
    std::optional<ProjectileSpawnData> spawnData;
    float launchParameter = 0;
    std::int32_t ownerLevel = 0;

    // The creation's data and the time its message took; false when the data is refused.
    bool OnNetworkInstantiate(const net::ValueArray& data, float elapsed);
};

}  // namespace VDR

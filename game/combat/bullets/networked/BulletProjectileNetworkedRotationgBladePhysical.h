#pragma once
// A rotating blade that wears a weapon item's look and, when its detonation comes from a hit,
// leaves its blade piece behind where it struck, at a random tilt, for five seconds.
#include <cstdint>

#include "game/combat/bullets/networked/BulletProjectileNetworkedRotationgBlade.h"

namespace engine {
class MeshFilter;
}

namespace VDR {

class BulletProjectileNetworkedRotationgBladePhysical : public BulletProjectileNetworkedRotationgBlade {
public:
    static constexpr float kMinTilt = -45, kMaxTilt = -15;
    static constexpr float kPushBack = 1.1f;
    static constexpr float kPieceLife = 5;

    engine::Ref<engine::GameObject> goToDetach;
    engine::Ref<engine::Renderer> bladeRenderer;
    engine::Ref<engine::MeshFilter> meshFilter;

    // The piece left behind by this launch's hit, if any.
    engine::Ref<engine::GameObject> detachedPiece;

    void Explode(const Vector3& position, const Quaternion& rotation, bool byContact) override;
    void OnWeaponIdSynced(std::int32_t weaponId) override;
};

}  // namespace VDR

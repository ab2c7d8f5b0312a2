#pragma once
// The area spell that places one bullet above its aimed ground point, optionally moved onto the
// navigation mesh first: a networked bullet every client makes, or a pooled one on the owner that
// every other client replays from the spawn message. It hands the aim its bullet's flight.
#include "game/combat/abilities/spells/AbilityMagicAreal.h"

namespace VDR {

class AbilityMagicArealBullet : public AbilityMagicAreal {
public:
    static constexpr float kNavMeshReach = 5;
    static constexpr float kNavMeshSnapBeyond = 0.5f;

    engine::TemplateRef projectilePrefab;
    bool spawnOnNavMeshOnly = false;
    bool projectileIsNetworked = false;

    void OnRemoteSpawn(float lag, const engine::Quaternion& rotation, const engine::Vector3& position,
                       int targetActorId) override;
    void Fire() override;
    void SetWeaponAiming(bool on) override;
    void Initialize(int itemId, ComponentFinder& finder, const ItemDataAbility* item) override;
    std::string ConfigProblem() const override;

    // Moves aimPoint onto the navigation mesh when the mesh's nearest point within reach lies
    // more than half a unit off; true when it moved.
    bool SnapToNavMesh();
};

}  // namespace VDR

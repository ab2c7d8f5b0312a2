#pragma once
// A rigid weapon that fires as a stream: while firing its particle stream and sound run, the
// stream is sized after every shot to the first wall or barrier ahead (never its own team's),
// and an idle effect shows while it is not firing.
#include "game/combat/weapons/WeaponProjectileRigid.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

class WeaponProjectileRigidContinuous : public WeaponProjectileRigid {
public:
    // A tap shorter than this still shows a short burst.
    static constexpr float kTapTime = 0.01f;
    static constexpr int kTapParticles = 2;

    engine::Ref<engine::ParticleSystem> weaponParticleSystemIdle;

    void InitTransform() override;
    void OnFiringChanged(bool isFiring) override;
    void OnProjectilesSpawned() override;

    float streamLength() const { return streamLength_; }

private:
    void UpdateStreamLength();
    void SetStreamLength(float distance);

    float fireStartTime_ = 0;
    float streamLength_ = 0;
    engine::RaycastHit streamHit_;
};

}  // namespace VDR

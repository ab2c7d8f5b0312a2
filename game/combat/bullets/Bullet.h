#pragma once
// Minimal form, to be completed by the bullet framework: a projectile as the weapons hand it
// their shot. It keeps what Setup gave it and flies straight along its forward direction under
// its gravity factor once launched; hits, barriers and fall-off belong to the framework.
#include <cstdint>
#include <vector>

#include "game/actor/ActorEnums.h"
#include "game/data/ActorEffectActivator.h"
#include "platform/engine/Component.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

struct WeaponSoundsData;

class Bullet : public engine::Behaviour {
public:
    // Flight settings of the template.
    float speed = 30;
    float gravityFactor = 0;
    float range = 100;

    // What the shot carries.
    std::int32_t sourceItemType = 0;
    std::int32_t weaponTypeId = 0;
    std::int32_t weaponId = 0;
    std::int32_t ownerActorId = 0;
    std::int32_t ownerPlayerId = 0;
    std::int32_t ownerTeamId = 0;
    float damage = 0;
    float hitValue = 0;
    std::int32_t ballisticsId = 0;
    float stopForce = 0;
    std::int32_t targetActorId = -1;
    DamageType damageType = DamageType::Physical;
    std::vector<ActorEffectActivator> effects;
    const WeaponSoundsData* sounds = nullptr;
    engine::Vector3 startPosition;
    int setups = 0;

    static constexpr float kMaxRange = 100;

    virtual void Launch(float elapsed, float parameter);
    virtual void Setup(std::int32_t sourceItemType, std::int32_t weaponTypeId, std::int32_t weaponId,
                       std::int32_t ownerActorId, std::int32_t ownerPlayerId, std::int32_t ownerTeamId,
                       float damage, float hitValue, std::int32_t ballisticsId, float stopForce, float range,
                       std::int32_t targetActorId, DamageType damageType,
                       const std::vector<ActorEffectActivator>* effects, const WeaponSoundsData* sounds);

    bool launched() const { return launched_; }
    const engine::Vector3& velocity() const { return velocity_; }
    float launchElapsed() const { return launchElapsed_; }

    void Update() override;

private:
    bool launched_ = false;
    engine::Vector3 velocity_;
    float launchElapsed_ = 0;
};

}  // namespace VDR

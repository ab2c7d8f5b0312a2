#include "game/combat/bullets/Bullet.h"

#include <algorithm>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"

namespace VDR {

namespace {
constexpr float kGravity = 9.81f;
}

void Bullet::Launch(float elapsed, float /*parameter*/) {
    launched_ = true;
    launchElapsed_ = elapsed;
    velocity_ = transform()->forward() * speed;
    startPosition = transform()->position();
    // Catch up the flight the message's trip took.
    if (elapsed > 0) {
        const engine::Vector3 g = engine::Vector3::down * (gravityFactor * kGravity);
        transform()->SetPosition(startPosition + velocity_ * elapsed + g * (0.5f * elapsed * elapsed));
        velocity_ = velocity_ + g * elapsed;
    }
}

void Bullet::Setup(std::int32_t source, std::int32_t typeId, std::int32_t wId, std::int32_t actorId,
                   std::int32_t playerId, std::int32_t teamId, float dmg, float hit, std::int32_t ballistics,
                   float force, float rng, std::int32_t target, DamageType type,
                   const std::vector<ActorEffectActivator>* onHit, const WeaponSoundsData* soundSet) {
    sourceItemType = source;
    weaponTypeId = typeId;
    weaponId = wId;
    ownerActorId = actorId;
    ownerPlayerId = playerId;
    ownerTeamId = teamId;
    damage = dmg;
    if (hit > 0) hitValue = hit;
    ballisticsId = ballistics;
    stopForce = force;
    if (rng > 0) range = rng;
    range = std::min(range, kMaxRange);
    targetActorId = target;
    damageType = type;
    if (onHit)
        effects = *onHit;
    else
        effects.clear();
    if (soundSet) sounds = soundSet;
    startPosition = transform()->position();
    ++setups;
}

void Bullet::Update() {
    if (!launched_) return;
    const float dt = engine::Time::deltaTime();
    velocity_ = velocity_ + engine::Vector3::down * (gravityFactor * kGravity * dt);
    transform()->SetPosition(transform()->position() + velocity_ * dt);
}

VDR_COMPONENT(Bullet, speed, gravityFactor, range);

}  // namespace VDR

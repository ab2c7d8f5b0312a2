/*
 * Keeps one particle stream running while the weapon fires and lets each volley merely re-measure
 * it. OnFiringChanged starts and stops the effects and the sound; OnProjectilesSpawned casts a ray
 * and hands the distance to SetStreamLength, which turns it into a particle lifetime.
 * InitTransform first sets the full fire range, so the stream is sized before any shot.
 */
#include "game/combat/weapons/WeaponProjectileRigidContinuous.h"

#include <cmath>
#include <string>

#include "game/actor/ActorData.h"
#include "game/combat/bullets/Barrier.h"
#include "game/combat/weapons/WeaponTypesContainer.h"
#include "game/core/GameConstants.h"
#include "game/core/MatchCamera.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

void WeaponProjectileRigidContinuous::InitTransform() {
    WeaponProjectileRigid::InitTransform();
    if (!weaponParticleSystem)
        WeaponTypesContainer::ReportBadInput("weapon " + std::to_string(weaponId) +
                                             ": a stream weapon needs its weaponParticleSystem");
    SetStreamLength(fireRange);
}

void WeaponProjectileRigidContinuous::SetStreamLength(float distance) {
    engine::ParticleSystem* stream = weaponParticleSystem.TryGet();
    if (!stream) return;
    const float speed = stream->main.startSpeed.constant();
    // Written as "not above 0" so that a NaN speed is refused as well; a speed of 0 would divide
    // by zero below. The previous length and lifetime stay in place.
    if (!(speed > 0) || !std::isfinite(speed)) {
        WeaponTypesContainer::ReportBadInput("weapon " + std::to_string(weaponId) +
                                             ": the stream's start speed must be above 0");
        return;
    }
    streamLength_ = distance;
    // The lifetime is twice the time needed at start speed: distance 10 at speed 20 takes 0.5 s,
    // and the particles get 1 s. streamLength_ keeps the undoubled 10.
    stream->main.startLifetime = engine::MinMaxCurve(2 * distance / speed);
}

void WeaponProjectileRigidContinuous::UpdateStreamLength() {
    const engine::Transform* from = projectileSpawnPoint.TryGet();
    if (!from) from = transform();
    const ActorData* d = actorData.TryGet();
    // Must stay a named local that outlives the raycast below, as its effect is tied to its scope.
    const BarrierScope ownBarriersOff(d ? d->teamId : 0);  // the actor's own team's barriers never stop it
    const bool hit = engine::Physics::Raycast(from->position(), from->forward(), streamHit_, fireRange,
                                              GameConstants::WALLS_BARRIERS_LAYERS);
    // On a miss the full range is used, not streamHit_, which is a member and may still hold an
    // earlier hit.
    SetStreamLength(hit ? streamHit_.distance : fireRange);
}

// Replaces the base version without calling it, so the volley count and the camera shake are kept
// up here.
void WeaponProjectileRigidContinuous::OnProjectilesSpawned() {
    // No fire sound and no muzzle restart: the stream and its sound run for as long as it fires.
    ++volleys_;
    if (shakeCamera && OwnerIsLocalPlayer()) {
        cameraTrauma_ += cameraShakeAmount;
        MatchCamera::AddTrauma(cameraShakeAmount);
    }
    UpdateStreamLength();
}

void WeaponProjectileRigidContinuous::OnFiringChanged(bool isFiring) {
    WeaponProjectileRigid::OnFiringChanged(isFiring);
    engine::ParticleSystem* stream = weaponParticleSystem.TryGet();
    engine::ParticleSystem* idle = weaponParticleSystemIdle.TryGet();
    const float now = engine::Time::time();
    if (isFiring) {
        if (idle) idle->Stop();
        if (stream) stream->Play();
        fireStartTime_ = now;
    } else {
        if (stream && now - fireStartTime_ < kTapTime) stream->Emit(kTapParticles);
        if (idle) idle->Play();
        if (stream) stream->Stop();
    }
    if (engine::AudioSource* source = audioSource.TryGet()) {
        if (isFiring) {
            // A sound that is still playing is stopped first, so each start of fire plays it
            // afresh.
            if (source->isPlaying()) source->Stop();
            source->Play();
        } else {
            source->Stop();
        }
    }
}

VDR_DERIVED_COMPONENT(WeaponProjectileRigidContinuous, WeaponProjectileRigid, weaponParticleSystemIdle);

}  // namespace VDR

/*
 * Plays the sounds of a melee hit for the strike forms built on this base. The hit pipeline
 * reports a result to OnHitApplied, which picks a clip, while the forms call PlayImpactSound
 * themselves after casting.
 */
#include "game/combat/bullets/melee/BulletMelee.h"

#include "game/combat/weapons/WeaponSoundsData.h"
#include "platform/engine/Fields.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/math/Random.h"

namespace VDR {

void BulletMelee::CacheComponents() {
    Bullet::CacheComponents();
    if (const engine::AudioSource* s = impactAudioSource.TryGet()) impactBasePitch = s->pitch;
}

void BulletMelee::OnHitApplied(HitResult hitResult) {
    Bullet::OnHitApplied(hitResult);
    engine::AudioSource* source = audioSource.TryGet();
    if (!source || source->isPlaying() || !weaponSoundsData) return;
    std::shared_ptr<const engine::AudioClip> clip;
    if (hitResult == HitResult::Damaged || hitResult == HitResult::Friendly)
        clip = weaponSoundsData->GetRandomHitSound();
    else if (hitResult == HitResult::Blocked)
        clip = weaponSoundsData->GetRandomBlockedSound();
    // An empty clip list plays nothing.
    if (!clip) return;
    lastHitClip_ = clip;
    source->PlayOneShot(clip, weaponSoundsData->hitSoundsVolume);
}

void BulletMelee::PlayImpactSound() {
    if (hitActorIds.empty()) return;
    engine::AudioSource* s = impactAudioSource.TryGet();
    if (!s || s->isPlaying()) return;
    // Scales the pitch stored by CacheComponents, not the current one, so variations never build
    // up over repeated swings. A base pitch of 2 gives 1.7 to 2.3.
    s->pitch = impactBasePitch * engine::Random::Range(0.85f, 1.15f);
    s->Play();
}

VDR_DERIVED_COMPONENT(BulletMelee, Bullet, impactAudioSource);

}  // namespace VDR

/*
 * Runs a visual effect through waiting, playing and fading, and then releases its object. Enabling
 * it registers it for updates and resets what the previous use left behind; from then on Tick
 * drives everything. In each tick following comes first, then the locked rotation, then the
 * current phase. Phase changes go through SetPhase, which also zeroes the timer, so each phase
 * counts from 0.
 */
#include "game/scene/VisualEffectBase.h"

#include "game/core/MatchCamera.h"
#include "game/core/ObjectPoolExtensions.h"
#include "game/core/UpdateManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Collider.h"

namespace VDR {

void VisualEffectBase::Awake() {
    Initialize();
}

void VisualEffectBase::Initialize() {
    cachedTransform_ = transform();
    // Read once at wake-up, before any fade has lowered the source's volume. Taking it on each
    // activation would pick up the faded value of the last use.
    if (engine::AudioSource* a = audioSource.TryGet()) baseVolume = a->volume;
}

void VisualEffectBase::OnEnable() {
    UpdateManager::RegisterUpdate(this);
    // The counter is shared by all effects, so two activations do not get the same serial, even on
    // different objects.
    spawnSerial_ = ++nextSerial_;
    // A pooled copy starts clean: what its last holder attached it to is not this use's target.
    followTarget_.Reset();
    secondaryFollowTarget_.Reset();
    followOffset_ = secondaryFollowOffset_ = Vector3::zero;
    lockRotation_ = false;
    ResetPhase();
}

void VisualEffectBase::OnDisable() {
    UpdateManager::UnregisterUpdate(this);
    // Following stops here, but the targets stay stored until the next enable resets them.
    StopFollowing();
}

void VisualEffectBase::StopFollowing() {
    isFollowing_ = false;
}

void VisualEffectBase::ResetPhase() {
    SetPhase(Waiting);
}

// Places, follows or parents one part. The offset runs from the target's position to its
// collider's centre: a target at height 0 whose bounds centre is at height 1 gives (0, 1, 0).
// Without a collider it stays zero.
void VisualEffectBase::Attach(bool secondary, Transform* target, bool toColliderCenter, VfxAttachMode mode) {
    // Callers attach to optional points (an ability's missing preparation point, an actor without
    // the named part): no target, or no secondary part, leaves the effect where it was spawned.
    Transform* part = secondary ? secondaryTransform.TryGet() : transform();
    if (!target || !part) return;
    lockRotation_ = false;
    Vector3 offset;
    if (toColliderCenter)
        if (const auto* c = target->gameObject()->GetComponent<engine::Collider>())
            offset = c->bounds().center - target->position();
    // An attach without the centre flag stores zero, so an earlier use's offset never carries over.
    (secondary ? secondaryFollowOffset_ : followOffset_) = offset;
    switch (mode) {
        case VfxAttachMode::FollowWithRotation:
        case VfxAttachMode::FollowPosition:
            (secondary ? secondaryFollowTarget_ : followTarget_) = target;
            // Moves the part at once, so a positive follow speed does not make it glide in from
            // its spawn place.
            part->SetPosition(target->position() + offset);
            if (mode == VfxAttachMode::FollowWithRotation) part->SetRotation(target->rotation());
            isFollowing_ = true;
            break;
        case VfxAttachMode::Parent:
        case VfxAttachMode::ParentLockRotation:
            part->SetParent(target, false);
            part->SetLocalPosition(offset);
            part->SetLocalRotation(engine::Quaternion::identity);
            if (mode == VfxAttachMode::ParentLockRotation) {
                lockRotation_ = true;
                // Read after the local rotation became identity, so it holds the target's rotation
                // at this moment. Tick sets it again each time, which cancels later turns of the
                // parent.
                lockedRotation_ = part->rotation();
            }
            break;
        default:
            transform()->SetPosition(target->position() + offset);
            break;
    }
}

void VisualEffectBase::Restart(float duration) {
    // The new duration stays on a pooled copy, as OnEnable does not restore the earlier one; 0 or
    // less keeps the current value.
    if (duration > 0) playDuration = duration;
    SetPhase(Waiting);
}

void VisualEffectBase::BeginFade() {
    SetPhase(Fading);
}

void VisualEffectBase::Stop() {
    lockRotation_ = false;
    isFollowing_ = false;
    followTarget_.Reset();
    // Keeps the world pose, so the effect fades where it stood and no longer depends on its former
    // parent.
    transform()->SetParent(nullptr, true);
    BeginFade();
}

void VisualEffectBase::Play() {
    if (engine::AudioSource* a = audioSource.TryGet()) {
        // Every start restores the volume the last fade lowered, with or without a sound set.
        a->SetVolume(baseVolume);
        if (weaponSoundsData.empty()) {
            a->Play();
        } else {
            VfxSoundPick pick = PickWeaponSound(weaponSoundsData, blocked);
            if (pick.clip) a->PlayOneShot(pick.clip, pick.volume);
        }
    }
    // Outside the audio block, so an effect without a sound source still shakes the camera.
    if (cameraShakeData.shakeIntensity > 0) MatchCamera::AddShake(transform()->position(), &cameraShakeData);
}

bool VisualEffectBase::FollowStep() {
    bool followed = false;
    const float dt = engine::Time::deltaTime();
    auto follow = [&](Transform* part, const engine::Ref<Transform>& target, const Vector3& offset) {
        Transform* t = target.TryGet();
        if (!t) return;
        // Set before the part is checked: a live target keeps the effect going even if the part to
        // move is missing.
        followed = true;
        if (!part) return;
        const Vector3 goal = t->position() + offset;
        // A speed of 10 at a 0.02 s frame covers 0.2 of the remaining distance per tick. Zero or a
        // negative speed, such as the default -1, jumps straight to the goal.
        part->SetPosition(followSpeed > 0 ? Vector3::Lerp(part->position(), goal, dt * followSpeed) : goal);
    };
    follow(transform(), followTarget_, followOffset_);
    follow(secondaryTransform.TryGet(), secondaryFollowTarget_, secondaryFollowOffset_);
    if (followed) return true;
    Release();
    return false;
}

void VisualEffectBase::Tick() {
    // On false the object has already been released, so nothing below may touch it.
    if (isFollowing_ && !FollowStep()) return;
    if (lockRotation_) transform()->SetRotation(lockedRotation_);
    const float dt = engine::Time::deltaTime();
    switch (phase_) {
        case Waiting:
            // The timer is compared before it grows. With a delay of 0.5 and ticks of 0.2 it
            // reaches 0.6 on the third tick, and the effect starts on the fourth.
            if (delayTime > 0 && phaseTimer < delayTime) {
                phaseTimer += dt;
            } else {
                // Set before Play, which is virtual, so a phase chosen by an override is not
                // overwritten.
                SetPhase(Playing);
                Play();
            }
            break;
        case Playing:
            if (phaseTimer < playDuration)
                phaseTimer += dt;
            else
                BeginFade();
            break;
        case Fading:
            // The first test also prevents a division by zero. With a fade of 2 s, a timer of 0.5
            // gives 0.75 of the base volume.
            if (fadeTime > 0 && phaseTimer < fadeTime) {
                if (engine::AudioSource* a = audioSource.TryGet())
                    a->SetVolume(baseVolume * (1 - phaseTimer / fadeTime));
                phaseTimer += dt;
            } else {
                Release();
            }
            break;
        // SetPhase accepts any int, so a derived class may hold a phase of its own; here it
        // neither advances nor releases.
        default:
            break;
    }
}

void VisualEffectBase::Release() {
    // Cleared before the object is given away, because after the switch it may already be recycled
    // or due for destruction.
    lockRotation_ = false;
    isFollowing_ = false;
    switch (releaseMode) {
        case VfxReleaseMode::Recycle:
            ObjectPoolExtensions::Recycle(gameObject());
            break;
        case VfxReleaseMode::Deactivate:
            gameObject()->SetActive(false);
            break;
        default:
            engine::Destroy(gameObject());
            break;
    }
}

VDR_COMPONENT(VisualEffectBase, releaseMode, playDuration, delayTime, fadeTime, weaponSoundsData, blocked,
              audioSource, cameraShakeData, secondaryTransform, followSpeed);
VDR_FIELD_RANGE(VisualEffectBase, releaseMode, 0, 2);
VDR_FIELD_RANGE(VisualEffectBase, followSpeed, -1000, 1000);
VDR_FIELD_RANGE(VisualEffectBase, playDuration, 0, 3600);
VDR_FIELD_RANGE(VisualEffectBase, delayTime, 0, 3600);
VDR_FIELD_RANGE(VisualEffectBase, fadeTime, 0, 3600);
VDR_FIELD_RANGE(CameraShakeData, shakeIntensity, 0, 10);
VDR_FIELD_RANGE(CameraShakeData, minRange, 0, 10000);
VDR_FIELD_RANGE(CameraShakeData, maxRange, 0, 10000);

}  // namespace VDR

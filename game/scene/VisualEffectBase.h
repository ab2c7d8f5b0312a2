#pragma once
// A pooled visual effect's life: it waits `delayTime`, starts (a sound and a camera shake), plays
// `playDuration` seconds, fades `fadeTime` seconds (the sound with it) and releases its object by
// `releaseMode`. It can be placed on a target, follow it or be parented to it; a second part,
// `secondaryTransform`, can be attached to a target of its own. Ticked from the UpdateManager
// while enabled. `spawnSerial` grows at every activation, so a holder can tell a recycled copy
// from its own.
//
// `playDuration` and `releaseMode` are template values as well as code values: the shipped
// effect templates carry their own, callers' `Restart` replaces the play time, and code that adds
// the component at run time sets both right after adding it.
#include <cstdint>
#include <memory>
#include <string>

#include "game/core/Hook.h"
#include "game/core/IUpdatable.h"
#include "game/scene/CameraShakeData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace VDR {

// What release does with the effect's object; a value other than 0 and 1 destroys.
enum class VfxReleaseMode : std::int32_t { Recycle = 0, Deactivate = 1, Destroy = 2 };

// How a part of a visual is fixed to its target.
enum class VfxAttachMode : std::int32_t {
    PlaceOnce = 0,
    FollowWithRotation = 1,
    FollowPosition = 2,
    Parent = 3,
    ParentLockRotation = 4,
};

// A clip of a weapon's sound set and the volume it plays at.
struct VfxSoundPick {
    std::shared_ptr<const engine::AudioClip> clip;
    float volume = 1;
};

class VisualEffectBase : public engine::Behaviour, public IUpdatable {
public:
    using Transform = engine::Transform;
    using Vector3 = engine::Vector3;

    enum Phase : int { Waiting = 0, Playing = 1, Fading = 2 };

    VfxReleaseMode releaseMode = VfxReleaseMode::Recycle;
    float playDuration = 0;
    float delayTime = 0;
    float fadeTime = 0;
    std::string weaponSoundsData;  // id of a "WeaponSoundsData" record; empty for none
    bool blocked = false;
    engine::Ref<engine::AudioSource> audioSource;
    CameraShakeData cameraShakeData;
    engine::Ref<Transform> secondaryTransform;
    float followSpeed = -1;

    float phaseTimer = 0;
    float baseVolume = 1;

    // The weapons' sound sets live above the scene: they answer a set's hit or blocked clip here
    // (no clip when the set or its list is empty).
    VDR_HOOK(VisualEffectBase, PickWeaponSound, VfxSoundPick(const std::string& setId, bool blocked));

    virtual void StopFollowing();
    virtual void Initialize();
    // Detaches the main part from its target and parent, then fades.
    virtual void Stop();
    void Tick() override;
    virtual void ResetPhase();
    // `secondary` picks `secondaryTransform` instead of the effect's own transform. No target, or no
    // secondary part, changes nothing.
    virtual void Attach(bool secondary, Transform* target, bool toColliderCenter, VfxAttachMode mode);
    // A duration above 0 becomes the play time; the effect starts again from its wait.
    virtual void Restart(float duration);
    // The start: the sound and the camera shake.
    virtual void Play();
    // Fades from where the effect stands.
    virtual void BeginFade();
    void Release();

    Phase phase() const { return static_cast<Phase>(phase_); }
    std::uint64_t spawnSerial() const { return spawnSerial_; }
    Transform* followTarget(int part) const {
        return (part == 1 ? secondaryFollowTarget_ : followTarget_).TryGet();
    }
    const Vector3& followOffset(int part) const { return part == 1 ? secondaryFollowOffset_ : followOffset_; }
    bool isFollowing() const { return isFollowing_; }
    bool lockRotation() const { return lockRotation_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void SetPhase(int phase) {
        phase_ = phase;
        phaseTimer = 0;
    }

private:
    // Moves the followed parts; false when no target is left and the effect was released.
    bool FollowStep();

    engine::Ref<Transform> cachedTransform_;
    bool isFollowing_ = false;
    bool lockRotation_ = false;
    engine::Ref<Transform> followTarget_;
    engine::Ref<Transform> secondaryFollowTarget_;
    Vector3 followOffset_;
    Vector3 secondaryFollowOffset_;
    engine::Quaternion lockedRotation_;
    int phase_ = Waiting;
    std::uint64_t spawnSerial_ = 0;
    static inline std::uint64_t nextSerial_ = 0;
};

}  // namespace VDR

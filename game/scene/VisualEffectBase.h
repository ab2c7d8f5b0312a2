#pragma once
// Minimal form, to be completed by the visual effects subsystem: a pooled visual as the actor
// effects drive it. It can be attached (main part and secondary part) to targets, restarted for a
// play time, faded and detached; after its play time and fade it goes back to the object pool.
// `spawnSerial` grows at every activation, so a holder can tell a recycled copy from its own.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

// How a part of a visual is fixed to its target.
enum class VfxAttachMode : std::int32_t {
    PlaceOnce = 0,
    FollowWithRotation = 1,
    FollowPosition = 2,
    Parent = 3,
    ParentLockRotation = 4,
};

class VisualEffectBase : public engine::Behaviour {
public:
    using Transform = engine::Transform;
    using Vector3 = engine::Vector3;

    enum Phase : int { Playing = 1, Fading = 2 };

    float playDuration = 0;
    float fadeTime = 0;
    engine::Ref<Transform> secondaryTransform;

    // Part 0 is the effect's own transform, part 1 `secondaryTransform`.
    void Attach(int part, Transform* target, bool atColliderCenter, VfxAttachMode mode);
    // A duration above 0 becomes the play time; the phase and its timer start again.
    void Restart(float duration);
    void BeginFade();
    // Stops following, leaves its parent and fades.
    void Stop();

    int phase() const { return phase_; }
    float phaseTimer() const { return phaseTimer_; }
    std::uint64_t spawnSerial() const { return spawnSerial_; }
    Transform* followTarget(int part) const { return follow_[part & 1].target.TryGet(); }

    void OnEnable() override;
    void Update() override;

private:
    struct Follow {
        engine::Ref<Transform> target;
        Vector3 offset;
        bool rotation = false;
    };
    Transform* Part(int part);
    void Release();

    Follow follow_[2];
    bool lockRotation_ = false;
    engine::Quaternion lockedRotation_;
    int phase_ = Playing;
    float phaseTimer_ = 0;
    std::uint64_t spawnSerial_ = 0;
    static inline std::uint64_t nextSerial_ = 0;
};

}  // namespace VDR

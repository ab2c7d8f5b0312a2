#pragma once
// Minimal form, to be completed with the visual effects: a timed effect on an object. It waits
// `delay`, plays `lifeTime` seconds, fades `fadeTime` seconds, then ends the object by its
// `endAction` (destroying it, handing it back to the object pool or switching it off); it is
// re-armed whenever the object is switched on again. The actor effects also attach its two parts
// (main and secondary) to targets, restart it for a play time, fade it and detach it.
// `spawnSerial` grows at every activation, so a holder can tell a recycled copy from its own.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

enum class VisualEffectEndAction : std::int32_t { Destroy = 0, Recycle = 1, Disable = 2 };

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

    enum Phase : int { Waiting = 0, Playing = 1, Fading = 2 };

    float delay = 0;
    float lifeTime = 1;
    float fadeTime = 0;
    VisualEffectEndAction endAction = VisualEffectEndAction::Destroy;
    engine::Ref<Transform> secondaryTransform;

    float elapsed = 0;  // since the object was switched on or restarted

    // Index 0 is the effect's own transform, index 1 `secondaryTransform`.
    void Attach(int part, Transform* target, bool atColliderCenter, VfxAttachMode mode);
    // A duration above 0 becomes the play time; the effect starts again from its beginning.
    void Restart(float duration);
    void BeginFade();
    // Stops following, leaves its parent and fades.
    void Stop();

    Phase phase() const;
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
    void End();

    Follow follow_[2];
    bool lockRotation_ = false;
    engine::Quaternion lockedRotation_;
    std::uint64_t spawnSerial_ = 0;
    static inline std::uint64_t nextSerial_ = 0;
};

}  // namespace VDR

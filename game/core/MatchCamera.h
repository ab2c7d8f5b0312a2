#pragma once
// The match camera as the simulation reaches it: the UI's game camera answers through these hooks,
// set as its code loads. Without a game camera nothing happens and queries answer none.
#include "game/core/Hook.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class Transform;
}

namespace VDR {

struct CameraShakeData;

class MatchCamera {
public:
    VDR_HOOK(MatchCamera, Present, bool());
    VDR_HOOK(MatchCamera, AddTrauma, void(float amount));
    VDR_HOOK(MatchCamera, SetTarget, void(engine::Transform* target));
    VDR_HOOK(MatchCamera, SetRangedMode, void(bool ranged));
    VDR_HOOK(MatchCamera, SetCameraMode, void(int mode, float blend));
    VDR_HOOK(MatchCamera, GetCameraTransform, engine::Transform*());
    VDR_HOOK(MatchCamera, IsPointVisible, bool(const engine::Vector3& point));
    VDR_HOOK(MatchCamera, AddShake, void(const engine::Vector3& position, CameraShakeData* data));
    // From the camera to what it follows; 0 without a camera.
    VDR_HOOK(MatchCamera, DistanceToTarget, float());
    // The local player's aim assist: the camera's nudge and its look angles (false: no camera).
    VDR_HOOK(MatchCamera, SetAimAssistOffset, void(const engine::Vector3& offset));
    VDR_HOOK(MatchCamera, LookAngles, bool(engine::Vector3& out));
};

}  // namespace VDR

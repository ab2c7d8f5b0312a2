#pragma once
// The match camera as the simulation reaches it: the UI's game camera answers through these hooks,
// set as its code loads. Without a game camera nothing happens and queries answer none.
#include "platform/engine/math/Vector3.h"

namespace engine {
class Transform;
}

namespace VDR {

struct CameraShakeData;

struct MatchCameraHooks {
    bool (*present)() = nullptr;
    void (*addTrauma)(float amount) = nullptr;
    void (*setTarget)(engine::Transform* target) = nullptr;
    void (*setRangedMode)(bool ranged) = nullptr;
    void (*setCameraMode)(int mode, float blend) = nullptr;
    engine::Transform* (*cameraTransform)() = nullptr;
    bool (*isPointVisible)(const engine::Vector3& point) = nullptr;
    void (*addShake)(const engine::Vector3& position, CameraShakeData* data) = nullptr;
    float (*distanceToTarget)() = nullptr;
    // The local player's aim assist: the camera's nudge and its look angles (false: no camera).
    void (*setAimAssistOffset)(const engine::Vector3& offset) = nullptr;
    bool (*lookAngles)(engine::Vector3& out) = nullptr;
};

class MatchCamera {
public:
    static bool Present() { return hooks.present && hooks.present(); }
    static void AddTrauma(float amount) {
        if (hooks.addTrauma) hooks.addTrauma(amount);
    }
    static void SetTarget(engine::Transform* target) {
        if (hooks.setTarget) hooks.setTarget(target);
    }
    static void SetRangedMode(bool ranged) {
        if (hooks.setRangedMode) hooks.setRangedMode(ranged);
    }
    static void SetCameraMode(int mode, float blend) {
        if (hooks.setCameraMode) hooks.setCameraMode(mode, blend);
    }
    static engine::Transform* GetCameraTransform() {
        return hooks.cameraTransform ? hooks.cameraTransform() : nullptr;
    }
    static bool IsPointVisible(const engine::Vector3& point) {
        return hooks.isPointVisible && hooks.isPointVisible(point);
    }
    static void AddShake(const engine::Vector3& position, CameraShakeData* data) {
        if (hooks.addShake) hooks.addShake(position, data);
    }

    // From the camera to what it follows; 0 without a camera.
    static float DistanceToTarget() { return hooks.distanceToTarget ? hooks.distanceToTarget() : 0.0f; }

    static void SetAimAssistOffset(const engine::Vector3& offset) {
        if (hooks.setAimAssistOffset) hooks.setAimAssistOffset(offset);
    }
    static bool LookAngles(engine::Vector3& out) { return hooks.lookAngles && hooks.lookAngles(out); }

    static inline MatchCameraHooks hooks;
};

}  // namespace VDR

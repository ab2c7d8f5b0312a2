#pragma once
// Minimal form, to be completed by the input, controls and camera subsystem: the match camera's
// shake as effects add it, its trauma, target and mode as the actor core sets them, and the
// audio sources the music plays on.
#include "game/core/Singleton.h"
#include "game/scene/CameraShakeData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/math/Mathf.h"

namespace VDR {

class GameCamera : public engine::Behaviour {
public:
    float shake = 0;  // accumulated shake intensity
    float maxTrauma = 0.75f;
    float trauma = 0;    // always within [0, maxTrauma]
    int cameraMode = 0;  // 0 follows the target
    // The follow offset of mode 0 and the two it switches between for ranged and close combat.
    engine::Vector3 regularOffset, rangedOffset, closeCombatOffset;
    bool rangedMode = false;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> cameraTransform;  // the view camera; the rig's own transform when unset
    // Euler degrees the player's aim assistance adds to the look this frame (modes 0 and 1).
    engine::Vector3 aimAssistOffset;
    // The music's sources: regular, intense, end of match, ambient.
    engine::Ref<engine::AudioSource> regularMusicSource, intenseMusicSource, stingerMusicSource,
        ambientSource;

    static GameCamera* GetInstance() { return GetOrFindInstance(); }

    static GameCamera* GetOrFindInstance() { return FindSingleton(KeptInstance<GameCamera>()); }

    static void AddTrauma(float amount) {
        if (GameCamera* camera = GetOrFindInstance())
            camera->trauma = engine::Mathf::Clamp(camera->trauma + amount, 0.0f, camera->maxTrauma);
    }
    static void SetTarget(engine::Transform* t) {
        if (GameCamera* camera = GetOrFindInstance()) camera->target = t;
    }
    static void SetRangedMode(bool ranged) {
        if (GameCamera* camera = GetOrFindInstance()) {
            camera->rangedMode = ranged;
            camera->regularOffset = ranged ? camera->rangedOffset : camera->closeCombatOffset;
        }
    }
    static void SetCameraMode(int mode, float /*blend*/) {
        if (GameCamera* camera = GetOrFindInstance()) camera->cameraMode = mode;
    }
    static engine::Transform* GetCameraTransform() {
        GameCamera* camera = GetOrFindInstance();
        if (!camera) return nullptr;
        if (engine::Transform* t = camera->cameraTransform.TryGet()) return t;
        return camera->transform();
    }

    // Within 40 units, in front of the camera and inside its view with a 0.1 margin; false
    // without a game camera.
    static bool IsPointVisible(const engine::Vector3& point);

    // The view's current look angles, Euler degrees.
    engine::Vector3 LookAngles() {
        engine::Transform* t = cameraTransform.TryGet();
        return (t ? t : transform())->eulerAngles();
    }

    // Full intensity within minRange of the camera, none beyond maxRange, falling off in between.
    static void AddShake(const engine::Vector3& position, CameraShakeData* data) {
        GameCamera* camera = GetOrFindInstance();
        if (!camera || !data) return;
        if (data->maxRange < data->minRange + 0.1f) data->maxRange = data->minRange + 1.0f;
        const float distance = engine::Vector3::Distance(position, camera->transform()->position());
        if (distance > data->maxRange) return;
        if (distance < data->minRange) {
            camera->shake += data->shakeIntensity;
            return;
        }
        const float t =
            engine::Mathf::Clamp01((distance - data->minRange) / (data->maxRange - data->minRange));
        camera->shake += data->shakeIntensity * (1.0f - t);
    }
};

}  // namespace VDR

#pragma once
// Minimal form, to be completed by the input, controls and camera subsystem: the match camera's
// shake as effects add it, its trauma, target and mode as the actor core sets them.
#include "game/core/Singleton.h"
#include "game/scene/CameraShakeData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Mathf.h"

namespace VDR {

class GameCamera : public engine::Behaviour {
public:
    float shake = 0;  // accumulated shake intensity

    static GameCamera* GetOrFindInstance() { return FindSingleton(KeptInstance<GameCamera>()); }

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
        const float t = engine::Mathf::Clamp01((distance - data->minRange) / (data->maxRange - data->minRange));
        camera->shake += data->shakeIntensity * (1.0f - t);
    }
};

}  // namespace VDR

#pragma once
// Switches short-lived objects (effects) off after a fixed time: on each activation it may shake
// the camera once, then counts through the central loop and hands its object back to the pool.
#include "game/core/IUpdatable.h"
#include "game/scene/CameraShakeData.h"
#include "platform/engine/Component.h"

namespace VDR {

class ObjectLifeTimer : public engine::Behaviour, public IUpdatable {
public:
    float lifeTime = 2;
    CameraShakeData cameraShakeData;  // intensity 0: no shake

    float elapsed = 0;

    void OnEnable() override;
    void OnDisable() override;
    void Tick() override;
};

}  // namespace VDR

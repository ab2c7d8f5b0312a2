#pragma once
// Ambient particles that surround the view wherever the game camera goes: the object sits at a
// fixed offset from the camera and looks ahead of it. With a gate box the particles play only
// while the camera is inside; outside they stop and the follower stays where it was.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/Bounds.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

class CameraFollower : public engine::Behaviour {
public:
    using Vector3 = engine::Vector3;

    Vector3 offsetAbsolute;
    Vector3 offsetRelative;  // z along the camera's level forward, x along its level right
    bool rotateWithCamera = true;
    bool constatntChildWorldRotation = false;
    engine::Ref<engine::ParticleSystem> particleSystem;
    engine::Ref<engine::BoxCollider> worksInsideBounds;

    engine::Ref<engine::Transform> cameraTransform;
    engine::Ref<engine::Transform> childParticleTransform;
    engine::Quaternion childStartRotation;
    Vector3 lookTarget;
    float startHeight = 0;
    engine::Bounds activeBounds;

    void Start() override;
    void Update() override;
};

}  // namespace VDR

/*
 * Start reads the scene once: the camera, the object's own height, a child particle system's
 * rotation and the gate's box. Update works from those saved values: it first settles whether the
 * gate lets the particles play, then moves the object, and turns it last.
 */
#include "game/scene/CameraFollower.h"

#include "game/core/MatchCamera.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace VDR {

namespace {
constexpr float kLookAhead = 5;

// Drops the vertical part, so camera pitch does not shorten the offset. A camera looking straight
// down has no level forward, and zero then leaves that offset out.
engine::Vector3 Level(engine::Vector3 v) {
    v.y = 0;
    return v.sqrMagnitude() > 0 ? v.normalized() : engine::Vector3::zero;
}
}  // namespace

void CameraFollower::Start() {
    cameraTransform = MatchCamera::GetCameraTransform();
    startHeight = transform()->position().y;
    if (auto* ps = gameObject()->GetComponentInChildren<engine::ParticleSystem>()) {
        childParticleTransform = ps->transform();
        childStartRotation = ps->transform()->rotation();
    }
    engine::BoxCollider* gate = worksInsideBounds.TryGet();
    if (!gate) return;
    // The transform's position and the box's size only: its centre offset and scale are not the gate's.
    activeBounds = engine::Bounds(gate->transform()->position(), gate->size());
    // Only the copied box is tested from here on; the reference stays set, as Update uses it to
    // tell whether there is a gate.
    gate->SetEnabled(false);
    if (const engine::Transform* cam = cameraTransform.TryGet();
        cam && activeBounds.Contains(cam->position()))
        if (engine::ParticleSystem* ps = particleSystem.TryGet()) ps->Play(true);
}

void CameraFollower::Update() {
    const engine::Transform* cam = cameraTransform.TryGet();
    if (!cam) return;
    if (worksInsideBounds) {
        engine::ParticleSystem* ps = particleSystem.TryGet();
        if (!activeBounds.Contains(cam->position())) {
            if (ps && ps->isPlaying()) ps->Stop(true);
            return;
        }
        if (ps && !ps->isPlaying()) ps->Play(true);
    }
    engine::Transform* self = transform();
    self->SetPosition(cam->position() + offsetAbsolute + Level(cam->forward()) * offsetRelative.z +
                      Level(cam->right()) * offsetRelative.x);
    if (!rotateWithCamera) return;
    lookTarget = cam->position() + cam->forward() * kLookAhead;
    lookTarget.y = startHeight;
    self->LookAt(lookTarget);
    // LookAt turned the children along with the object, so the child's world rotation has to be
    // put back after it.
    if (constatntChildWorldRotation)
        if (engine::Transform* child = childParticleTransform.TryGet())
            child->SetRotation(childStartRotation);
}

VDR_COMPONENT(CameraFollower, offsetAbsolute, offsetRelative, rotateWithCamera, constatntChildWorldRotation,
              particleSystem, worksInsideBounds);

}  // namespace VDR

/*
 * Connects the match camera's hook table to the static functions of GameCamera, so callers reach
 * the camera through MatchCamera without depending on this class. It also holds the visibility
 * test, which runs from the cheapest check to the viewport projection.
 */
#include "game/ui/GameCamera.h"

#include "game/core/MatchCamera.h"

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/Camera.h"

namespace VDR {

namespace {
// The lambda runs during static initialization for its side effect; the bool merely gives it
// something to initialize.
const bool kMatchCameraHooks = [] {
    MatchCameraHooks& h = MatchCamera::hooks;
    h.present = [] { return GameCamera::GetOrFindInstance() != nullptr; };
    h.addTrauma = &GameCamera::AddTrauma;
    h.setTarget = &GameCamera::SetTarget;
    h.setRangedMode = &GameCamera::SetRangedMode;
    h.setCameraMode = &GameCamera::SetCameraMode;
    h.cameraTransform = &GameCamera::GetCameraTransform;
    h.isPointVisible = &GameCamera::IsPointVisible;
    h.addShake = &GameCamera::AddShake;
    return true;
}();
}  // namespace

bool GameCamera::IsPointVisible(const engine::Vector3& point) {
    GameCamera* camera = GetOrFindInstance();
    if (!camera) return false;
    const engine::Transform* t = GetCameraTransform();
    const engine::Vector3 toPoint = point - t->position();
    if (toPoint.magnitude() > 40) return false;
    // A point behind the camera can still project into the viewport range, so it is ruled out
    // before the projection.
    if (engine::Vector3::Dot(t->forward(), toPoint) < 0) return false;
    const engine::Camera* view = t->GetComponent<engine::Camera>();
    if (!view) view = camera->GetComponentInChildren<engine::Camera>();
    // A rig without a view camera has no viewport to test against.
    if (!view) return true;
    const engine::Vector3 v = view->WorldToViewportPoint(point);
    // The viewport runs from 0 to 1 on each axis: x = 1.05 still passes, x = 1.15 does not.
    return v.x > -0.1f && v.x < 1.1f && v.y > -0.1f && v.y < 1.1f;
}

VDR_COMPONENT(GameCamera, maxTrauma, rangedOffset, closeCombatOffset, cameraTransform, regularMusicSource,
              intenseMusicSource, stingerMusicSource, ambientSource);

}  // namespace VDR

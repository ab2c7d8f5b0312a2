#pragma once
// The aiming arithmetic the spells share: the heading of the camera's rig (the caster's own when
// there is no camera or rig, as in a headless run), tilts onto a surface, yaws, the marker's
// smoothed turn, and rays against walls, floor and barriers into one kept record.
#include "platform/engine/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/RaycastHit.h"

namespace VDR {
class ActorData;
}

namespace VDR::spellaim {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// The view's transform; none without a game camera.
Transform* CameraView();
// The y Euler angle of the camera's rig (the view's parent), else of `caster`.
float CameraHeading(const Transform& caster);
// Where the line of sight starts and looks: the camera's view, else (headless) the body centre of
// the caster looking along its own facing.
void Sight(const VDR::ActorData* caster, const Transform& fallback, Vector3& from, Vector3& forward);
// The distance from the camera to what it follows; 0 without a camera.
float CameraDistanceToTarget();

inline Quaternion Yaw(float degrees) {
    return Quaternion::AngleAxis(degrees, Vector3::up);
}
// The shortest turn of up onto n; none for a zero n (a ray that found no surface).
Quaternion TiltOnto(const Vector3& n);
// v / |v|, or zero for a vector shorter than 0.00001.
Vector3 Unit(const Vector3& v);
// Places the marker at once and turns it a share 10 x frame time of the way (at once from 0.1 s).
void MoveMarker(Transform& marker, const Vector3& point, const Quaternion& target);
// The nearest hit on walls, floor and barriers within `length`.
bool Ray(const Vector3& origin, const Vector3& direction, float length, engine::RaycastHit& hit);

}  // namespace VDR::spellaim

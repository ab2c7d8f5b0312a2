/*
 * Answers the spells' aiming questions from the match camera, or from the caster's transform when
 * there is none. Nothing is kept between calls, so a camera that appears or goes counts from the
 * next call on. Degenerate input gives a neutral result, such as no tilt or a zero vector, instead
 * of a division by almost nothing.
 */
#include "game/combat/abilities/spells/SpellAim.h"

#include <algorithm>

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/core/GameConstants.h"
#include "game/core/MatchCamera.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/Physics.h"

namespace VDR::spellaim {

Transform* CameraView() {
    return MatchCamera::GetCameraTransform();
}

float CameraHeading(const Transform& caster) {
    if (const Transform* view = CameraView())
        if (const Transform* rig = view->parent()) return rig->eulerAngles().y;
    return caster.eulerAngles().y;
}

void Sight(const ActorData* caster, const Transform& fallback, Vector3& from, Vector3& forward) {
    if (const Transform* view = CameraView()) {
        from = view->position();
        forward = view->forward();
        return;
    }
    // The fallback transform serves only when there is no caster; a caster without a centre point
    // is seen from one unit above its position.
    const Transform& body = caster ? *caster->transform() : fallback;
    const Transform* centre =
        caster && caster->components ? caster->components->centerPoint.TryGet() : nullptr;
    // From the feet the line would graze the floor it stands on.
    from = centre ? centre->position() : body.position() + Vector3::up;
    forward = body.forward();
}

float CameraDistanceToTarget() {
    return MatchCamera::DistanceToTarget();
}

Quaternion TiltOnto(const Vector3& n) {
    // The squared limit equals a length of 0.00001, the same one Unit uses.
    if (n.sqrMagnitude() < 1e-10f) return Quaternion::identity;
    return Quaternion::FromToRotation(Vector3::up, n);
}

Vector3 Unit(const Vector3& v) {
    const float m = v.magnitude();
    return m < 0.00001f ? Vector3::zero : v / m;
}

void MoveMarker(Transform& marker, const Vector3& point, const Quaternion& target) {
    // A frame of 0.02 s turns the marker 0.2 of what is left. The clamp keeps a long frame, say
    // 0.25 s with its 2.5, from turning past the target.
    const float t = std::clamp(engine::Time::deltaTime() * 10.0f, 0.0f, 1.0f);
    marker.SetPositionAndRotation(point, Quaternion::Lerp(marker.rotation(), target, t));
}

bool Ray(const Vector3& origin, const Vector3& direction, float length, engine::RaycastHit& hit) {
    // Written as a negation so that a NaN length is refused too. The record is cleared so that the
    // caller can't read an earlier ray's surface.
    if (!(length > 0)) {
        hit = {};
        return false;
    }
    return engine::Physics::Raycast(origin, direction, hit, length, GameConstants::WALLS_BARRIERS_LAYERS);
}

}  // namespace VDR::spellaim

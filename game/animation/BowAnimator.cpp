/*
 * Poses a bow from the position of the drawing hand. Start measures the rest distance between bow
 * base and string, UpdatePosition turns the hand's position into a string bend, a body scale and
 * an arrow pose, and Reset undoes these once after a draw. The flag animationRunnig links the two:
 * UpdatePosition sets it at its end, and Reset does nothing without it. Start has to come first,
 * because the body is not stretched while the rest distance is zero.
 */
#include "game/animation/BowAnimator.h"

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/render/LineRenderer.h"

namespace VDR {

namespace {
// Below this rest distance the bow has no length to stretch by.
constexpr float kMinStringDistance = 1e-4f;
}  // namespace

void BowAnimator::Start() {
    if (engine::Transform* arrow = fakeArrow.TryGet()) arrow->gameObject()->SetActive(false);
    engine::Transform* base = bowAnimatedBase.TryGet();
    engine::LineRenderer* string = stringLineRenderer.TryGet();
    if (base && string)
        startStringDistance = desiredDistance =
            Vector3::Distance(base->position(), string->transform()->position());
}

void BowAnimator::SetStringPoint(const Vector3& p) {
    // Index 1 exists only in a line of two or more points, and either line may be absent.
    for (engine::LineRenderer* line : {stringLineRenderer.TryGet(), stringLineRendererSecondary.TryGet()})
        if (line && line->positionCount() > 1) line->SetPosition(1, p);
}

void BowAnimator::UpdatePosition(const Vector3& hand) {
    engine::Transform* base = bowAnimatedBase.TryGet();
    if (!base) return;
    vectorToCompensate = base->InverseTransformPoint(hand);
    if (vectorToCompensate.magnitude() < 0.05f) return;
    // The draw never goes negative: with a rest distance of 0.5, a hand at local x 0.9 draws 0.4,
    // and one at x 0.3 draws 0.
    desiredDistance = engine::Mathf::Max(vectorToCompensate.x, startStringDistance);
    distanceToCompensate = distanceToCompensateString = desiredDistance - startStringDistance;
    distanceToCompensateBow = 0.4f * distanceToCompensate;
    vectorToCompensate.y = engine::Mathf::Clamp(vectorToCompensate.y, -0.15f, 0.15f);
    stringPosition = Vector3(distanceToCompensateString, vectorToCompensate.y, vectorToCompensate.z);
    SetStringPoint(stringPosition);
    if (startStringDistance > kMinStringDistance) {
        // The body takes 0.4 of the draw. A draw of 0.4 at rest distance 0.5 gives 0.16, so x
        // scales to 1.16 and z to 0.92.
        scaleFactorX = 1 + distanceToCompensateBow / (2 * startStringDistance);
        scaleFactorZ = 1 - distanceToCompensateBow / (4 * startStringDistance);
    } else {
        scaleFactorX = scaleFactorZ = 1;
    }
    newScale = Vector3(scaleFactorX, 1, scaleFactorZ);
    base->SetLocalScale(newScale);
    if (engine::Transform* arrow = fakeArrow.TryGet()) {
        if (!animationRunnig) arrow->gameObject()->SetActive(true);
        arrow->SetPosition(hand);
        if (engine::Transform* lookAt = fakeArrowLookAt.TryGet()) {
            // A hand on the look-at point gives no direction, so the arrow keeps its last
            // rotation.
            const Vector3 to = lookAt->position() - hand;
            if (to.sqrMagnitude() > 1e-8f) arrow->SetRotation(engine::Quaternion::LookRotation(to));
        }
    }
    animationRunnig = true;
}

void BowAnimator::Reset() {
    if (!animationRunnig) return;
    SetStringPoint(Vector3::zero);
    if (engine::Transform* base = bowAnimatedBase.TryGet()) base->SetLocalScale(Vector3::one);
    if (engine::Transform* arrow = fakeArrow.TryGet()) arrow->gameObject()->SetActive(false);
    animationRunnig = false;
}

VDR_COMPONENT(BowAnimator, fakeArrow, fakeArrowLookAt, bowAnimatedBase, stringLineRenderer,
              stringLineRendererSecondary);

}  // namespace VDR

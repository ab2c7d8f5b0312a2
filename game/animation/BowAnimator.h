#pragma once
// An animated bow: while drawn it pulls the string toward the drawing hand, stretches the bow body
// and shows a fake arrow on the string; when released it puts them back.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class LineRenderer;
}

namespace VDR {

class BowAnimator : public engine::Behaviour {
public:
    using Vector3 = engine::Vector3;

    // Template fields.
    engine::Ref<engine::Transform> fakeArrow;
    engine::Ref<engine::Transform> fakeArrowLookAt;
    engine::Ref<engine::Transform> bowAnimatedBase;
    engine::Ref<engine::LineRenderer> stringLineRenderer;
    engine::Ref<engine::LineRenderer> stringLineRendererSecondary;

    Vector3 vectorToCompensate;
    float desiredDistance = 0;
    float startStringDistance = 0;
    float distanceToCompensate = 0;
    float distanceToCompensateBow = 0;
    float distanceToCompensateString = 0;
    bool animationRunnig = false;
    Vector3 stringPosition;
    float scaleFactorX = 1, scaleFactorZ = 1;
    Vector3 newScale = Vector3::one;

    void Start() override;
    // The drawing hand's world position, each tick while drawn.
    void UpdatePosition(const Vector3& hand);
    // Each tick while not drawn.
    void Reset();

private:
    void SetStringPoint(const Vector3& p);
};

}  // namespace VDR

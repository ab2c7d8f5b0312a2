#pragma once
// Bends a character's animated pose toward its target: head look-at, head and spine aiming, both
// hands on a two-handed weapon (the look weight), and the right hand on the idle hold pivot (the
// hand weight). The weights fade toward what the target mode asks; once both have faded out the
// component switches itself off, and any mode but Off switches it on again.
#include "game/animation/AnimationEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class Animator;
}

namespace VDR {

class ComponentFinder;
struct WeaponTypeData;

class IKTargeting : public engine::Behaviour {
public:
    using Vector3 = engine::Vector3;

    // Template fields.
    bool aimSpine = false;
    bool aimHead = false;
    Vector3 holdRotationOffset;  // Euler degrees

    const WeaponTypeData* activeWeaponTypeData = nullptr;
    IkMode ikMode = IkMode::None;
    IkTargetMode targetMode = IkTargetMode::Off;
    float lookWeight = 0, lookWeightTarget = 0;
    float handWeight = 0, handWeightTarget = -0.1f;
    float blendSpeed = 0;
    bool suspended = false;  // set at death: no more IK
    Vector3 contactPointBaseOffset;
    Vector3 contactPointWeaponOffset;
    float contactPointVerticalOffset = 0;

    void Init(ComponentFinder& finder);
    void SetTargetMode(IkTargetMode mode);
    void SetAimPivotOffsets(float pivotSide, float contactForward);
    void SetAimPointOffset(float forward);
    // The body armour's height of the heavy weapons' contact point.
    void SetHeavyWeaponContactOffset(float vertical);

    void OnAnimatorIK(int layerIndex) override;
    void LateUpdate() override;

private:
    void PlaceContactPoint();
    void AimBone(engine::Transform* bone, const engine::Quaternion& offset);
    engine::Transform* HoldPivot() const;

    engine::Ref<ComponentFinder> finder_;
    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::Transform> rightHandTarget_, leftHandTarget_, lookTarget_, contactPoint_;
    engine::Ref<engine::Transform> spine_, head_, rightHand_;
    Vector3 bodyOffsetEuler_, headOffsetEuler_, holdOffsetEuler_;
    engine::Quaternion bodyOffset_, headOffset_, holdOffset_;
};

}  // namespace VDR

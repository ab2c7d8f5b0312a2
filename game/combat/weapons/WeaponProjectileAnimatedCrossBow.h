#pragma once
// A crossbow: its string moves between a rest and a drawn anchor as the attack animation's bow
// states say, draws itself again 1.5 s after a release, and its tilting part (the model's first
// child) eases between a reload and a ready pose.
#include "game/combat/weapons/WeaponProjectileAnimated.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class LineRenderer;
}

namespace VDR {

class WeaponProjectileAnimatedCrossBow : public WeaponProjectileAnimated {
public:
    static constexpr float kRedrawDelay = 1.5f;

    engine::Ref<engine::LineRenderer> stringLine;           // optional; point 1 is the string's middle
    engine::Ref<engine::LineRenderer> stringLineSecondary;  // optional; takes the primary's point
    engine::Ref<engine::Transform> stringRestPoint;
    engine::Ref<engine::Transform> stringDrawnPoint;
    engine::Vector3 reloadEuler;
    engine::Vector3 readyEuler;

    void OnBowAnimationEvent(int state) override;
    void InitTransform() override;
    void Tick() override;

    bool isStringDrawn() const { return stringDrawn_; }
    float redrawTimeLeft() const { return redrawTimer_; }
    const engine::Quaternion& targetPose() const { return targetRotation_; }
    engine::Transform* tiltingPart() const { return tiltingPart_.TryGet(); }

private:
    void SetStringDrawn(bool drawn);

    engine::Quaternion targetRotation_ = engine::Quaternion::identity;
    engine::Quaternion reloadRotation_ = engine::Quaternion::identity;
    engine::Quaternion readyRotation_ = engine::Quaternion::identity;
    engine::Ref<engine::Transform> tiltingPart_;
    bool stringDrawn_ = false;
    float redrawTimer_ = 0;
};

}  // namespace VDR

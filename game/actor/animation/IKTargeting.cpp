/*
 * Blends a character's pose toward its look target and its held weapon, using one weight for
 * looking and one for the idle hold. SetTargetMode only chooses the goals of the two weights;
 * LateUpdate moves the weights there frame by frame, then turns the spine, the head and the hold
 * pivot directly. OnAnimatorIK uses the same weights to hand look-at and hand goals to the
 * animator, and reads the pivot that LateUpdate has turned. Init must come first, since the
 * references to the animator, bones and targets are filled there.
 */
#include "game/actor/animation/IKTargeting.h"

#include "game/actor/ComponentFinder.h"
#include "game/combat/weapons/WeaponTypeData.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Quaternion.h"

namespace VDR {

using engine::AvatarIKGoal;
using engine::HumanBodyBones;
using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

void IKTargeting::Init(ComponentFinder& finder) {
    finder_ = &finder;
    rightHandTarget_ = finder.rightHandIkTarget;
    leftHandTarget_ = finder.leftHandIkTarget;
    lookTarget_ = finder.lookTarget;
    contactPoint_ = finder.heavyWeaponContactPoint;
    animator_ = finder.animator;
    // Without an animator the bone references stay empty, and the aiming steps then skip those
    // bones.
    if (engine::Animator* a = animator_.TryGet()) {
        spine_ = a->GetBoneTransform(HumanBodyBones::Spine);
        head_ = a->GetBoneTransform(HumanBodyBones::Head);
        rightHand_ = a->GetBoneTransform(HumanBodyBones::RightHand);
    }
}

engine::Transform* IKTargeting::HoldPivot() const {
    const ComponentFinder* f = finder_.TryGet();
    return f ? f->holdPivot.TryGet() : nullptr;
}

void IKTargeting::SetTargetMode(IkTargetMode mode) {
    targetMode = mode;
    switch (mode) {
        // The goal is -0.1 and not 0 because a lerp only creeps up on its goal; aiming below zero
        // lets the weight really cross it. This case returns before the enabling step, so a
        // running component stays on just long enough to fade.
        case IkTargetMode::Off:
            lookWeightTarget = -0.1f;
            handWeightTarget = -0.1f;
            blendSpeed = 5;
            return;
        case IkTargetMode::Look:
        // Look and Aim share the same weights; they differ in LateUpdate, where only Aim bends the
        // spine.
        case IkTargetMode::Aim:
            lookWeightTarget = 1;
            handWeightTarget = -0.1f;
            break;
        case IkTargetMode::IdleHold:
            lookWeightTarget = -0.1f;
            handWeightTarget = 1;
            break;
    }
    blendSpeed = 7.5f;
    if (!enabled()) SetEnabled(true);
}

void IKTargeting::SetAimPivotOffsets(float pivotSide, float contactForward) {
    contactPointWeaponOffset = Vector3(0, 0, contactForward);
    PlaceContactPoint();
    if (engine::Transform* pivot = HoldPivot()) pivot->SetLocalPosition(Vector3(pivotSide, 0, 0));
}

void IKTargeting::SetAimPointOffset(float forward) {
    contactPointBaseOffset = Vector3(0, 0, forward);
    PlaceContactPoint();
}

void IKTargeting::SetHeavyWeaponContactOffset(float vertical) {
    contactPointVerticalOffset = vertical;
    PlaceContactPoint();
}

// The contact point is rebuilt from three separately stored parts, so the setters can be called in
// any order without undoing each other. A base of 0.5 forward, a weapon part of 0.2 forward and a
// height of 0.1 give (0, 0.1, 0.7).
void IKTargeting::PlaceContactPoint() {
    if (engine::Transform* contact = contactPoint_.TryGet())
        contact->SetLocalPosition(contactPointBaseOffset + contactPointWeaponOffset +
                                  Vector3(0, contactPointVerticalOffset, 0));
}

void IKTargeting::OnAnimatorIK(int /*layerIndex*/) {
    if (suspended) return;
    engine::Animator* a = animator_.TryGet();
    if (!a) return;
    // The idle hold does not depend on ikMode, so it comes before the ikMode check below.
    if (handWeight > 0.01f)
        if (engine::Transform* pivot = HoldPivot()) {
            a->SetIKPositionWeight(AvatarIKGoal::RightHand, handWeight);
            a->SetIKRotationWeight(AvatarIKGoal::RightHand, handWeight);
            a->SetIKPosition(AvatarIKGoal::RightHand, pivot->position());
            a->SetIKRotation(AvatarIKGoal::RightHand, pivot->rotation());
        }
    if (ikMode == IkMode::None || lookWeight < 0.01f) return;
    if (engine::Transform* look = lookTarget_.TryGet()) {
        a->SetLookAtWeight(lookWeight);
        a->SetLookAtPosition(look->position());
    }
    if (ikMode != IkMode::LookAtAndHands) return;
    struct Hand {
        AvatarIKGoal goal;
        engine::Transform* target;
    };
    // The right hand goal set here replaces the idle hold's goal from above when both weights are
    // up, as during a change of mode.
    for (const Hand h : {Hand{AvatarIKGoal::LeftHand, leftHandTarget_.TryGet()},
                         Hand{AvatarIKGoal::RightHand, rightHandTarget_.TryGet()}}) {
        if (!h.target) continue;
        a->SetIKPositionWeight(h.goal, lookWeight);
        a->SetIKRotationWeight(h.goal, lookWeight);
        a->SetIKPosition(h.goal, h.target->position());
        a->SetIKRotation(h.goal, h.target->rotation());
    }
}

namespace {
// Euler offsets are design data that rarely change: turned into a rotation only when they do.
const Quaternion& OffsetRotation(const Vector3& euler, Vector3& cachedEuler, Quaternion& cached) {
    // Each caller passes its own cached pair, so the body, head and hold offsets do not push one
    // another out.
    if (!(euler == cachedEuler)) {
        cachedEuler = euler;
        cached = Quaternion::Euler(euler);
    }
    return cached;
}
}  // namespace

void IKTargeting::AimBone(engine::Transform* bone, const Quaternion& offset) {
    engine::Transform* look = lookTarget_.TryGet();
    // A weight of 0 or less leaves the animated rotation as it is.
    if (!bone || !look || !(lookWeight > 0)) return;
    const Vector3 to = look->position() - bone->position();
    // Closer than 0.0001 units there is no usable direction to build a rotation from.
    if (to.sqrMagnitude() < 1e-8f) return;
    // The offset is multiplied on the right, so it turns the bone within the aimed frame and not
    // around the world axes.
    const Quaternion aim = Quaternion::LookRotation(to) * offset;
    bone->SetRotation(Quaternion::Lerp(bone->rotation(), aim, Mathf::Clamp01(lookWeight)));
}

void IKTargeting::LateUpdate() {
    if (suspended) {
        SetEnabled(false);
        return;
    }
    // At 0.02 s and a blend speed of 7.5 the step is 0.15, so a weight going from 0 to 1 reads
    // 0.15, then 0.2775. The clamp stops a long frame from overshooting the goal.
    const float t = Mathf::Clamp01(engine::Time::deltaTime() * blendSpeed);
    lookWeight = Mathf::Lerp(lookWeight, lookWeightTarget, t);
    handWeight = Mathf::Lerp(handWeight, handWeightTarget, t);
    // With a goal of -0.1 a weight counts as faded once it is below 0.1, while a goal of 1 keeps
    // the sum positive and the component on. The rest of this update still runs.
    if (lookWeight + lookWeightTarget < 0 && handWeight + handWeightTarget < 0) SetEnabled(false);

    // Before the first weapon type there is no offset to add: aim straight at the target.
    const WeaponTypeData* type = activeWeaponTypeData;
    // The spine goes before the head, because turning it moves the head along; the head's aim must
    // start from the new position.
    if (targetMode == IkTargetMode::Aim && aimSpine)
        AimBone(spine_.TryGet(), OffsetRotation(type ? type->IKOffsetAimingBody : Vector3::zero,
                                                bodyOffsetEuler_, bodyOffset_));
    if ((targetMode == IkTargetMode::Look || targetMode == IkTargetMode::Aim) && aimHead)
        AimBone(head_.TryGet(), OffsetRotation(type ? type->IKOffsetAimingHead : Vector3::zero,
                                               headOffsetEuler_, headOffset_));

    if (!(handWeight > 0)) return;  // a weight of 0 or less leaves the pivot as it is
    engine::Transform* pivot = HoldPivot();
    engine::Transform* hand = rightHand_.TryGet();
    engine::Transform* contact = contactPoint_.TryGet();
    if (!pivot || !hand || !contact) return;
    const Vector3 to = contact->position() - hand->position();
    if (to.sqrMagnitude() < 1e-8f) return;
    const Quaternion r = Quaternion::LookRotation(to, contact->up()) *
                         OffsetRotation(holdRotationOffset, holdOffsetEuler_, holdOffset_);
    pivot->SetRotation(Quaternion::Lerp(pivot->rotation(), r, Mathf::Clamp01(handWeight)));
}

VDR_COMPONENT(IKTargeting, aimSpine, aimHead, holdRotationOffset);

}  // namespace VDR

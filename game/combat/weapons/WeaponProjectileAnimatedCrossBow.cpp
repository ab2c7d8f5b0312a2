/*
 * Animation events and a timer drive the same string switch, SetStringDrawn, while each tick turns
 * the tilting part towards the pose the last event chose. InitTransform has to run before the
 * first event, since it turns the Euler angles into the rotations that events copy.
 */
#include "game/combat/weapons/WeaponProjectileAnimatedCrossBow.h"

#include <algorithm>

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/render/LineRenderer.h"

namespace VDR {

void WeaponProjectileAnimatedCrossBow::InitTransform() {
    WeaponProjectileAnimated::InitTransform();
    if (ActorData* d = actorData.TryGet())
        if (auto* f = d->GetComponent<ComponentFinder>()) componentFinder = f;
    if (engine::Transform* model = weaponModel.TryGet(); model && model->childCount() > 0)
        tiltingPart_ = model->GetChild(0);
    reloadRotation_ = engine::Quaternion::Euler(reloadEuler);
    readyRotation_ = engine::Quaternion::Euler(readyEuler);
}

void WeaponProjectileAnimatedCrossBow::OnBowAnimationEvent(int state) {
    WeaponProjectileAnimated::OnBowAnimationEvent(state);
    // State -1 changes only the pose and leaves the string and its timer alone; any other state,
    // even one that is neither 0 nor 1, returns to the ready pose.
    if (state == -1) {
        targetRotation_ = reloadRotation_;
        return;
    }
    if (state == 1) SetStringDrawn(true);
    if (state == 0) SetStringDrawn(false);
    targetRotation_ = readyRotation_;
}

void WeaponProjectileAnimatedCrossBow::SetStringDrawn(bool drawn) {
    engine::Vector3 local = engine::Vector3::zero;
    if (engine::LineRenderer* line = stringLine.TryGet()) {
        // The anchor is converted into the line's own space; without an anchor the point falls
        // back to the local origin.
        if (const engine::Transform* anchor = drawn ? stringDrawnPoint.TryGet() : stringRestPoint.TryGet())
            local = line->transform()->InverseTransformPoint(anchor->position());
        if (line->positionCount() > 1) line->SetPosition(1, local);
    }
    if (engine::LineRenderer* second = stringLineSecondary.TryGet(); second && second->positionCount() > 1)
        second->SetPosition(1, local);
    stringDrawn_ = drawn;
    if (!drawn) redrawTimer_ = kRedrawDelay;
}

void WeaponProjectileAnimatedCrossBow::Tick() {
    WeaponProjectileAnimated::Tick();
    const float dt = engine::Time::deltaTime();
    // The blend is capped at 1 so a long frame cannot overshoot: 0.02 s covers 0.2 of the
    // remaining turn, 0.1 s or more all of it.
    if (engine::Transform* part = tiltingPart_.TryGet())
        part->SetLocalRotation(
            engine::Quaternion::Lerp(part->localRotation(), targetRotation_, std::min(dt * 10, 1.0f)));
    if (!stringDrawn_) {
        // Tested before the countdown: the string comes back on the first frame past zero.
        if (redrawTimer_ < 0) SetStringDrawn(true);
        redrawTimer_ -= dt;
    }
}

VDR_DERIVED_COMPONENT(WeaponProjectileAnimatedCrossBow, WeaponProjectileAnimated, stringLine,
                      stringLineSecondary, stringRestPoint, stringDrawnPoint, reloadEuler, readyEuler);

}  // namespace VDR

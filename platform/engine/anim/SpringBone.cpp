/*
 * Lets bones sag from their recorded rest positions a little further each frame, and puts them
 * back when disabled.
 */
#include "platform/engine/anim/SpringBone.h"

#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"

namespace engine {

void SpringBone::Start() {
    rest_.clear();
    for (const auto& ref : bones)
        rest_.push_back(ref.TryGet() ? ref.TryGet()->localPosition() : Vector3::zero);
    sag_.assign(rest_.size(), Vector3::zero);
}

void SpringBone::LateUpdate() {
    if (rest_.size() != bones.size()) Start();
    const float dt = Time::deltaTime();
    const float k = stiffness < 0 ? 0 : (stiffness > 1 ? 1 : stiffness);
    for (std::size_t i = 0; i < bones.size(); ++i) {
        Transform* bone = bones[i].TryGet();
        if (!bone) continue;
        // Gravity pulls the bone down, the spring pulls it back: a damped step toward the balance.
        Vector3 target = gravity * (1.0f - k);
        // With gravity (0, -1, 0) and stiffness 0.5 the pull is 0.5 long, which maxSag 0.1
        // shortens to 0.1.
        if (target.magnitude() > maxSag) target = target.normalized() * maxSag;
        // A frame of 0.02 s covers a fifth of the remaining distance.
        sag_[i] = Vector3::Lerp(sag_[i], target, dt * 10.0f);
        bone->SetLocalPosition(rest_[i] + sag_[i]);
    }
}

void SpringBone::OnDisable() {
    // The list may have changed length since the rest positions were taken, hence both bounds.
    for (std::size_t i = 0; i < bones.size() && i < rest_.size(); ++i)
        if (Transform* bone = bones[i].TryGet()) bone->SetLocalPosition(rest_[i]);
    sag_.assign(rest_.size(), Vector3::zero);
}

VDR_COMPONENT(SpringBone, bones, gravity, stiffness, maxSag);

VDR_FIELD_RANGE(SpringBone, stiffness, 0, 1);
VDR_FIELD_RANGE(SpringBone, maxSag, 0, 100);

}  // namespace engine

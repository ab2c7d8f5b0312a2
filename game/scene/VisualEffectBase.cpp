#include "game/scene/VisualEffectBase.h"

#include "game/core/ObjectPool.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/Collider.h"

namespace VDR {

engine::Transform* VisualEffectBase::Part(int part) {
    return part == 1 ? secondaryTransform.TryGet() : transform();
}

void VisualEffectBase::Attach(int part, Transform* target, bool atColliderCenter, VfxAttachMode mode) {
    Transform* t = Part(part);
    if (!t || !target) return;
    Vector3 offset;
    if (atColliderCenter)
        if (const auto* c = target->gameObject()->GetComponent<engine::Collider>())
            offset = c->bounds().center - target->position();
    Follow& f = follow_[part == 1 ? 1 : 0];
    f = Follow{};
    switch (mode) {
        case VfxAttachMode::FollowWithRotation:
        case VfxAttachMode::FollowPosition:
            f.target = target;
            f.offset = offset;
            f.rotation = mode == VfxAttachMode::FollowWithRotation;
            t->SetPosition(target->position() + offset);
            if (f.rotation) t->SetRotation(target->rotation());
            break;
        case VfxAttachMode::Parent:
        case VfxAttachMode::ParentLockRotation:
            t->SetParent(target, false);
            t->SetLocalPosition(offset);
            t->SetLocalRotation(engine::Quaternion::identity);
            if (mode == VfxAttachMode::ParentLockRotation && part != 1) {
                lockRotation_ = true;
                lockedRotation_ = t->rotation();
            }
            break;
        default:
            t->SetPosition(target->position() + offset);
            break;
    }
}

VisualEffectBase::Phase VisualEffectBase::phase() const {
    if (elapsed < delay) return Waiting;
    return elapsed < delay + lifeTime ? Playing : Fading;
}

void VisualEffectBase::Restart(float duration) {
    if (duration > 0) lifeTime = duration;
    elapsed = 0;
}

void VisualEffectBase::BeginFade() {
    if (phase() != Fading) elapsed = delay + lifeTime;
}

void VisualEffectBase::Stop() {
    follow_[0] = Follow{};
    follow_[1] = Follow{};
    lockRotation_ = false;
    transform()->SetParent(nullptr, true);
    BeginFade();
}

void VisualEffectBase::OnEnable() {
    spawnSerial_ = ++nextSerial_;
    follow_[0] = Follow{};
    follow_[1] = Follow{};
    lockRotation_ = false;
    elapsed = 0;
}

void VisualEffectBase::Update() {
    for (int part = 0; part < 2; ++part) {
        const Follow& f = follow_[part];
        Transform* target = f.target.TryGet();
        Transform* t = target ? Part(part) : nullptr;
        if (!t) continue;
        t->SetPosition(target->position() + f.offset);
        if (f.rotation) t->SetRotation(target->rotation());
    }
    if (lockRotation_) transform()->SetRotation(lockedRotation_);
    elapsed += engine::Time::deltaTime();
    if (elapsed >= delay + lifeTime + fadeTime) End();
}

void VisualEffectBase::End() {
    elapsed = 0;
    switch (endAction) {
        case VisualEffectEndAction::Recycle:
            ObjectPool::Recycle(gameObject());
            break;
        case VisualEffectEndAction::Disable:
            gameObject()->SetActive(false);
            break;
        default:
            engine::Destroy(gameObject());
            break;
    }
}

VDR_COMPONENT(VisualEffectBase, delay, lifeTime, fadeTime, endAction, secondaryTransform);

}  // namespace VDR

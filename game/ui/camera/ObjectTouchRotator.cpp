/*
 * Turns the targeted dummy about its vertical axis as the pointer drags, and eases a dummy back to
 * its rest angle when the target changes or a reset is asked for. Drags act directly in OnDrag,
 * while each return runs as a coroutine listed in resets_. Both move by Step.
 */
#include "game/ui/camera/ObjectTouchRotator.h"

#include <algorithm>

#include "game/ui/input/ControlInput.h"
#include "platform/engine/Fields.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/system/Application.h"
#include "platform/engine/system/Screen.h"

namespace VDR {

using engine::Quaternion;

void ObjectTouchRotator::Awake() {
    instance_ = this;
}

void ObjectTouchRotator::OnEnable() {
    touchSupported = engine::Application::isMobilePlatform();
    screenWidth = float(engine::Screen::width());
}

void ObjectTouchRotator::OnDisable() {
    StopAllCoroutines();
    // The handles belong to routines just stopped, so they are dropped with them.
    resets_.clear();
    instance_.Reset();
}

void ObjectTouchRotator::SetNewTargetDummy(engine::GameObject* dummy) {
    ObjectTouchRotator* r = Instance();
    if (!r) return;
    r->previousDummy = r->targetDummy;
    r->targetDummy = dummy ? dummy->transform() : nullptr;
    if (engine::Transform* previous = r->previousDummy.TryGet()) r->ResetPreviousDummyRotation(previous);
}

void ObjectTouchRotator::ResetCurrentDummyRotation() {
    ObjectTouchRotator* r = Instance();
    if (!r) return;
    if (engine::Transform* current = r->targetDummy.TryGet()) r->ResetPreviousDummyRotation(current);
}

float ObjectTouchRotator::Step() const {
    // At a rate of 10, a 0.02 s frame gives 0.2, and a 0.15 s frame is held at 1 instead of
    // overshooting with 1.5.
    return std::min(engine::Time::deltaTime() * rotationRate, 1.0f);
}

void ObjectTouchRotator::ResetPreviousDummyRotation(engine::Transform* dummy) {
    std::erase_if(resets_, [](const Reset& r) { return !r.routine.running(); });
    // One return per dummy: a second would fight the first and never let it end.
    for (Reset& r : resets_)
        if (r.dummy.TryGet() == dummy) StopCoroutine(r.routine);
    std::erase_if(resets_, [dummy](const Reset& r) { return r.dummy.TryGet() == dummy; });
    engine::CoroutineHandle handle = StartCoroutine(TurnBack(dummy));
    // A dummy already at rest can finish its routine at once, so only one still running is
    // recorded.
    if (handle.running()) resets_.push_back({dummy, handle});
}

int ObjectTouchRotator::runningResets() const {
    return int(
        std::count_if(resets_.begin(), resets_.end(), [](const Reset& r) { return r.routine.running(); }));
}

engine::Coroutine ObjectTouchRotator::TurnBack(engine::Ref<engine::Transform> dummy) {
    const Quaternion rest = Quaternion::Euler(0, originRotAngle, 0);
    for (;;) {
        // Fetched again each frame because the dummy may be gone after a wait.
        engine::Transform* d = dummy.TryGet();
        // Each step covers only part of the remaining angle, so the tolerance is what ends the
        // loop.
        if (!d || Quaternion::Angle(d->localRotation(), rest) <= kRestToleranceDegrees) co_return;
        d->SetLocalRotation(Quaternion::Lerp(d->localRotation(), rest, Step()));
        co_await engine::NextFrame{};
    }
}

void ObjectTouchRotator::OnPointerDown(engine::PointerEventData& e) {
    startX = touchSupported ? e.position.x : engine::Input::mousePosition().x;
}

void ObjectTouchRotator::OnDrag(engine::PointerEventData& e) {
    // The angle comes from the whole drag since the press, as a share of the screen width. It is a
    // heading to turn towards, not an amount added per event.
    if (!DivideIfSized((startX - e.position.x) * kDegreesPerScreen, screenWidth, delta)) return;
    engine::Transform* dummy = targetDummy.TryGet();
    if (!dummy) return;
    dummy->SetLocalRotation(Quaternion::Lerp(dummy->localRotation(), Quaternion::Euler(0, delta, 0), Step()));
}

VDR_COMPONENT(ObjectTouchRotator, targetDummy, rotationRate, originRotAngle);
VDR_FIELD_RANGE(ObjectTouchRotator, rotationRate, -1000, 1000);
VDR_FIELD_RANGE(ObjectTouchRotator, originRotAngle, -360, 360);

}  // namespace VDR

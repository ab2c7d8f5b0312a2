/*
 * Turns a drag on the touch stick into two input axes. A floating stick appears wherever the press
 * lands; a static one stays on its anchor and takes only presses that start near it. Press and
 * drag compute an offset from the origin, Publish divides it by the radius and updates the axes,
 * and release sets them to zero. The radius is in screen units and is measured again when the
 * controls layout changes.
 */
#include "game/ui/input/Joystick.h"

#include "game/core/EventsManager.h"
#include "game/services/SettingsManager.h"
#include "game/ui/input/ControlInput.h"
#include "platform/engine/Fields.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/system/Application.h"

namespace VDR {

void Joystick::RegisterAxes() {
    horizontalAxis = OwnAxis(horizontalAxisName);
    verticalAxis = OwnAxis(verticalAxisName);
}

void Joystick::SetAxes(float x, float y) {
    if (horizontalAxis) horizontalAxis->Update(x);
    if (verticalAxis) verticalAxis->Update(y);
}

void Joystick::Listen(bool on) {
    const EventsManager::StaticJoystickChangedEvent::Handler setting(this, &Joystick::ApplyStaticSetting);
    const EventsManager::ControlsLayoutChangedEvent::Handler layout(this, &Joystick::MeasureRadius);
    // Removing first keeps a second enabling from listening twice.
    EventsManager::RemoveStaticJoystickChangedListener(setting);
    EventsManager::RemoveControlsLayoutChangedListener(layout);
    if (!on) return;
    EventsManager::AddStaticJoystickChangedListener(setting);
    EventsManager::AddControlsLayoutChangedListener(layout);
}

void Joystick::OnEnable() {
    RegisterAxes();
    if (isReady) Listen(true);
}

void Joystick::Start() {
    // Chooses where a press is read from: the pointer event on mobile platforms, the mouse
    // position elsewhere.
    useTouchPosition = engine::Application::isMobilePlatform();
    // A stick made from a template cannot name the canvas it is placed under.
    if (!canvas) canvas = GetComponentInParent<engine::Canvas>();
    if (engine::RectTransform* knob = joystickImageTransform.TryGet())
        knobImage = knob->GetComponent<engine::Image>();
    if (engine::RectTransform* ring = joystickBorderTransform.TryGet()) joystickBorderGo = ring->gameObject();
    const engine::RectTransform* ring = joystickBorderTransform.TryGet();
    const engine::RectTransform* knob = joystickImageTransform.TryGet();
    // A provisional radius for the first frame, turned from canvas units into screen units: a ring
    // of 200 and a knob of 80 at scale 2 give 120. MeasureRadius later replaces it with half the
    // ring alone, here 200.
    if (ring && knob) radius = (ring->size().x - knob->size().x) * CanvasScale() * 0.5f;
    // The setting has to be loaded before the next line reads it.
    SettingsManager::LoadStaticJoystick();
    ApplyStaticSetting(SettingsManager::staticJoystickOn);
    StartCoroutine(WaitForLayout());
}

engine::Coroutine Joystick::WaitForLayout() {
    co_await engine::WaitForEndOfFrame{};
    // Set after the first frame has ended, and before measuring, because MeasureRadius returns at
    // once while the stick is not ready.
    isReady = true;
    MeasureRadius();
}

void Joystick::OnDisable() {
    Listen(false);
    // Ends a drag in progress, so a static stick needs a new press after it is enabled again.
    dragAccepted = false;
    if (!isStatic) Show(false);
}

float Joystick::CanvasScale() const {
    const engine::Canvas* c = canvas.TryGet();
    return c ? c->scaleFactor() : 1.0f;
}

void Joystick::MeasureRadius() {
    if (!isReady) return;
    const engine::RectTransform* ring = joystickBorderTransform.TryGet();
    // Without a ring both radii are 0, and a static stick then accepts no press, since no distance
    // is below 0.
    radius = ring ? ring->size().x * CanvasScale() * 0.5f : 0.0f;
    activationRadius = radius * kActivationRadii;
}

void Joystick::Show(bool on) {
    if (engine::GameObject* ring = joystickBorderGo.TryGet()) ring->SetActive(on);
    // Only the knob's image is switched, so its object stays active while the stick is hidden; the
    // ring's whole object is switched.
    if (engine::Image* knob = knobImage.TryGet()) knob->SetEnabled(on);
}

void Joystick::PlaceAt(engine::Vector2 p) {
    if (engine::RectTransform* knob = joystickImageTransform.TryGet()) knob->SetPosition({p.x, p.y, 0});
    if (engine::RectTransform* ring = joystickBorderTransform.TryGet()) ring->SetPosition({p.x, p.y, 0});
}

engine::Vector2 Joystick::AnchorPoint() const {
    const engine::Transform* anchor = staticJoystickPositionTr.TryGet();
    if (!anchor) return {};
    const engine::Vector3 p = anchor->position();
    return {p.x, p.y};
}

void Joystick::ApplyStaticSetting(bool value) {
    if (!gameObject()) return;
    isStatic = value;
    if (!isStatic) {
        Show(false);
        return;
    }
    Show(true);
    // Placed on the anchor itself, at its own depth.
    if (const engine::Transform* anchor = staticJoystickPositionTr.TryGet()) {
        const engine::Vector3 p = anchor->position();
        if (engine::RectTransform* knob = joystickImageTransform.TryGet()) knob->SetPosition(p);
        if (engine::RectTransform* ring = joystickBorderTransform.TryGet()) ring->SetPosition(p);
    }
}

void Joystick::Publish() {
    engine::Vector2 value;
    // If either division fails, neither axis changes and the last value stands.
    if (!DivideIfSized(offset.x, radius, value.x) || !DivideIfSized(offset.y, radius, value.y)) return;
    stickValue = value;
    SetAxes(stickValue.x, stickValue.y);
}

void Joystick::OnPointerDown(engine::PointerEventData& e) {
    const engine::Vector2 press = useTouchPosition ? e.position : engine::Input::mousePosition();
    if (!isStatic) {
        // A floating stick takes its origin from the press, and its axes do not move until the
        // first drag.
        origin = press;
        Show(true);
        PlaceAt(origin);
        return;
    }
    origin = AnchorPoint();
    pressPosition = press;
    // Decided once per press: a finger that starts outside the activation radius cannot take the
    // stick by sliding into it.
    dragAccepted = engine::Vector2::Distance(origin, pressPosition) < activationRadius;
    if (!dragAccepted) return;
    if (engine::RectTransform* knob = joystickImageTransform.TryGet())
        knob->SetPosition({pressPosition.x, pressPosition.y, 0});
    offset = e.position - origin;
    Publish();
}

void Joystick::OnDrag(engine::PointerEventData& e) {
    if (isStatic && !dragAccepted) return;
    offset = e.position - origin;
    Publish();
    // Keeps the knob inside the ring without changing its direction: with a radius of 100, an
    // offset of (300, 400) becomes (60, 80).
    if (offset.magnitude() > radius) offset = offset.normalized() * radius;
    knobPosition = origin + offset;
    if (engine::RectTransform* knob = joystickImageTransform.TryGet())
        knob->SetPosition({knobPosition.x, knobPosition.y, 0});
}

void Joystick::OnPointerUp(engine::PointerEventData&) {
    // Sets the axes directly, so they return to zero even when the radius is 0 and Publish would
    // do nothing.
    SetAxes(0, 0);
    dragAccepted = false;
    if (!isStatic) {
        Show(false);
    } else if (const engine::Transform* anchor = staticJoystickPositionTr.TryGet()) {
        // Only the knob goes back, because dragging never moves the ring.
        if (engine::RectTransform* knob = joystickImageTransform.TryGet())
            knob->SetPosition(anchor->position());
    }
}

VDR_COMPONENT(Joystick, joystickImageTransform, joystickBorderTransform, joystickBorderGo,
              staticJoystickPositionTr, canvas, horizontalAxisName, verticalAxisName);

}  // namespace VDR

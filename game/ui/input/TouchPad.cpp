/*
 * Turns drags into view angles on up to two virtual axes, and presses into shooting and blocking
 * intentions. Enabling picks the axes, works out degrees per pixel and publishes zero. A press
 * records its start point, a drag publishes baseValue plus the scaled distance from that point,
 * and EndTouch folds the result into baseValue so the next drag carries on from there.
 * TouchPadButton forwards its events to the pad it refers to.
 */
#include "game/ui/input/TouchPad.h"

#include "game/ui/input/ControlInput.h"
#include "game/ui/input/InputManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/system/Application.h"
#include "platform/engine/system/Screen.h"

namespace VDR {

void TouchPad::OnEnable() {
    if (engine::Application::isMobilePlatform()) useTouchPosition = true;
    CreateVirtualAxes();
    halfScreenWidth = float(engine::Screen::width()) * 0.5f;
    screenHeight = float(engine::Screen::height());
    // A screen without size turns nothing rather than publishing infinities.
    DivideIfSized(360.0f, halfScreenWidth, xScale);
    // On a 1920 by 1080 screen xScale is 360 / 960 = 0.375 and yScale is 180 / 1080, about 0.167,
    // so at sensitivity 1 a 200 pixel sideways drag adds 75 degrees.
    DivideIfSized(180.0f, screenHeight, yScale);
    UpdateVirtualAxes({0, 0});
}

void TouchPad::OnDisable() {
    EndTouch();
}

void TouchPad::CreateVirtualAxes() {
    useX = axisMode == TouchPadAxisMode::Both || axisMode == TouchPadAxisMode::HorizontalOnly;
    useY = axisMode == TouchPadAxisMode::Both || axisMode == TouchPadAxisMode::VerticalOnly;
    if (useX) xAxis = OwnAxis(xAxisName);
    if (useY) yAxis = OwnAxis(yAxisName);
    baseValue = {0, 0};
}

void TouchPad::UpdateVirtualAxes(engine::Vector2 offset) {
    currentValue = baseValue + offset;
    if (useX && xAxis) xAxis->Update(currentValue.x);
    if (useY && yAxis) yAxis->Update(currentValue.y);
}

void TouchPad::EndTouch() {
    // currentValue already includes baseValue, so ending twice, as a release followed by disabling
    // does, adds nothing a second time.
    baseValue = currentValue;
    // Straight to the class-wide events: the input manager may already be gone when the pad is.
    InputManager::SetShootingIntention(false);
    InputManager::SetBlockingIntention(false);
    isTouching = false;
}

void TouchPad::OnPointerDown(engine::PointerEventData& e) {
    pressPosition = useTouchPosition ? e.position : engine::Input::mousePosition();
    const engine::Camera* camera = e.pressEventCamera();
    if (engine::RectTransformUtility::RectangleContainsScreenPoint(shootZone.TryGet(), e.position, camera))
        InputManager::SetShootingIntention(true);
    if (engine::RectTransformUtility::RectangleContainsScreenPoint(blockZone.TryGet(), e.position, camera))
        InputManager::SetBlockingIntention(true);
    isTouching = true;
}

void TouchPad::OnDrag(engine::PointerEventData& e) {
    // Measured from the press, not from the previous event, so a repeated or skipped drag event
    // does not shift the total.
    const engine::Vector2 d = e.position - pressPosition;
    UpdateVirtualAxes({sensitivityX * d.x * xScale, sensitivityY * d.y * yScale});
}

void TouchPad::OnPointerUp(engine::PointerEventData&) {
    EndTouch();
}

void TouchPadButton::OnPointerDown(engine::PointerEventData& e) {
    if (TouchPad* pad = touchPad.TryGet()) pad->OnPointerDown(e);
}

void TouchPadButton::OnDrag(engine::PointerEventData& e) {
    if (TouchPad* pad = touchPad.TryGet()) pad->OnDrag(e);
}

void TouchPadButton::OnPointerUp(engine::PointerEventData&) {
    if (TouchPad* pad = touchPad.TryGet()) pad->EndTouch();
}

VDR_COMPONENT(TouchPad, shootZone, blockZone, inputManager, axisMode, xAxisName, yAxisName, sensitivityX,
              sensitivityY);
VDR_FIELD_RANGE(TouchPad, sensitivityX, -100, 100);
VDR_FIELD_RANGE(TouchPad, sensitivityY, -100, 100);
VDR_COMPONENT(TouchPadButton, touchPad);
VDR_FIELD_RANGE(TouchPad, axisMode, 0, 2);

}  // namespace VDR

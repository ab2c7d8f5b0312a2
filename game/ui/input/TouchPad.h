#pragma once
// The drag area that turns the view: running totals in degrees on two virtual axes (half the
// screen width is 360, the whole height 180), and the shoot and block zones a press lands in.
// A TouchPadButton hands another element's touches to a pad.
#include <cstdint>
#include <memory>
#include <string>

#include "game/core/PlayerInput.h"
#include "platform/engine/Component.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/input/VirtualInput.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/RectTransform.h"

namespace VDR {

class InputManager;

enum class TouchPadAxisMode : std::int32_t { Both = 0, HorizontalOnly = 1, VerticalOnly = 2 };

class TouchPad : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IDragHandler,
                 public engine::IPointerUpHandler {
public:
    engine::Ref<engine::RectTransform> shootZone, blockZone;
    engine::Ref<InputManager> inputManager;
    TouchPadAxisMode axisMode = TouchPadAxisMode::Both;
    std::string xAxisName = "Horizontal";
    std::string yAxisName = "Vertical";
    float sensitivityX = 1;
    float sensitivityY = 1;

    bool useTouchPosition = false;
    bool useX = false, useY = false;
    std::shared_ptr<engine::VirtualAxis> xAxis, yAxis;
    engine::Vector2 pressPosition, baseValue, currentValue;
    float halfScreenWidth = 0, screenHeight = 0;
    float xScale = 0, yScale = 0;

    // A finger is down on some pad; read by the player's controller.
    static inline bool& isTouching = PlayerInput::isTouching;

    void CreateVirtualAxes();
    void UpdateVirtualAxes(engine::Vector2 offset);
    void EndTouch();

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

private:
    static inline const bool kResetRegistered = engine::Runtime::OnReset([] { isTouching = false; });
};

class TouchPadButton : public engine::Behaviour,
                       public engine::IPointerDownHandler,
                       public engine::IDragHandler,
                       public engine::IPointerUpHandler {
public:
    engine::Ref<TouchPad> touchPad;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
};

}  // namespace VDR

#pragma once
// The movement stick: the finger's offset from the stick's centre in stick radii, unclamped, on
// the virtual axes "h" and "v". Floating (shown under the press) or static (a fixed anchor that
// takes presses within 1.15 radii), as the player's setting says.
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/input/VirtualInput.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"

namespace VDR {

class Joystick : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IDragHandler,
                 public engine::IPointerUpHandler {
public:
    static constexpr float kActivationRadii = 1.15f;

    engine::Ref<engine::RectTransform> joystickImageTransform;
    engine::Ref<engine::RectTransform> joystickBorderTransform;
    engine::Ref<engine::GameObject> joystickBorderGo;
    engine::Ref<engine::Transform> staticJoystickPositionTr;
    engine::Ref<engine::Canvas> canvas;
    std::string horizontalAxisName = "h";
    std::string verticalAxisName = "v";

    engine::Vector2 offset;
    bool useTouchPosition = false;
    engine::Ref<engine::Image> knobImage;
    engine::Vector2 knobPosition, stickValue;
    std::shared_ptr<engine::VirtualAxis> horizontalAxis, verticalAxis;
    engine::Vector2 origin, pressPosition;
    float radius = 0;
    float activationRadius = 0;
    bool isStatic = false;
    bool dragAccepted = false;
    bool isReady = false;

    void RegisterAxes();
    void SetAxes(float x, float y);
    void ApplyStaticSetting(bool value);
    void MeasureRadius();

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

private:
    engine::Coroutine WaitForLayout();
    void Listen(bool on);
    float CanvasScale() const;
    void Show(bool on);
    void PlaceAt(engine::Vector2 screenPoint);
    engine::Vector2 AnchorPoint() const;
    // The offset in radii on the axes; nothing while the stick has no size.
    void Publish();
};

}  // namespace VDR

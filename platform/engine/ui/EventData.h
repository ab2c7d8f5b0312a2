#pragma once
// What the event system hands to handlers, and the handler interfaces a component implements
// to receive pointer and selection events for its object.
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/math/Vector2.h"

namespace engine {

class Camera;
class Canvas;
class Graphic;

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;
    const Camera* camera = nullptr;  // null for a screen-space overlay
    Vector2 screenPosition;
    int depth = 0;  // draw position: higher is on top
    bool isValid() const { return gameObject.IsLive(); }
};

class BaseEventData {
public:
    virtual ~BaseEventData() = default;
    bool used = false;
    void Use() { used = true; }
};

enum class PointerButton { Left, Right, Middle };

class PointerEventData : public BaseEventData {
public:
    // Finger id for touches; -1, -2, -3 for the left, right and middle mouse buttons.
    int pointerId = -1;
    PointerButton button = PointerButton::Left;
    Vector2 position, delta, pressPosition, scrollDelta;
    Ref<GameObject> pointerEnter;     // the object the pointer is over (deepest hovered)
    Ref<GameObject> pointerPress;     // the object that took the press
    Ref<GameObject> rawPointerPress;  // the object hit by the press
    Ref<GameObject> pointerDrag;      // the object being dragged
    RaycastResult pointerCurrentRaycast, pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;

    const Camera* pressEventCamera() const { return pointerPressRaycast.camera; }
    const Camera* enterEventCamera() const { return pointerCurrentRaycast.camera; }
};

// Handler interfaces. A handler is called when its component is active and enabled.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(BaseEventData& e) = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& e) = 0;
};
// Called once a frame, before Update, on the selected object.
class IUpdateSelectedHandler {
public:
    virtual ~IUpdateSelectedHandler() = default;
    virtual void OnUpdateSelected(BaseEventData& e) = 0;
};

}  // namespace engine

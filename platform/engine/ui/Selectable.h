#pragma once
// Base of the interactive widgets: the interactable switch (combined with canvas groups), the
// selection and the colour transition of a target graphic.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/FieldList.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/Graphic.h"

namespace engine {

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1;
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Its own switch and every canvas group over it allow interaction.
    bool IsInteractable() const;

    Ref<Graphic> targetGraphic;  // unset: the graphic on the same object
    Transition transition = Transition::ColorTint;
    ColorBlock colors;

    SelectionState currentSelectionState() const;
    void Select();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Re-applies every live selectable's look (canvas groups may have changed); the UI does
    // this each frame.
    static void RefreshAllStates();

protected:
    void ApplyState();
    bool IsActiveForInput() const { return isActiveAndEnabled() && IsInteractable(); }

private:
    bool interactable_ = true;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool selected_ = false;
};

}  // namespace engine

namespace engine {
VDR_STRUCT(ColorBlock, normalColor, highlightedColor, pressedColor, selectedColor, disabledColor,
           colorMultiplier);
}  // namespace engine

#pragma once
// Fits panels into the display's safe area (free of notches and curved corners), once, when it is
// created. Stands outside the game's namespace, as the scenes name it.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/system/Rect.h"
#include "platform/engine/ui/RectTransform.h"

class CanvasBoundsSetter : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::RectTransform>> rectTransforms;
    engine::Ref<engine::RectTransform> panel;

    // The area in screen pixels, origin bottom-left. A screen of no size leaves the anchors.
    void ApplySafeArea(const engine::Rect& area);
    void Awake() override;
};

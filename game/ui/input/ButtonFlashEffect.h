#pragma once
// The flash over an ability button that has turned ready: it turns and fades, then goes back to
// its pool. Ticked by the central loop while active.
#include "game/core/IUpdatable.h"
#include "platform/engine/Component.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/RectTransform.h"

namespace VDR {

class ButtonFlashEffect : public engine::Behaviour, public IUpdatable {
public:
    float flashTimeMax = 1;
    float rotationSpeed = 45;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::RectTransform> rectTransform;
    float flashTimer = 0;

    void Attach(engine::RectTransform* parent);
    void Tick() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace VDR

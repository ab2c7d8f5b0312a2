#pragma once
// The HUD ring that fills while the local player's ability is prepared. One instance in the game
// scene's HUD; the static calls do nothing without one (the menu, headless runs).
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Image.h"

namespace VDR {

class AbilityProgressVisualizer : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> vizualizerGo;
    engine::Ref<engine::Image> indicator;

    static void ShowIndicator(bool show);
    static void UpdateIndicator(float proportion);
    static AbilityProgressVisualizer* Instance() { return instance_.TryGet(); }

    void Awake() override;
    // Not registered again when enabled again: a disabled ring is gone for good.
    void OnDisable() override;

private:
    static inline engine::Ref<AbilityProgressVisualizer> instance_;
};

}  // namespace VDR

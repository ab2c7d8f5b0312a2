#pragma once
// The interface's scaling on large screens: on a screen of 7 inches or more the second canvas
// scaler's reference resolution grows by a tenth per inch beyond 7, so the interface draws
// smaller. Decided once per scaler, at wake-up or when the controls settings ask first.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/CanvasScaler.h"

namespace VDR {

class ScreenScaler : public engine::Behaviour {
public:
    static constexpr float kLargeScreenInches = 7;
    static constexpr float kUnknownScreenInches = 5;

    std::vector<engine::Ref<engine::CanvasScaler>> canvasScalersToResize;
    engine::Vector2 baseReferenceResolution{3840, 2160};
    bool applied = false;

    // Acts once; later calls return at once.
    void ApplyScale();
    // The screen's diagonal in inches; 5 when the screen reports no density.
    static float GetScreenDiagonalInches();

    void Awake() override { ApplyScale(); }
};

}  // namespace VDR

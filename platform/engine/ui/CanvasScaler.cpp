/*
 * Computes how many screen pixels one canvas unit takes, which Canvas::scaleFactor reads for
 * overlay roots. A constant factor is returned as set; Canvas does the check for positive and
 * finite.
 */
#include "platform/engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/math/Mathf.h"
#include "platform/engine/system/Screen.h"
#include "platform/engine/ui/UiFields.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor() const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float rw = referenceResolution.x, rh = referenceResolution.y;
    // Written as !(x > 0) so that NaN is caught along with zero and negatives, before the
    // divisions and logarithms.
    if (!(rw > 0) || !(rh > 0) || !(w > 0) || !(h > 0)) return 1;
    // For 1920x1080 against 800x600 the ratios are 2.4 and 1.8. Expand takes 1.8, so the canvas is
    // at least the reference size both ways; Shrink takes 2.4, so it is at most that.
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(w / rw, h / rh);
        case ScreenMatchMode::Shrink:
            return std::max(w / rw, h / rh);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // In log space opposite ratios cancel: 2 and 0.5 blended halfway give 1, where a plain average
    // gives 1.25.
    float logWidth = std::log2(w / rw), logHeight = std::log2(h / rh);
    return std::exp2(Mathf::Lerp(logWidth, logHeight, matchWidthOrHeight));
}

}  // namespace engine

namespace engine {

[[maybe_unused]] static const bool vdr_ui_registered_CanvasScaler =
    detail::UiType<CanvasScaler>("CanvasScaler")
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Register();

VDR_FIELD_RANGE(CanvasScaler, uiScaleMode, 0, 1);
VDR_FIELD_RANGE(CanvasScaler, scaleFactor, 0.001, 1000);
VDR_FIELD_RANGE(CanvasScaler, screenMatchMode, 0, 2);
VDR_FIELD_RANGE(CanvasScaler, matchWidthOrHeight, 0, 1);

}  // namespace engine

/*
 * Measures the screen's diagonal and enlarges one canvas scaler's reference resolution to suit.
 */
#include "game/ui/hud/ScreenScaler.h"

#include <cmath>

#include "platform/engine/Fields.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Screen.h"

namespace VDR {

float ScreenScaler::GetScreenDiagonalInches() {
    const float dpi = engine::Screen::dpi();
    // Written as a negated test so that a NaN density is caught too. The fallback is below
    // kLargeScreenInches, so such a screen is never rescaled.
    if (!(dpi > 0) || !std::isfinite(dpi)) return kUnknownScreenInches;
    const float w = float(engine::Screen::width()) / dpi, h = float(engine::Screen::height()) / dpi;
    return std::sqrt(w * w + h * h);
}

void ScreenScaler::ApplyScale() {
    if (applied) return;
    // Set before the early returns, so a missing second scaler is warned about once and not
    // retried.
    applied = true;
    const float diagonal = GetScreenDiagonalInches();
    if (diagonal < kLargeScreenInches) return;
    engine::CanvasScaler* second =
        canvasScalersToResize.size() >= 2 ? canvasScalersToResize[1].TryGet() : nullptr;
    if (!second) {
        engine::Debug::LogWarning("ScreenScaler on '" + gameObject()->name() +
                                  "': a large screen needs a second canvas scaler to resize");
        return;
    }
    // A 12-inch diagonal gives (12 - 7) / 10 + 1 = 1.5, so 3840 by 2160 becomes 5760 by 3240;
    // exactly 7 inches gives a factor of 1.
    second->referenceResolution = baseReferenceResolution * ((diagonal - kLargeScreenInches) / 10 + 1);
}

VDR_COMPONENT(ScreenScaler, canvasScalersToResize);

}  // namespace VDR

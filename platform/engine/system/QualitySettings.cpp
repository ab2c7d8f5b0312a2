/*
 * Holds one process-wide quality level, the presets it indexes and the anti-aliasing value in
 * force, which is tracked apart from the level.
 */
#include "platform/engine/system/QualitySettings.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<QualityPreset> BuiltIn() {
    return {{"Low", 15, 0, 0.4f}, {"Medium", 40, 0, 0.7f}, {"High", 70, 2, 1.0f}, {"Ultra", 150, 4, 1.5f}};
}
struct State {
    std::vector<QualityPreset> presets = BuiltIn();
    int level = 2;
    int appliedAntiAliasing = 2;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

int QualitySettings::GetQualityLevel() {
    return S().level;
}

bool QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
    if (level < 0 || level >= kLevels) return false;
    S().level = level;
    // Without the flag only the level moves, and appliedAntiAliasing() goes on returning the
    // earlier value.
    if (applyExpensiveChanges) S().appliedAntiAliasing = S().presets[level].antiAliasing;
    return true;
}

int QualitySettings::appliedAntiAliasing() {
    return S().appliedAntiAliasing;
}

const QualityPreset& QualitySettings::preset(int level) {
    // Out-of-range levels are clamped here, not refused as in SetQualityLevel: -1 gives the first
    // preset.
    return S().presets[std::clamp(level, 0, kLevels - 1)];
}

bool QualitySettings::SetPresets(std::vector<QualityPreset> presets) {
    // The exact count keeps every accepted level a valid index.
    if (presets.size() != kLevels) return false;
    S().presets = std::move(presets);
    return true;
}

void QualitySettings::Reset() {
    S() = State{};
}

}  // namespace engine

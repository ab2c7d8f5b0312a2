#pragma once
// The engine's graphics quality levels, 0 (lowest) to 3, each a preset a renderer reads. A level
// switch may hold back its expensive changes (a new anti-aliasing setting) until the next reload.
#include <string>
#include <vector>

namespace engine {

struct QualityPreset {
    std::string name;
    float shadowDistance = 0;
    int antiAliasing = 0;  // samples: 0, 2, 4 or 8
    float lodBias = 1;
};

class QualitySettings {
public:
    static constexpr int kLevels = 4;

    static int GetQualityLevel();
    // A level outside 0..3 is refused (false, nothing changes).
    static bool SetQualityLevel(int level, bool applyExpensiveChanges = true);
    // The anti-aliasing a held-back switch left for later; the active preset's otherwise.
    static int appliedAntiAliasing();
    static const QualityPreset& preset(int level);
    // Replaces the four presets (content); false, keeping the old ones, unless exactly four.
    static bool SetPresets(std::vector<QualityPreset> presets);
    static void Reset();
};

}  // namespace engine

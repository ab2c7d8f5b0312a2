#pragma once
// A one-time hint: the first time the game reaches it, it shows its text and marks itself shown
// in the stored preferences, for good.
#include <optional>
#include <string>

#include "game/localization/LocalizationData.h"

namespace VDR {

class TutorialLessonData {
public:
    const LocalizationData* localizationData = nullptr;
    std::string prefsKey;

    // Only the presence of the key counts. Marked even when no UI manager can show it. `title`, when
    // given, heads the lesson on its panel. True when the lesson was due now.
    bool ShowOnce(const std::optional<std::string>& title = std::nullopt) const;
};

}  // namespace VDR

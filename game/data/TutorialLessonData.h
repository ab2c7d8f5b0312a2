#pragma once
// A one-time hint: the first time the game reaches it, it shows its text and marks itself shown
// in the stored preferences, for good.
#include <string>

#include "game/localization/LocalizationData.h"

namespace VDR {

class TutorialLessonData {
public:
    const LocalizationData* localizationData = nullptr;
    std::string prefsKey;

    // Only the presence of the key counts. Marked even when no UI manager can show it.
    void ShowOnce() const;
};

}  // namespace VDR

/*
 * Shows a lesson's dialog once per stored key, so lessons sharing a key are shown once between
 * them.
 */
#include "game/data/TutorialLessonData.h"

#include "game/data/DataServices.h"
#include "platform/engine/system/Prefs.h"

namespace VDR {

bool TutorialLessonData::ShowOnce(const std::optional<std::string>& title) const {
    if (engine::Prefs::HasKey(prefsKey)) return false;
    DataServices::ShowDialog(localizationData ? localizationData->TranslatedDescription() : std::nullopt,
                             std::string("OK"), std::nullopt, title);
    // Marked after the dialog call, so an exception there leaves the lesson due.
    engine::Prefs::SetInt(prefsKey, 1);
    engine::Prefs::Save();
    return true;
}

}  // namespace VDR

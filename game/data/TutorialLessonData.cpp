#include "game/data/TutorialLessonData.h"

#include "game/data/DataServices.h"
#include "platform/engine/system/Prefs.h"

namespace VDR {

void TutorialLessonData::ShowOnce() const {
    if (engine::Prefs::HasKey(prefsKey)) return;
    DataServices::ShowDialog(localizationData ? localizationData->TranslatedDescription() : std::nullopt,
                             std::string("OK"), std::nullopt);
    engine::Prefs::SetInt(prefsKey, 1);
    engine::Prefs::Save();
}

}  // namespace VDR

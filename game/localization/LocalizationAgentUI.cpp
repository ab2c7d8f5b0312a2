/*
 * Fills a label once at start with the translation of its record's key.
 */
#include "game/localization/LocalizationAgentUI.h"

#include "game/localization/LocalizationManager.h"
#include "platform/engine/Fields.h"

namespace VDR {

void LocalizationAgentUI::Start() {
    const LocalizationData* record = localizationData.get();
    if (!record) return;
    // Asking by key goes past the record's cache; a missing translation becomes an empty string,
    // which replaces whatever the label showed before.
    const std::string shown = LocalizationManager::Translate(record->key).value_or("");
    if (engine::Text* t = text.TryGet()) {
        t->SetText(shown);
    } else if (engine::Text* t2 = textMesh.TryGet()) {
        t2->SetText(shown);
    }
}

}  // namespace VDR

namespace VDR {

VDR_COMPONENT(LocalizationAgentUI, localizationData, text, textMesh);

}  // namespace VDR

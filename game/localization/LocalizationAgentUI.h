#pragma once
// Writes one record's text, in the chosen language, into a text element of a screen when it
// starts; for labels that never change while the screen exists.
#include "game/localization/LocalizationData.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Records.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

class LocalizationAgentUI : public engine::Behaviour {
public:
    engine::RecordRef<LocalizationData> localizationData;  // {"record": "LocalizationData", "id": key}
    engine::Ref<engine::Text> text;                        // a plain label
    engine::Ref<engine::Text> textMesh;                    // a rich-text label; used when text is not set

    // Asks the manager for the record's key (not the record's kept text); no text leaves the
    // element empty.
    void Start() override;
};

}  // namespace VDR

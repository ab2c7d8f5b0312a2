#pragma once
// A localization record named by a scene or template ({"record": "LocalizationData", "id": key}).
// The localization records are read before the field binds, so a scene loaded before the menu (a
// match scene of a test or a tool) still finds them; a key that names no record fails the load,
// naming file and field. Include this before registering a component with such a field.
#include <string>

#include "game/localization/LocalizationData.h"
#include "game/localization/LocalizationRecords.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Records.h"

namespace VDR {

class LocalizationDataRef : public engine::RecordRef<LocalizationData> {
public:
    using engine::RecordRef<LocalizationData>::RecordRef;
    // The record's text in the current language; "" when unset or untranslated.
    std::string Text() const {
        const LocalizationData* data = get();
        return data ? data->TranslatedName().value_or("") : "";
    }
};

}  // namespace VDR

namespace engine {

template <>
struct FieldTraits<VDR::LocalizationDataRef> {
    static void Read(const TemplateJson& j, VDR::LocalizationDataRef& out, const FieldReader& r) {
        VDR::LocalizationRecords::Get();
        FieldTraits<RecordRef<VDR::LocalizationData>>::Read(j, out, r);
    }
};

}  // namespace engine

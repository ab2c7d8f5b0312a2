#pragma once
// How a scene reads a DataRecordRef field (ArmoryTypes.h): the design data is read first, so the
// records it registers are there when the scene binds the field. Included by the sources that
// register components with such fields, before their registration.
#include "game/data/GameDatabase.h"
#include "game/ui/armory/ArmoryTypes.h"
#include "platform/engine/Fields.h"

namespace engine {

template <class T>
struct FieldTraits<VDR::DataRecordRef<T>> {
    static void Read(const TemplateJson& j, VDR::DataRecordRef<T>& out, const FieldReader& r) {
        VDR::GameDatabase::Get();
        FieldTraits<RecordRef<T>>::Read(j, out, r);
    }
};

}  // namespace engine

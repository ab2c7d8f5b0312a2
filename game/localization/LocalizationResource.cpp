/*
 * Builds the object that carries the localization manager and the holder of fixed texts from the
 * loaded records.
 */
#include "game/localization/LocalizationResource.h"

#include "game/localization/LocalizationDataReferences.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizationRecords.h"
#include "platform/engine/Runtime.h"

namespace VDR {

engine::GameObject* LocalizationResource::Instantiate() {
    const auto& records = LocalizationRecords::Get();
    // The object stays dormant until its fields are set: waking runs the manager's Init, which
    // fills the tables just once, so waking it earlier would leave them empty for good.
    auto* go = engine::GameObject::CreateDormant("LocalizationManager");
    go->AddComponent<LocalizationManager>()->localizationDataArray = records.all();
    auto* refs = go->AddComponent<LocalizationDataReferences>();
    for (const auto& f : LocalizationDataReferences::kFields) refs->*f.member = records.Reference(f.name);
    go->Wake();
    engine::DontDestroyOnLoad(go);
    return go;
}

}  // namespace VDR

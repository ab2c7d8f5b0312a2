/*
 * Gives code the fixed dialog texts by member pointer. Text gets the holder from GetInstance,
 * reads the chosen record pointer and lets that record ask the localization manager for its
 * translation. The holder is found or built once and then reused while the kept reference still
 * holds it.
 */
#include "game/localization/LocalizationDataReferences.h"

#include "game/core/Singleton.h"
#include "game/localization/LocalizationResource.h"
#include "platform/engine/Runtime.h"

namespace VDR {
namespace {
engine::Ref<LocalizationDataReferences>& Kept() {
    return KeptInstance<LocalizationDataReferences>();
}
}  // namespace

// Stringizing the member keeps the table name equal to the member name. The same name is looked up
// in the "references" content, so renaming a member means renaming the field there too.
#define VDR_LD_FIELD(f) \
    { #f, &LocalizationDataReferences::f }
// The array size must match the number of entries: a slot left over would hold a null member
// pointer, and the code that builds the holder writes through each entry.
const LocalizationDataReferences::FieldEntry LocalizationDataReferences::kFields[27] = {
    VDR_LD_FIELD(yesLD),
    VDR_LD_FIELD(noLD),
    VDR_LD_FIELD(okLD),
    VDR_LD_FIELD(signInLD),
    VDR_LD_FIELD(signedInLD),
    VDR_LD_FIELD(signingInLD),
    VDR_LD_FIELD(newVersionDismissLD),
    VDR_LD_FIELD(resetCharacterQuestionLD),
    VDR_LD_FIELD(quitGameQuestionLD),
    VDR_LD_FIELD(leaveMatchQuestionLD),
    VDR_LD_FIELD(signInOfferLD),
    VDR_LD_FIELD(signInFailedLD),
    VDR_LD_FIELD(classLevelWordLD),
    VDR_LD_FIELD(classProgressStepLD),
    VDR_LD_FIELD(requiredLevelLD),
    VDR_LD_FIELD(consentGivenLD),
    VDR_LD_FIELD(consentRefusedLD),
    VDR_LD_FIELD(disconnectedLD),
    VDR_LD_FIELD(highPingDisconnectLD),
    VDR_LD_FIELD(roomNeedsNewerVersionLD),
    VDR_LD_FIELD(roomHasOlderVersionLD),
    VDR_LD_FIELD(roomFullLD),
    VDR_LD_FIELD(roomLevelMismatchLD),
    VDR_LD_FIELD(newVersionAvailableLD),
    VDR_LD_FIELD(updateLD),
    VDR_LD_FIELD(characterLevelMismatchLD),
    VDR_LD_FIELD(voteKickQuestionLD),
};
#undef VDR_LD_FIELD

LocalizationDataReferences* LocalizationDataReferences::GetInstance() {
    auto& kept = Kept();
    if (kept) return kept.Get();
    if (auto* found = engine::FindObjectOfType<LocalizationDataReferences>()) {
        kept = found;
    } else {
        kept = LocalizationResource::Instantiate()->GetComponent<LocalizationDataReferences>();
    }
    return kept.Get();
}

std::string LocalizationDataReferences::Text(const LocalizationData* LocalizationDataReferences::*member) {
    const LocalizationDataReferences* refs = GetInstance();
    const LocalizationData* data = refs ? refs->*member : nullptr;
    return data ? data->TranslatedName().value_or("") : "";
}

}  // namespace VDR

#pragma once
// The records of the fixed messages, questions and button labels that code shows in dialogs,
// notifications and status texts. Sits beside the localization manager.
#include <string>
#include <string_view>

#include "game/localization/LocalizationData.h"
#include "platform/engine/Component.h"

namespace VDR {

class LocalizationDataReferences : public engine::Component {
public:
    const LocalizationData* yesLD = nullptr;
    const LocalizationData* noLD = nullptr;
    const LocalizationData* okLD = nullptr;
    const LocalizationData* signInLD = nullptr;
    const LocalizationData* signedInLD = nullptr;
    const LocalizationData* signingInLD = nullptr;
    const LocalizationData* newVersionDismissLD = nullptr;
    const LocalizationData* resetCharacterQuestionLD = nullptr;
    const LocalizationData* quitGameQuestionLD = nullptr;
    const LocalizationData* leaveMatchQuestionLD = nullptr;
    const LocalizationData* signInOfferLD = nullptr;
    const LocalizationData* signInFailedLD = nullptr;
    const LocalizationData* classLevelWordLD = nullptr;
    const LocalizationData* classProgressStepLD = nullptr;
    const LocalizationData* requiredLevelLD = nullptr;
    const LocalizationData* consentGivenLD = nullptr;
    const LocalizationData* consentRefusedLD = nullptr;
    const LocalizationData* disconnectedLD = nullptr;
    const LocalizationData* highPingDisconnectLD = nullptr;
    const LocalizationData* roomNeedsNewerVersionLD = nullptr;
    const LocalizationData* roomHasOlderVersionLD = nullptr;
    const LocalizationData* roomFullLD = nullptr;
    const LocalizationData* roomLevelMismatchLD = nullptr;
    const LocalizationData* newVersionAvailableLD = nullptr;
    const LocalizationData* updateLD = nullptr;
    const LocalizationData* characterLevelMismatchLD = nullptr;
    const LocalizationData* voteKickQuestionLD = nullptr;

    // The holder in use: the kept one, else the first active one in the loaded scenes, else the
    // one on a new "LocalizationManager" object.
    static LocalizationDataReferences* GetInstance();
    // The translated text of one of the holder's records; "" without the record or its text.
    static std::string Text(const LocalizationData* LocalizationDataReferences::*member);

    // Field name to member, in declaration order; the loader fills and checks fields by it.
    struct FieldEntry {
        std::string_view name;
        const LocalizationData* LocalizationDataReferences::*member;
    };
    static const FieldEntry kFields[27];
};

}  // namespace VDR

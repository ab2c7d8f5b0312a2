/*
 * Holds the choice of body and class for a new character. ActionsOnAwake wires the buttons,
 * OnShown resets the choice, and clicks go through SetMale and SelectClass, which store a value
 * and redraw what shows it. CreateCharacter passes the stored pair to the armory and closes the
 * screen.
 */
#include "game/ui/armory/UISingleScreenCharacterCreate.h"

#include "game/data/ClassData.h"
#include "game/data/ClassesDataContainer.h"
#include "game/ui/armory/Armory.h"
#include "game/ui/armory/ClassSelectButton.h"
#include "platform/engine/Fields.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

void UISingleScreenCharacterCreate::ActionsOnAwake() {
    UISingleScreenBase::ActionsOnAwake();
    engine::Ref<UISingleScreenCharacterCreate> self(this);
    // Wraps an action so that the button keeps a Ref to the screen: once the screen is gone, the
    // click does nothing.
    auto on = [self](auto&& f) {
        return [self, f] {
            if (UISingleScreenCharacterCreate* s = self.TryGet()) f(*s);
        };
    };
    // These four buttons are used without a test because they are registered as required refs
    // below. The class buttons are not, so they are tested one by one.
    maleButton->onClick.AddListener(on([](UISingleScreenCharacterCreate& s) { s.SetMale(true); }));
    femaleButton->onClick.AddListener(on([](UISingleScreenCharacterCreate& s) { s.SetMale(false); }));
    createButton->onClick.AddListener(on([](UISingleScreenCharacterCreate& s) { s.CreateCharacter(); }));
    cancelButton->onClick.AddListener(on([](UISingleScreenCharacterCreate& s) { s.Hide(); }));
    for (const auto& b : classSelectButtons)
        if (ClassSelectButton* button = b.TryGet()) button->Initialize(*this);
}

void UISingleScreenCharacterCreate::OnShown() {
    UISingleScreenBase::OnShown();
    // Resetting through the setters keeps the marks, the description and the class buttons in step
    // with the fields.
    SetMale(true);
    SelectClass(0);
}

void UISingleScreenCharacterCreate::SetMale(bool male) {
    isMale = male;
    maleMark->SetEnabled(male);
    femaleMark->SetEnabled(!male);
}

void UISingleScreenCharacterCreate::SelectClass(std::int32_t classId) {
    selectedClassId = classId;
    const ClassData* cls = ClassesDataContainer::GetClassData(classId);
    // An id without class data empties the description but stays the selected id.
    classDescriptionText->SetText(cls ? cls->TranslatedDescription().value_or("") : "");
    for (const auto& b : classSelectButtons)
        if (ClassSelectButton* button = b.TryGet()) button->RefreshSelection(classId, false);
}

void UISingleScreenCharacterCreate::CreateCharacter() {
    if (Armory* armory = Armory::GetInstance()) armory->OnCharacterCreated(isMale, selectedClassId);
    Hide();
}

VDR_DERIVED_COMPONENT(UISingleScreenCharacterCreate, UISingleScreenBase, maleButton, femaleButton, maleMark,
                      femaleMark, classSelectButtons, classDescriptionText, createButton, cancelButton);
VDR_REQUIRED_REFS(UISingleScreenCharacterCreate, maleButton, femaleButton, maleMark, femaleMark,
                  classDescriptionText, createButton, cancelButton);

}  // namespace VDR

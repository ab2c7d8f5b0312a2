#pragma once
// The menu's screen for a new character in the armory's current slot: a male or female body and a
// class; create saves it through the armory, cancel closes without a change. Every opening starts
// from the male body and class 0.
#include <cstdint>
#include <vector>

#include "game/ui/framework/UISingleScreenBase.h"
#include "platform/engine/Object.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace VDR {

class ClassSelectButton;

class UISingleScreenCharacterCreate : public UISingleScreenBase {
public:
    engine::Ref<engine::Button> maleButton, femaleButton;
    engine::Ref<engine::Image> maleMark, femaleMark;
    std::vector<engine::Ref<ClassSelectButton>> classSelectButtons;
    engine::Ref<engine::Text> classDescriptionText;
    engine::Ref<engine::Button> createButton, cancelButton;
    bool isMale = true;
    std::int32_t selectedClassId = 0;

    void SetMale(bool male);
    void SelectClass(std::int32_t classId);
    void CreateCharacter();

    void ActionsOnAwake() override;
    void OnShown() override;
};

}  // namespace VDR

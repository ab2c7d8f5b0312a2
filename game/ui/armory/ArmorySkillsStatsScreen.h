#pragma once
// The skills panel's attributes and statistics: spare points are spent on the screen's own copy
// of the set with add and remove buttons that repeat while held, and stored when applied (or on
// leaving the panel); a reset, the derived statistics and defences, the three skills of the set,
// each attribute's description, and the way to the class-progress screen.
#include <cstdint>
#include <memory>
#include <string>

#include "game/actor/EquipmentSet.h"
#include "game/core/IUpdatable.h"
#include "game/localization/LocalizationData.h"
#include "game/ui/armory/ArmoryTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Records.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

class ArmoryModeButton;
class UIManagerMenu;

enum class AttributeType : std::int32_t { Strength = 0, Vitality = 1, Dexterity = 2, Intelligence = 3 };

class ArmorySkillsStatsScreen : public engine::Behaviour {
public:
    using TextRef = engine::Ref<engine::Text>;
    using ButtonRef = engine::Ref<engine::Button>;
    using Record = DataRecordRef<LocalizationData>;

    ButtonRef classProgressButton;
    ButtonRef strengthPlusButton, vitalityPlusButton, dexterityPlusButton, intelligencePlusButton;
    ButtonRef strengthMinusButton, vitalityMinusButton, dexterityMinusButton, intelligenceMinusButton;
    ButtonRef applyButton, resetButton;
    ButtonRef strengthInfoButton, vitalityInfoButton, dexterityInfoButton, intelligenceInfoButton;
    Record strengthInfo, vitalityInfo, dexterityInfo, intelligenceInfo;
    engine::Ref<ArmoryModeButton> skillSlotButton1, skillSlotButton2, skillSlotButton3;
    Record sparePointsLabel;
    TextRef classTitleText;
    TextRef strengthText, vitalityText, dexterityText, intelligenceText;
    TextRef sparePointsText, statsText, defenceText;

    std::unique_ptr<EquipmentSet> workingSet;
    std::int32_t baseStrength = 0, baseVitality = 0, baseDexterity = 0, baseIntelligence = 0;
    std::int32_t initialSparePoints = 0;
    std::int32_t addedStrength = 0, addedVitality = 0, addedDexterity = 0, addedIntelligence = 0;
    std::int32_t addedTotal = 0;
    std::string infoText;
    engine::Color normalColor{212 / 255.0f, 212 / 255.0f, 212 / 255.0f, 1};
    engine::Color bonusColor{252 / 255.0f, 185 / 255.0f, 12 / 255.0f, 1};
    engine::Ref<UIManagerMenu> menuManager;
    bool pointsPending = false;

    void Setup();
    void Reload();
    void ChangeAttribute(AttributeType type, std::int32_t amount);
    void RefreshView();
    void ApplyPoints();
    void ApplyPendingPoints();
    void ResetPoints();
    void ShowAttributeInfo(AttributeType type);
    void OpenClassProgress();
    void ShowSkillSlots();

private:
    std::int32_t* Added(AttributeType type);
    std::int32_t* Attribute(AttributeType type);
    std::int32_t Base(AttributeType type) const;
    bool setUp_ = false;
};

// The press-and-hold of one add or remove button: single steps, faster after five, steps of five
// after ten, while the button stays interactable.
class ArmorySkillsStatsButton : public engine::Behaviour,
                                public IUpdatable,
                                public engine::IPointerDownHandler,
                                public engine::IPointerUpHandler {
public:
    AttributeType statsType = AttributeType::Strength;
    bool plus = true;
    engine::Ref<ArmorySkillsStatsScreen> armorySkillsStatsScreen;
    engine::Ref<engine::Button> button;
    float slowInterval = 0.2f;
    float fastInterval = 0.1f;
    float repeatTimer = 0;
    std::int32_t repeatCount = 0;
    std::int32_t baseStep = 1;
    std::int32_t currentStep = 1;

    void Start() override;
    void OnDisable() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void Tick() override;
};

}  // namespace VDR

/*
 * Lets the player spread spare attribute points on a private copy of the current equipment set and
 * saves them on request. Setup creates that copy and binds the buttons, and Reload fills it and
 * records the starting values; most other methods return early while the copy is missing. Held
 * plus and minus buttons call ChangeAttribute from their Tick, which changes the copy and redraws
 * it through RefreshView. ApplyPoints and ResetPoints write to the sets container and then Reload,
 * so the saved values become the new starting point.
 */
#include "game/ui/armory/ArmorySkillsStatsScreen.h"

#include <string>

#include "game/audio/SoundsContainer.h"
#include "game/core/GameConstants.h"
#include "game/core/UpdateManager.h"
#include "game/data/ItemsPropsNamesManager.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/localization/LocalizationDataReferences.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/ui/ObjectFinder.h"
#include "game/ui/armory/Armory.h"
#include "game/ui/armory/ArmoryModeButton.h"
#include "game/ui/armory/ArmoryTypes.h"
#include "game/ui/armory/DataRecordField.h"
#include "game/ui/framework/UIManagerMenu.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"

namespace VDR {

namespace {

void Click() {
    if (SoundsContainer* sounds = SoundsContainer::GetInstance()) sounds->PlayClick(false);
}

// The listener holds a Ref and looks the screen up at each click, so a click after the screen is
// gone does nothing. The action is a plain function pointer, so the lambdas passed in cannot
// capture and get the screen as their argument.
void Bind(const engine::Ref<engine::Button>& button, ArmorySkillsStatsScreen* screen,
          void (*action)(ArmorySkillsStatsScreen&)) {
    engine::Button* b = button.TryGet();
    if (!b) return;
    engine::Ref<ArmorySkillsStatsScreen> self(screen);
    b->onClick.AddListener([self, action] {
        if (ArmorySkillsStatsScreen* s = self.TryGet()) action(*s);
    });
}

void ShowTotal(const engine::Ref<engine::Text>& text, std::int32_t total, std::int32_t points,
               const ArmorySkillsStatsScreen& screen) {
    engine::Text* t = text.TryGet();
    if (!t) return;
    t->SetText(std::to_string(total));
    // A total above the points themselves means bonuses add to it: 10 points with a total of 12
    // takes the bonus colour, a total of 10 or less the normal one.
    t->SetColor(total > points ? screen.bonusColor : screen.normalColor);
}

}  // namespace

// The plus and minus buttons are not bound here; ArmorySkillsStatsButton handles them, because
// they repeat while held.
void ArmorySkillsStatsScreen::Setup() {
    Bind(strengthInfoButton, this, [](ArmorySkillsStatsScreen& s) {
        s.ShowAttributeInfo(AttributeType::Strength);
        Click();
    });
    Bind(vitalityInfoButton, this, [](ArmorySkillsStatsScreen& s) {
        s.ShowAttributeInfo(AttributeType::Vitality);
        Click();
    });
    Bind(dexterityInfoButton, this, [](ArmorySkillsStatsScreen& s) {
        s.ShowAttributeInfo(AttributeType::Dexterity);
        Click();
    });
    Bind(intelligenceInfoButton, this, [](ArmorySkillsStatsScreen& s) {
        s.ShowAttributeInfo(AttributeType::Intelligence);
        Click();
    });
    Bind(applyButton, this, [](ArmorySkillsStatsScreen& s) { s.ApplyPoints(); });
    Bind(resetButton, this, [](ArmorySkillsStatsScreen& s) { s.ResetPoints(); });
    Bind(classProgressButton, this, [](ArmorySkillsStatsScreen& s) {
        s.OpenClassProgress();
        Click();
    });
    workingSet = std::make_unique<EquipmentSet>();
    menuManager = dynamic_cast<UIManagerMenu*>(ObjectFinder::GetUIManager());
    setUp_ = true;
}

// Gives a pointer so that ChangeAttribute can update the matching counter in place; null for a
// value outside the four attributes.
std::int32_t* ArmorySkillsStatsScreen::Added(AttributeType type) {
    switch (type) {
        case AttributeType::Strength:
            return &addedStrength;
        case AttributeType::Vitality:
            return &addedVitality;
        case AttributeType::Dexterity:
            return &addedDexterity;
        case AttributeType::Intelligence:
            return &addedIntelligence;
    }
    return nullptr;
}

// Dereferences the working set, so a caller has to make sure it exists first.
std::int32_t* ArmorySkillsStatsScreen::Attribute(AttributeType type) {
    switch (type) {
        case AttributeType::Strength:
            return &workingSet->str;
        case AttributeType::Vitality:
            return &workingSet->vit;
        case AttributeType::Dexterity:
            return &workingSet->dex;
        case AttributeType::Intelligence:
            return &workingSet->inl;
    }
    return nullptr;
}

std::int32_t ArmorySkillsStatsScreen::Base(AttributeType type) const {
    switch (type) {
        case AttributeType::Strength:
            return baseStrength;
        case AttributeType::Vitality:
            return baseVitality;
        case AttributeType::Dexterity:
            return baseDexterity;
        case AttributeType::Intelligence:
            return baseIntelligence;
    }
    return 0;
}

void ArmorySkillsStatsScreen::Reload() {
    if (!workingSet) return;
    // The starting values below are taken after the copy is filled and initialized. They are what
    // ChangeAttribute counts from, so reading them earlier would mix in the previous set's
    // numbers.
    workingSet->CombineEquipmentSets(EquipmentSetsContainer::GetCurrentSetCopy());
    workingSet->Initialize(true);
    baseStrength = workingSet->str;
    baseVitality = workingSet->vit;
    baseDexterity = workingSet->dex;
    baseIntelligence = workingSet->inl;
    initialSparePoints = workingSet->sp;
    // Points added but not applied are dropped here; ApplyPendingPoints has to run before a Reload
    // if they are to be kept.
    addedStrength = addedVitality = addedDexterity = addedIntelligence = addedTotal = 0;
    if (engine::Button* b = applyButton.TryGet()) b->SetInteractable(false);
    pointsPending = false;
    if (ItemsPropsNamesManager* names = ItemsPropsNamesManager::Instance()) {
        const EquipmentSetTotals totals = armory::Totals(*workingSet);
        if (engine::Text* t = classTitleText.TryGet()) t->SetText(names->BuildClassTitle(totals));
        if (engine::Text* t = defenceText.TryGet()) t->SetText(names->BuildSetDefenceText(totals));
    }
    RefreshView();
    if (engine::Button* b = classProgressButton.TryGet())
        b->SetInteractable(armory::ClassLevel(workingSet->cl) < GameConstants::LEVEL_MAX);
}

void ArmorySkillsStatsScreen::ChangeAttribute(AttributeType type, std::int32_t amount) {
    if (!workingSet) return;
    // Caps a step at the points left: a step of 5 with 3 spare becomes 3. A negative amount passes
    // unchanged as long as the spare count is not negative.
    if (workingSet->sp < amount) amount = workingSet->sp;
    // The attribute is rebuilt from its starting value, and the counter stops at 0, so a saved
    // point cannot be taken back. From a base of 10 with 3 added, a step of -5 gives 0 added and
    // 10 again.
    if (std::int32_t* added = Added(type)) {
        *added = std::max(0, *added + amount);
        *Attribute(type) = Base(type) + *added;
    }
    // Spare points are derived from the sum of the counters rather than adjusted step by step, so
    // spare plus added stays equal to the initial number even when a step was cut short.
    addedTotal = addedStrength + addedVitality + addedDexterity + addedIntelligence;
    workingSet->sp = initialSparePoints - addedTotal;
    pointsPending = addedTotal > 0;
    if (engine::Button* b = applyButton.TryGet()) b->SetInteractable(pointsPending);
    workingSet->UpdateStatsBonusesTotal(nullptr);
    RefreshView();
}

// Draws from the working set, so totals and statistics include points not yet applied.
void ArmorySkillsStatsScreen::RefreshView() {
    if (!workingSet) return;
    EquipmentSet& set = *workingSet;
    set.UpdateStatsBonusesTotal(nullptr);
    ShowTotal(strengthText, set.strengthTotal, set.str, *this);
    ShowTotal(vitalityText, set.vitalityTotal, set.vit, *this);
    ShowTotal(dexterityText, set.dexterityTotal, set.dex, *this);
    ShowTotal(intelligenceText, set.intelligenceTotal, set.inl, *this);
    if (ItemsPropsNamesManager* names = ItemsPropsNamesManager::Instance()) {
        if (engine::Text* t = sparePointsText.TryGet())
            t->SetText(names->BuildTitleValueText(sparePointsLabel.get(), static_cast<float>(set.sp)));
        if (engine::Text* t = statsText.TryGet()) t->SetText(names->BuildSetStatsText(armory::Totals(set)));
    }
    // Plus needs a spare point, minus a point added to that attribute since the last Reload. The
    // repeating buttons check this state before each step, so it also ends a run while the button
    // is still held.
    const bool spare = set.sp > 0;
    for (const auto* b :
         {&strengthPlusButton, &vitalityPlusButton, &dexterityPlusButton, &intelligencePlusButton})
        if (engine::Button* button = b->TryGet()) button->SetInteractable(spare);
    const std::pair<const engine::Ref<engine::Button>*, std::int32_t> minus[] = {
        {&strengthMinusButton, addedStrength},
        {&vitalityMinusButton, addedVitality},
        {&dexterityMinusButton, addedDexterity},
        {&intelligenceMinusButton, addedIntelligence}};
    for (const auto& [b, added] : minus)
        if (engine::Button* button = b->TryGet()) button->SetInteractable(added > 0);
}

void ArmorySkillsStatsScreen::ApplyPoints() {
    if (!workingSet) return;
    // Saves the attributes, then Reload reads the current set back and clears the counters, which
    // also disables the apply button.
    if (EquipmentSetsContainer* sets = EquipmentSetsContainer::Instance())
        sets->SetStats(workingSet->str, workingSet->vit, workingSet->dex, workingSet->inl);
    Reload();
}

// Saves unapplied points if there are any; otherwise nothing is written and the screen is not
// reloaded.
void ArmorySkillsStatsScreen::ApplyPendingPoints() {
    if (pointsPending) ApplyPoints();
    pointsPending = false;
}

// Resets both the working copy and the stored set, then Reload starts again from the stored one.
void ArmorySkillsStatsScreen::ResetPoints() {
    if (!workingSet) return;
    workingSet->ResetAttributes();
    if (EquipmentSetsContainer* sets = EquipmentSetsContainer::Instance()) sets->ResetStats();
    Reload();
}

void ArmorySkillsStatsScreen::ShowAttributeInfo(AttributeType type) {
    infoText.clear();
    // Intelligence is the starting choice and so also the fallback for any other value.
    const Record* record = &intelligenceInfo;
    if (type == AttributeType::Strength)
        record = &strengthInfo;
    else if (type == AttributeType::Vitality)
        record = &vitalityInfo;
    else if (type == AttributeType::Dexterity)
        record = &dexterityInfo;
    if (const LocalizationData* d = record->get()) infoText = d->TranslatedDescription().value_or("");
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    ui->ShowDialog(infoText, UIManager::Translated(&LocalizationDataReferences::okLD), std::string(), nullptr,
                   nullptr);
}

void ArmorySkillsStatsScreen::OpenClassProgress() {
    if (UIManagerMenu* menu = menuManager.TryGet(); menu && workingSet)
        menu->ShowClassProgressScreen(workingSet->cl, false);
}

void ArmorySkillsStatsScreen::ShowSkillSlots() {
    Armory* armory = Armory::GetInstance();
    if (!armory) return;
    // Reads the armory's current set, not the working copy, so the slots do not depend on Reload
    // having run.
    const EquipmentSet& set = armory->currentSet;
    const std::pair<const engine::Ref<ArmoryModeButton>*, std::int32_t> slots[] = {
        {&skillSlotButton1, set.s0}, {&skillSlotButton2, set.s1}, {&skillSlotButton3, set.s2}};
    for (const auto& [button, id] : slots)
        if (ArmoryModeButton* b = button->TryGet())
            b->SetItem(true, ItemsStatsContainer::GetItem(ItemType::Ability, id));
}

void ArmorySkillsStatsButton::Start() {
    // The sign carries the direction, so Tick can multiply the step without knowing which button
    // it is.
    baseStep = currentStep = plus ? 1 : -1;
}

void ArmorySkillsStatsButton::OnPointerDown(engine::PointerEventData&) {
    // A zero timer makes the first Tick act at once, so a short tap counts as long as one Tick
    // runs before the release.
    repeatTimer = 0;
    repeatCount = 0;
    UpdateManager::RegisterUpdate(this);
}

void ArmorySkillsStatsButton::OnPointerUp(engine::PointerEventData&) {
    repeatTimer = 0;
    repeatCount = 0;
    UpdateManager::UnregisterUpdate(this);
}

// A button disabled while held may get no pointer-up, so the update is dropped here as well;
// otherwise the steps could go on.
void ArmorySkillsStatsButton::OnDisable() {
    UpdateManager::UnregisterUpdate(this);
}

// Steps whenever the timer has run out, faster the longer the button is held. The first 5 steps
// are each followed by the slow interval, later ones by the fast one. The first 11 steps change
// one point each, and from the twelfth on 5 points at a time.
void ArmorySkillsStatsButton::Tick() {
    if (repeatTimer < 0.001f) {
        repeatTimer = repeatCount > 4 ? fastInterval : slowInterval;
        currentStep = repeatCount > 10 ? baseStep * 5 : baseStep;
        engine::Button* b = button.TryGet();
        if (b && b->interactable()) {
            if (ArmorySkillsStatsScreen* screen = armorySkillsStatsScreen.TryGet())
                screen->ChangeAttribute(statsType, currentStep);
            Click();
            ++repeatCount;
        } else {
            // A button that cannot be used starts its run over: if it becomes usable while still
            // held, it begins again with slow single steps.
            repeatCount = 0;
        }
    }
    repeatTimer -= engine::Time::deltaTime();
}

VDR_COMPONENT(ArmorySkillsStatsScreen, classProgressButton, strengthPlusButton, vitalityPlusButton,
              dexterityPlusButton, intelligencePlusButton, strengthMinusButton, vitalityMinusButton,
              dexterityMinusButton, intelligenceMinusButton, applyButton, resetButton, strengthInfoButton,
              vitalityInfoButton, dexterityInfoButton, intelligenceInfoButton, strengthInfo, vitalityInfo,
              dexterityInfo, intelligenceInfo, skillSlotButton1, skillSlotButton2, skillSlotButton3,
              sparePointsLabel, classTitleText, strengthText, vitalityText, dexterityText, intelligenceText,
              sparePointsText, statsText, defenceText);
VDR_COMPONENT(ArmorySkillsStatsButton, statsType, plus, armorySkillsStatsScreen, button);
VDR_FIELD_RANGE(ArmorySkillsStatsButton, statsType, 0, 3);

}  // namespace VDR

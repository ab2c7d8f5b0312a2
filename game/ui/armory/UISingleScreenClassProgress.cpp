/*
 * Shows the progress of one class and sells levels of it. SelectClass sets the shown class, loads
 * its experience and passes it to Refresh, which redraws the texts, bar and offers; the experience
 * event calls the same Refresh while the screen is active. BuyLevel checks the offer, takes the
 * price from the wallet and raises the class through LightBakingManager. Update fades the
 * background towards the colour SelectClass chose.
 */
#include "game/ui/armory/UISingleScreenClassProgress.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/data/ClassData.h"
#include "game/data/ClassesDataContainer.h"
#include "game/localization/LocalizationData.h"
#include "game/localization/LocalizationDataReferences.h"
#include "game/progress/LightBakingManager.h"
#include "game/progress/PhysicsStaticManager.h"
#include "game/ui/ObjectFinder.h"
#include "game/ui/armory/ClassProgressButton.h"
#include "game/ui/armory/ClassSelectButton.h"
#include "game/ui/framework/UIManagerMenu.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

namespace {
std::string Lvl(std::int32_t number) {
    return "LVL " + std::to_string(number);
}
}  // namespace

void UISingleScreenClassProgress::ActionsOnAwake() {
    UISingleScreenBase::ActionsOnAwake();
    for (const auto& b : classSelectButtons)
        if (ClassSelectButton* button = b.TryGet()) button->Initialize(*this);
}

void UISingleScreenClassProgress::OnActivated() {
    // OnDeactivated must name the same object and method pair as here, or the removal would not
    // match this listener.
    EventsManager::AddClassExperienceChangedListener({this, &UISingleScreenClassProgress::Refresh});
}

void UISingleScreenClassProgress::OnDeactivated() {
    EventsManager::RemoveClassExperienceChangedListener({this, &UISingleScreenClassProgress::Refresh});
}

void UISingleScreenClassProgress::SelectClass(std::int32_t classId) {
    // Set before Refresh, which ignores any class but the selected one; in the other order a newly
    // chosen class would not be drawn.
    selectedClassId = classId;
    LightBakingManager* levels = LightBakingManager::Instance();
    Refresh(classId, levels ? levels->LoadClassXp(classId) : 0);
    // A class without data leaves the former target, so the background goes on fading to the last
    // known colour.
    if (const ClassData* cls = ClassesDataContainer::GetClassData(classId))
        targetBackgroundColor = cls->badgeColor;
    for (const auto& b : classSelectButtons)
        if (ClassSelectButton* button = b.TryGet()) button->RefreshSelection(classId, singleClassMode);
}

void UISingleScreenClassProgress::Refresh(int classId, int experience) {
    // The event reports changes of other classes too, and those must not overwrite the texts of
    // the shown one.
    if (classId != selectedClassId) return;
    LightBakingManager* levels = LightBakingManager::Instance();
    if (!levels) return;
    constexpr std::int32_t kMax = GameConstants::LEVEL_MAX;
    // The level index of the experience itself: a fraction rounded up to a whole level must not
    // move the texts to a level the experience has not reached.
    const std::int32_t index = std::clamp(levels->XpToLevel(experience), 0, kMax);
    if (engine::Text* t = classNameText.TryGet()) {
        std::string title;
        if (const ClassData* cls = ClassesDataContainer::GetClassData(classId))
            title = cls->TranslatedName().value_or("");
        title += ", ";
        if (const LocalizationDataReferences* refs = LocalizationDataReferences::GetInstance())
            if (refs->classLevelWordLD) title += refs->classLevelWordLD->TranslatedName().value_or("");
        title += ' ';
        // The index counts from 0 and the shown level from 1, so index 4 reads as level 5.
        title += std::to_string(index + 1);
        t->SetText(std::move(title));
    }
    const float level = levels->GetFractionalLevel(experience);
    if (engine::Text* t = currentLevelText.TryGet()) t->SetText(Lvl(index + 1));
    if (engine::Text* t = nextLevelText.TryGet())
        t->SetText(index + 2 < kMax ? Lvl(index + 2) : std::string());
    if (engine::Image* bar = expBarImage.TryGet()) {
        // The part of the level already done: 3.4 at index 3 fills 0.4. If rounding lifts the
        // level to 4.0 while the index is still 3, the fill is held just below 1, so the bar does
        // not look complete too early. A value that is not finite shows an empty bar.
        const float fill = level - static_cast<float>(index);
        bar->SetFillAmount(std::clamp(std::isfinite(fill) ? fill : 0.0f, 0.0f, std::nextafter(1.0f, 0.0f)));
    }
    if (engine::Text* t = expBarText.TryGet()) {
        if (index < kMax) {
            // Both numbers count from the start of the current level: with thresholds 100 and 250,
            // an experience of 130 reads 30/150. At index 0 the lower bound is asked for at -1, so
            // this depends on GetThresholdOrZero accepting an index before the first. At kMax
            // there is no next threshold to show and the text is emptied.
            const std::int64_t lower = levels->GetThresholdOrZero(index - 1);
            const std::int64_t upper = levels->GetThresholdOrZero(index);
            t->SetText(std::to_string(experience - lower) + "/" + std::to_string(upper - lower));
        } else {
            t->SetText("");
        }
    }
    for (const auto& b : classProgressButtons)
        if (ClassProgressButton* button = b.TryGet()) button->UpdateButton(*this, classId, index);
}

void UISingleScreenClassProgress::BuyLevel(std::string_view levelText, std::string_view priceText) {
    std::int32_t level = 0, price = 0;
    // Parsing both texts first means a malformed offer returns before the wallet or the levels are
    // touched.
    if (!ParseWholeNumber(levelText, level) || !ParseWholeNumber(priceText, price)) return;
    LightBakingManager* levels = LightBakingManager::Instance();
    PhysicsStaticManager* wallet = PhysicsStaticManager::Instance();
    if (!levels || !wallet) return;
    // A negative price would pay the player; a reached or impossible level would take the price
    // for nothing. Both are refused before anything is spent.
    const std::int32_t current = levels->XpToLevel(levels->LoadClassXp(selectedClassId));
    // The level is compared with the index from XpToLevel, not with the shown number: at index 4,
    // shown as LVL 5, the lowest level accepted is 5. A price of 0 passes.
    if (price < 0 || level <= current || level > GameConstants::LEVEL_MAX) return;
    // A price equal to the balance can still be paid. A higher one opens the currency screen, if
    // there is a menu to open it, and buys nothing.
    if (price > wallet->GetBalance()) {
        if (ObjectFinder* finder = ObjectFinder::Instance())
            if (UIManagerMenu* menu = finder->menuUIManager.TryGet()) menu->OpenCurrencyScreen();
        return;
    }
    // The price is known not to be negative here, so negating it cannot overflow and can only
    // lower the balance or leave it.
    wallet->AddCurrencyA(-price, true);
    levels->RaiseClassToLevel(selectedClassId, level);
}

void UISingleScreenClassProgress::Update() {
    engine::Image* background = backgroundImage.TryGet();
    if (!background) return;
    // The frame time serves as the share of the remaining way: a frame of 0.02 seconds covers 2
    // percent of it, so the fade slows as it nears the target. The upper limit keeps a frame
    // longer than a second from overshooting.
    const float t = std::clamp(engine::Time::deltaTime(), 0.0f, 1.0f);
    background->SetColor(engine::Color::Lerp(background->color(), targetBackgroundColor, t));
}

VDR_DERIVED_COMPONENT(UISingleScreenClassProgress, UISingleScreenBase, classSelectButtons,
                      classProgressButtons, classNameText, expBarText, currentLevelText, nextLevelText,
                      expBarImage, backgroundImage);
VDR_REQUIRED_REFS(UISingleScreenClassProgress, backgroundImage);

}  // namespace VDR

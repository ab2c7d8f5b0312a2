#pragma once
// The match's picker of a consumable for one ability slot: one ability button per consumable the
// local character holds, rebuilt at each opening; a click announces the choice and closes.
#include <cstdint>
#include <vector>

#include "game/core/GameEnums.h"
#include "game/ui/framework/UISingleScreenBase.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

namespace VDR {

class ButtonAbility;

class UISingleScreenAbilitySelection : public UISingleScreenBase {
public:
    engine::TemplateRef buttonTemplate;  // carries a ButtonAbility and a Button
    engine::Ref<engine::RectTransform> buttonContainer;
    std::vector<engine::Ref<engine::GameObject>> spawnedButtons;
    std::vector<engine::Ref<ButtonAbility>> abilityButtons;
    ItemType requestedItemType = ItemType::None;
    std::int32_t slotIndex = 0;

    // The request the next opening answers; its item type is only handed back with the choice.
    void Configure(std::int32_t itemType, std::int32_t slot);
    void OnShown() override;
    void AddListenerToButton(engine::Button& button, std::int32_t abilityId);
    void Update() override;
};

}  // namespace VDR

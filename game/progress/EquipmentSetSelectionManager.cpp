/*
 * Sets up the character selection screen, decides which sets may play in the current room and
 * keeps the chosen one on display. Start launches a coroutine that gives each button its state and
 * tap action, then selects a set or leaves for the menu. Later taps go through SelectSet, which
 * moves the frame, stores the choice and redraws the icons from what was stored. RefreshLevels has
 * no effect until that setup has run.
 */
#include "game/progress/EquipmentSetSelectionManager.h"

#include <string>
#include <tuple>
#include <utility>

#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/core/MatchHud.h"
#include "game/core/Session.h"
#include "game/data/ItemData.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/network/NetworkLauncher.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LightBakingManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/multiplayer/Network.h"
#include "platform/net/NetworkClient.h"

namespace VDR {

namespace {

std::int32_t ClassLevel(std::int32_t classId) {
    // The level belongs to the class, not to the set, so two sets of one class show the same level
    // and are blocked together.
    return LightBakingManager::Instance()->GetLevelForXp(classId);
}

}  // namespace

void EquipmentSetSelectionManager::Start() {
    StartCoroutine(InirializationCor());
}

// The highest class level that may play; outside a room this is the game's maximum.
std::int32_t EquipmentSetSelectionManager::UpperLevelBound() {
    const net::Room* room = multiplayer::Network::Client().CurrentRoom();
    if (!room) return GameConstants::LEVEL_MAX;
    // Index 0 also serves when the room has no cap property or one of the wrong type; only the
    // wrong type is logged.
    std::uint8_t index = 0;
    const auto it = room->customProperties.find(std::string(NetworkLauncher::ROOM_PROPS_LEVEL_CAP_ID));
    if (it != room->customProperties.end()) {
        if (const std::uint8_t* cap = it->second.TryGet<std::uint8_t>())
            index = *cap;
        else
            engine::Debug::LogAlways(engine::LogType::Warning,
                                     "set selection: the room's level cap \"l\" is not a byte; every level "
                                     "may play");
    }
    // Only the upper end of the bracket matters here, so a low-level character is not kept out of
    // a high bracket.
    return static_cast<std::int32_t>(GameUtils::LevelBracketRange(index).second);
}

engine::Coroutine EquipmentSetSelectionManager::InirializationCor() {
    // Nothing is read until the next frame, so changes made elsewhere during this one are already
    // seen.
    co_await engine::NextFrame{};
    const std::int32_t bound = UpperLevelBound();
    // This id is compared with button positions below, so a set's id must equal its index.
    const std::int32_t current = EquipmentSetsContainer::GetCurrentSet().id;
    std::int32_t firstAvailable = -1;
    bool currentUnavailable = false;
    // The listeners hold this reference instead of a bare pointer, and look it up at tap time, so
    // a tap after the manager is gone does nothing.
    const engine::Ref<EquipmentSetSelectionManager> self(this);
    for (std::size_t i = 0; i < equipmentSetSelectionButtons.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        EquipmentSetSelectionButton* button = equipmentSetSelectionButtons[i].TryGet();
        // A local copy: the pointer handed to SetState is good for this pass of the loop only.
        const EquipmentSet set = EquipmentSetsContainer::GetSet(index);
        if (set.unl < 2) {
            if (button) button->SetState(EquipmentSetSelectionButton::Locked, 0, nullptr);
            // Recorded even when the button itself is missing, so a locked current set is not
            // selected at the end.
            currentUnavailable |= index == current;
            continue;
        }
        const std::int32_t level = ClassLevel(set.cl);
        // A level equal to the bound may still play: with a bound of 30, level 30 is open and 31
        // is blocked.
        const bool blocked = level > bound;
        engine::Button* tap = button ? button->button.TryGet() : nullptr;
        if (button)
            button->SetState(
                blocked ? EquipmentSetSelectionButton::Blocked : EquipmentSetSelectionButton::Available,
                level, &set);
        // Old listeners go first; otherwise a second setup would make one tap act twice.
        if (tap) tap->onClick.RemoveAllListeners();
        if (blocked) {
            // A blocked button stays tappable so that the player is told why the set cannot be
            // chosen.
            if (tap)
                tap->onClick.AddListener([self] {
                    if (EquipmentSetSelectionManager* m = self.TryGet()) m->ShowLevelLimitNotice();
                });
            currentUnavailable |= index == current;
            continue;
        }
        if (tap)
            tap->onClick.AddListener([self, index] {
                if (EquipmentSetSelectionManager* m = self.TryGet()) m->SelectSet(index);
            });
        if (firstAvailable < 0) firstAvailable = index;
    }
    // Set once the buttons have their states, so RefreshLevels cannot write to a half-prepared
    // screen.
    initialized = true;
    if (firstAvailable < 0) {
        // Nothing here can play in this room: the player leaves, and no set is chosen for it.
        Session::DisconnectToMenu();
        co_return;
    }
    // The current set is kept if it can play, else the lowest open index is taken: with set 0
    // locked, 1 open and current set 2 blocked, set 1 is selected.
    SelectSet(currentUnavailable ? firstAvailable : current);
}

// Renews the numbers only. A class that has since passed the room's bound keeps the state and tap
// action given at setup.
void EquipmentSetSelectionManager::RefreshLevels() {
    if (!initialized) return;
    for (std::size_t i = 0; i < equipmentSetSelectionButtons.size(); ++i)
        if (EquipmentSetSelectionButton* button = equipmentSetSelectionButtons[i].TryGet())
            button->SetLevel(ClassLevel(EquipmentSetsContainer::GetSet(static_cast<std::int32_t>(i)).cl));
}

// The choice must be stored before ShowCurrentSet, which takes no index and reads the current set
// back from the container.
void EquipmentSetSelectionManager::SelectSet(std::int32_t index) {
    MoveActiveFrame(index);
    EquipmentSetsContainer::SelectSet(index);
    ShowCurrentSet();
}

void EquipmentSetSelectionManager::MoveActiveFrame(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(equipmentSetSelectionButtons.size())) return;
    EquipmentSetSelectionButton* button =
        equipmentSetSelectionButtons[static_cast<std::size_t>(index)].TryGet();
    engine::RectTransform* frame = activeTransform.TryGet();
    if (!button || !frame) return;
    frame->SetParent(button->transform(), false);
    frame->SetAsLastSibling();
    frame->SetLocalScale({1, 1, 1});
    // Anchors at the corners stretch the frame with its new parent, and the offsets push it out by
    // 10 on each side: on a 200 by 80 button it measures 220 by 100.
    frame->SetAnchors({0, 0}, {1, 1});
    frame->SetOffsetMin({-10, -10});
    frame->SetOffsetMax({10, 10});
}

void EquipmentSetSelectionManager::ShowCurrentSet() {
    const EquipmentSet& set = EquipmentSetsContainer::GetCurrentSet();
    const std::pair<std::int32_t, engine::Image*> weapons[] = {{set.wp0, icon_weaponP_0.TryGet()},
                                                               {set.ws0, icon_weaponS_0.TryGet()},
                                                               {set.wp1, icon_weaponP_1.TryGet()},
                                                               {set.ws1, icon_weaponS_1.TryGet()}};
    for (const auto& [id, image] : weapons) {
        if (!image) continue;
        const ItemData* item = ItemsStatsContainer::GetItem(ItemType::Weapon, id);
        // The empty picture covers both an id without an item and an item without a sprite name.
        image->SetSpriteName(item && !item->sprite.empty() ? item->sprite : emptySprite);
    }
    const std::tuple<std::int32_t, engine::Image*, engine::Text*> skills[] = {
        {set.s0, icon_skill_0.TryGet(), text_skill_0.TryGet()},
        {set.s1, icon_skill_1.TryGet(), text_skill_1.TryGet()},
        {set.s2, icon_skill_2.TryGet(), text_skill_2.TryGet()}};
    for (const auto& [id, image, text] : skills) {
        const ItemData* item = ItemsStatsContainer::GetItem(ItemType::Ability, id);
        if (image) image->SetSpriteName(item ? item->sprite : emptySprite);
        // The text is cleared when there is no skill, or the name from the previously shown set
        // would remain.
        if (text) text->SetText(item ? item->TranslatedName().value_or("") : "");
    }
}

void EquipmentSetSelectionManager::ShowLevelLimitNotice() {
    const float now = engine::Time::time();
    // At most one notice a second: after one at 10.0, a tap at 10.6 is dropped and one at 11.0
    // shows again. Dropped taps do not move the time, so steady tapping cannot hold the notice
    // back.
    if (now - lastNoticeTime < 1) return;
    lastNoticeTime = now;
    MatchHud::ShowNotificationAnyManager(kLevelLimitNoticeKind, 0, roomLevelLimitMessage.Text(), "", "",
                                         engine::Color(0.25f, 0.25f, 0.25f, 0.9f), engine::Color(1, 0, 0, 1),
                                         false);
}

VDR_COMPONENT(EquipmentSetSelectionManager, equipmentSetSelectionButtons, activeTransform, emptySprite,
              icon_weaponP_0, icon_weaponS_0, icon_weaponP_1, icon_weaponS_1, icon_skill_0, icon_skill_1,
              icon_skill_2, text_skill_0, text_skill_1, text_skill_2, roomLevelLimitMessage);

}  // namespace VDR

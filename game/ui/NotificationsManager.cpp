/*
 * Turns notices into panels by one of two routes. A kind with an entry in notificationTypes gets a
 * real panel copied from the entry's template, after its display mode has dealt with an earlier
 * one; other known kinds are kept as records in the panels list. Awake registers the manager and
 * routes the data services' notices into the static Show, which drops them when no manager is
 * found.
 */
#include "game/ui/NotificationsManager.h"

#include "game/audio/SoundsContainer.h"
#include "game/core/Singleton.h"
#include "game/data/DataServices.h"
#include "game/ui/framework/NotificationPanel.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace VDR {
namespace {
// Kinds whose shown panel takes a later notice of the same kind instead of a second panel.
bool ReusesPanel(std::int32_t kind) {
    return kind == 2 || kind == 3 || kind == 9;
}
// Gates the record route alone: kinds such as 6, 11 and 12 leave no record, but a kind with its
// own entry in notificationTypes is handled before this check.
bool Configured(std::int32_t kind) {
    // 0 and 1 announce waves, 4 and 5 end a match (won, lost), 7 tells a failed sign-in, 8 shows
    // the local player's team.
    return kind == 0 || kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 5 || kind == 7 ||
           kind == 8 || kind == 9 || kind == 10 || kind == 13;
}
}  // namespace

NotificationsManager* NotificationsManager::GetInstance() {
    return FindSingleton(KeptInstance<NotificationsManager>());
}

void NotificationsManager::Awake() {
    KeptInstance<NotificationsManager>() = this;
    // The data's notices (unlocks, consumables) go through this manager from now on.
    DataServices::showNotification = [](int kind, float value, const std::optional<std::string>& text,
                                        const std::string& sprite) {
        // The hook carries no second text, colours or flag, so neutral values stand in and a
        // missing text becomes an empty one.
        Show(kind, value, text.value_or(""), "", sprite, engine::Color::clear, engine::Color::clear, false);
    };
}

void NotificationsManager::Show(std::int32_t kind, float value, const std::string& text,
                                const std::string& text2, const std::string& icon,
                                const engine::Color& color1, const engine::Color& color2, bool flag) {
    if (NotificationsManager* m = GetInstance())
        m->ShowNotification(kind, value, text, text2, icon, color1, color2, flag);
}

void NotificationsManager::ShowNotification(std::int32_t kind, float value, const std::string& text,
                                            const std::string& text2, const std::string& icon,
                                            const engine::Color& color1, const engine::Color& color2,
                                            bool flag) {
    if (const NotificationTypeConfig* entry = FindType(kind)) {
        // A configured kind never falls back to a record: with an empty template the notice is
        // dropped without a panel or a sound.
        if (entry->panelTemplate) ShowPanel(*entry, value, text, text2, icon, color1, color2, flag);
        return;
    }
    if (!Configured(kind)) return;
    const Panel fresh{kind, value, text, text2, icon, color1, color2, flag, true, 0};
    if (ReusesPanel(kind)) {
        for (Panel& p : panels) {
            if (p.kind != kind || !p.shown) continue;
            // Saved before the overwrite, because the fresh record carries 0 updates. Three
            // notices of kind 2 in a row leave one shown record with updates at 2 and the third
            // notice's content.
            const int updates = p.updates + 1;
            p = fresh;
            p.updates = updates;
            ++soundsPlayed;
            return;
        }
    }
    panels.push_back(fresh);
    ++soundsPlayed;
}

const NotificationTypeConfig* NotificationsManager::FindType(std::int32_t kind) const {
    // The first entry wins when a kind is listed twice.
    for (const NotificationTypeConfig& entry : notificationTypes)
        if (entry.type == kind) return &entry;
    return nullptr;
}

void NotificationsManager::PlaySound(SfxType sound) {
    // Counts notices rather than audible sounds: the number rises even for SfxType::None or
    // without a sounds container.
    ++soundsPlayed;
    if (sound == SfxType::None) return;
    if (SoundsContainer* sounds = SoundsContainer::GetInstance()) sounds->PlaySfx(sound);
}

void NotificationsManager::ShowPanel(const NotificationTypeConfig& entry, float value,
                                     const std::string& text, const std::string& text2,
                                     const std::string& icon, const engine::Color& color1,
                                     const engine::Color& color2, bool flag) {
    engine::Transform* container = entry.container.TryGet();
    // Inside the switch, continue moves on to the next enabled panel, while break falls through to
    // the break at the loop's end. The first panel that suits the mode therefore settles the
    // matter, and AddNew leaves at the first panel without touching it.
    for (NotificationPanel* panel : NotificationPanel::EnabledPanels()) {
        const bool sameType = panel->GetNotificationType() == entry.type;
        switch (entry.displayMode) {
            case NotificationDisplayMode::AddNew:
                break;
            case NotificationDisplayMode::ReplaceSameType:
                if (!sameType) continue;
                engine::Destroy(panel->gameObject());
                break;
            case NotificationDisplayMode::UpdateSameType:
                // A panel of the kind that refuses updates is passed over; if no other one
                // accepts, the code below the loop makes a new panel.
                if (!sameType || !panel->AcceptsUpdates()) continue;
                panel->Display(value, text, text2, icon, color1, color2, flag);
                PlaySound(entry.sound);
                return;
            case NotificationDisplayMode::ReplaceInContainer:
                if (panel->transform()->parent() != container) continue;
                engine::Destroy(panel->gameObject());
                break;
        }
        // Ends the loop right after a Destroy, so a notice removes at most one earlier panel and
        // the list is not walked further.
        break;
    }
    engine::GameObject* copy = engine::Instantiate(*entry.panelTemplate, container);
    NotificationPanel* panel = copy ? copy->GetComponent<NotificationPanel>() : nullptr;
    if (!panel) {
        // A template without a NotificationPanel on its root cannot show the notice, so the copy
        // is removed again instead of staying in the scene.
        if (copy) engine::Destroy(copy);
        return;
    }
    // Later notices compare this type to find the panel; without it the two same-type modes could
    // not match it to its entry.
    panel->SetNotificationType(entry.type);
    panel->Display(value, text, text2, icon, color1, color2, flag);
    PlaySound(useSecondSound ? entry.secondSound : entry.sound);
}

void NotificationsManager::HidePanels(std::int32_t kind) {
    // Records are marked hidden, not erased, so they can still be read back. ShowNotification
    // skips hidden ones, and the next notice of the kind appends a new record with its update
    // count at 0.
    for (Panel& p : panels)
        if (p.kind == kind) p.shown = false;
}

VDR_COMPONENT(NotificationsManager, notificationTypes, useSecondSound);

}  // namespace VDR

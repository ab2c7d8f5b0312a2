/*
 * Turns a notice, given as a type number with a value, texts, a sprite name and colours, into a
 * panel on the HUD. The static calls go to the manager held in the shared instance slot, and
 * ShowNotification looks the type up in the table, then updates an enabled panel or makes a new
 * one, plays the type's sound and records the result. The table has to be built first, which Awake
 * and GetInstance both see to; until then every type number is ignored. While the manager is
 * enabled it also listens for kills and knock-downs, works out the two names and the type, and
 * sends them down the same path.
 */
#include "game/ui/hud/NotificationsManager.h"

#include "game/actor/ActorData.h"
#include "game/audio/SoundsContainer.h"
#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/Session.h"
#include "game/core/Singleton.h"
#include "game/data/DataServices.h"
#include "game/match/ScoreCounter.h"
#include "game/scene/VisualEffectsContainer.h"
#include "game/ui/framework/NotificationPanel.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace VDR {

namespace {
using Mode = NotificationDisplayMode;
using T = NotificationType;

// The template and container are member pointers, not values, so one static table serves any
// manager; BuildTypeTable applies them to its own object. The sounds are plain numbers here and
// are cast to SfxType at that point.
struct TypeRow {
    engine::TemplateRef NotificationsManager::*panelTemplate;
    engine::Ref<engine::Transform> NotificationsManager::*container;
    Mode mode;
    int sound, secondSound;
};

// The fixed table, one row per type in type order.
const std::array<TypeRow, kNotificationTypeCount>& Rows() {
    using M = NotificationsManager;
    // A row's position is its type number, so a new type needs its row at the matching index. A
    // missing row at the end still compiles, but its member pointers are null and BuildTypeTable
    // would follow them. Types 7 and 24 share a template and differ in mode: 7 adds a panel each
    // time, 24 updates the one on show.
    static const std::array<TypeRow, kNotificationTypeCount> rows = {{
        {&M::newWaveTemplate, &M::messageContainer, Mode::AddNew, 0, 0},
        {&M::newBossWaveTemplate, &M::messageContainer, Mode::AddNew, 0, 0},
        {&M::currencySpentTemplate, &M::messageContainer, Mode::UpdateSameType, 0, 0},
        {&M::currencyGainedTemplate, &M::messageContainer, Mode::UpdateSameType, 2, 2},
        {&M::victoryTemplate, &M::resultContainer, Mode::AddNew, 0, 0},
        {&M::defeatTemplate, &M::resultContainer, Mode::AddNew, 0, 0},
        {&M::type6Template, &M::messageContainer, Mode::AddNew, 0, 0},
        {&M::warningTemplate, &M::messageContainer, Mode::AddNew, 0, 0},
        {&M::teamAssignedTemplate, &M::announcementContainer, Mode::AddNew, 0, 0},
        {&M::experienceTemplate, &M::experienceContainer, Mode::UpdateSameType, 0, 0},
        {&M::levelUpTemplate, &M::announcementContainer, Mode::AddNew, 3, 3},
        {&M::type11Template, &M::announcementContainer, Mode::AddNew, 0, 0},
        {&M::type12Template, &M::messageContainer, Mode::AddNew, 0, 0},
        {&M::itemReceivedTemplate, &M::messageContainer, Mode::AddNew, 1, 4},
        {&M::killFeedTemplate, &M::feedContainer, Mode::AddNew, 0, 0},
        {&M::killByLocalPlayerTemplate, &M::personalContainer, Mode::ReplaceInContainer, 0, 0},
        {&M::localPlayerKilledTemplate, &M::personalContainer, Mode::ReplaceInContainer, 0, 0},
        {&M::knockDownFeedTemplate, &M::feedContainer, Mode::AddNew, 0, 0},
        {&M::knockDownByLocalPlayerTemplate, &M::personalContainer, Mode::AddNew, 0, 0},
        {&M::knockDownFeedTemplate, &M::feedContainer, Mode::AddNew, 0, 0},
        {&M::setSelectionWarningTemplate, &M::personalContainer, Mode::UpdateSameType, 0, 0},
        {&M::voteKickWarningTemplate, &M::feedContainer, Mode::AddNew, 0, 0},
        {&M::voteKickMessageTemplate, &M::feedContainer, Mode::AddNew, 0, 0},
        {&M::type23Template, &M::announcementContainer, Mode::AddNew, 3, 3},
        {&M::warningTemplate, &M::messageContainer, Mode::UpdateSameType, 0, 0},
    }};
    return rows;
}
}  // namespace

NotificationsManager* NotificationsManager::GetInstance() {
    // The search may find a manager whose Awake has not run yet, so the table is built here too. A
    // repeated call costs only the flag test.
    NotificationsManager* m = FindSingleton(KeptInstance<NotificationsManager>());
    if (m) m->BuildTypeTable();
    return m;
}

void NotificationsManager::Awake() {
    // Show looks only in this slot, so notices are dropped until it is filled. A manager that
    // wakes later takes the slot over.
    KeptInstance<NotificationsManager>() = this;
    BuildTypeTable();
    // The data's notices (unlocks, consumables) go through this manager from now on.
    DataServices::showNotification = [](int kind, float value, const std::optional<std::string>& text,
                                        const std::string& sprite) {
        // The lambda captures nothing and goes through the static Show, so it can be called after
        // this manager is gone; the notice is then dropped. A missing text becomes an empty one.
        Show(kind, value, text.value_or(""), "", sprite, engine::Color::clear, engine::Color::clear, false);
    };
}

void NotificationsManager::OnEnable() {
    EventsManager::AddActorKilledListener({this, &NotificationsManager::OnActorKilled});
    EventsManager::AddActorKnockedDownListener({this, &NotificationsManager::OnActorKnockedDown});
}

// Each removal names the same object and method as the matching call in OnEnable, so the two lists
// have to change together.
void NotificationsManager::OnDisable() {
    EventsManager::RemoveActorKilledListener({this, &NotificationsManager::OnActorKilled});
    EventsManager::RemoveActorKnockedDownListener({this, &NotificationsManager::OnActorKnockedDown});
    // Clears the slot only when it still holds this manager; one that has taken it over since
    // stays in place.
    if (KeptInstance<NotificationsManager>().TryGet() == this) KeptInstance<NotificationsManager>().Reset();
}

// Copies the references out of the fields, so the templates and containers must be set before the
// first call. A field changed later does not reach the table, because the flag stops a second
// build.
void NotificationsManager::BuildTypeTable() {
    if (tableBuilt_) return;
    tableBuilt_ = true;
    for (int i = 0; i < kNotificationTypeCount; ++i) {
        const TypeRow& row = Rows()[static_cast<std::size_t>(i)];
        typeConfigs_[static_cast<std::size_t>(i)] =
            NotificationTypeConfig{this->*row.panelTemplate, this->*row.container, row.mode,
                                   static_cast<SfxType>(row.sound), static_cast<SfxType>(row.secondSound)};
    }
}

// Gives null for a number outside 0 to 24, such as -1 or 25, and for any number before the table
// is built. The pointer leads into this manager's own array, so it must not outlive the manager.
const NotificationTypeConfig* NotificationsManager::TypeConfig(std::int32_t kind) const {
    if (kind < 0 || kind >= kNotificationTypeCount) return nullptr;
    const auto& c = typeConfigs_[static_cast<std::size_t>(kind)];
    return c ? &*c : nullptr;
}

void NotificationsManager::Show(std::int32_t kind, float value, const std::string& text,
                                const std::string& text2, const std::string& icon,
                                const engine::Color& color1, const engine::Color& color2, bool flag) {
    if (NotificationsManager* m = KeptInstance<NotificationsManager>().TryGet())
        m->ShowNotification(kind, value, text, text2, icon, color1, color2, flag);
}

void NotificationsManager::ShowText(std::int32_t kind, const std::string& text) {
    Show(kind, 0, text, "", "", engine::Color::white, engine::Color::white, false);
}

void NotificationsManager::PlaySound(SfxType sound) {
    if (sound == SfxType::None) return;
    if (SoundsContainer* sounds = SoundsContainer::GetInstance()) sounds->PlaySfx(sound);
}

// Ends in one updated panel, one new panel or nothing. The replacing modes only remove a panel and
// then fall through to the creation below, while a successful update returns early. An unknown
// type or an unset template is ignored without a sound or a record.
void NotificationsManager::ShowNotification(std::int32_t kind, float value, const std::string& text,
                                            const std::string& text2, const std::string& icon,
                                            const engine::Color& color1, const engine::Color& color2,
                                            bool flag) {
    const NotificationTypeConfig* config = TypeConfig(kind);
    if (!config || !config->panelTemplate) return;
    engine::Transform* container = config->container.TryGet();
    // Panels destroyed earlier in this frame are still listed, and may be matched again.
    auto& live = NotificationPanel::EnabledPanels();
    switch (config->displayMode) {
        case Mode::AddNew:
            break;
        case Mode::ReplaceSameType:
            for (NotificationPanel* p : live)
                if (p->GetNotificationType() == kind) {
                    engine::Destroy(p->gameObject());
                    break;
                }
            break;
        case Mode::UpdateSameType:
            for (NotificationPanel* p : live) {
                // A panel that no longer accepts updates is passed over; if none is left, the loop
                // ends and a new panel is made.
                if (p->GetNotificationType() != kind || !p->AcceptsUpdates()) continue;
                // The value is handed on as it came: a gain of 50 followed by one of 30 calls
                // Display with 30, as no sum is made here.
                p->Display(value, text, text2, icon, color1, color2, flag);
                PlaySound(config->sound);
                Log(kind, p, true, value, text, text2, icon, color1, color2, flag);
                return;
            }
            break;
        case Mode::ReplaceInContainer:
            for (NotificationPanel* p : live)
                if (p->transform()->parent() == container) {
                    engine::Destroy(p->gameObject());
                    break;
                }
            break;
    }
    engine::GameObject* copy = engine::Instantiate(*config->panelTemplate, container);
    NotificationPanel* panel = copy ? copy->GetComponent<NotificationPanel>() : nullptr;
    if (!panel) {  // the content check refuses such templates; a copy that fails is not kept
        if (copy) engine::Destroy(copy);
        return;
    }
    // Set before Display, so the panel has its type when it is filled. Later notices also find the
    // panel by this number.
    panel->SetNotificationType(kind);
    panel->Display(value, text, text2, icon, color1, color2, flag);
    // Only type 13 has two different sounds: 4 with useSecondSound on, 1 with it off.
    PlaySound(useSecondSound ? config->secondSound : config->sound);
    Log(kind, panel, false, value, text, text2, icon, color1, color2, flag);
}

void NotificationsManager::Log(std::int32_t kind, NotificationPanel* panel, bool update, float value,
                               const std::string& text, const std::string& text2, const std::string& icon,
                               const engine::Color& color1, const engine::Color& color2, bool flag) {
    if (update) {
        // Searches from the newest record back and overwrites the match where it stands, so the
        // list keeps the order in which panels were made. A record with 2 updates becomes one with
        // 3. If the panel's record has already been dropped, the code below adds a new one that
        // starts at 0.
        for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
            if (it->panel.TryGet() != panel) continue;
            const int updates = it->updates + 1;
            *it = Panel{kind, value, text, text2, icon, color1, color2, flag, updates, panel};
            return;
        }
    }
    // At 1024 records the oldest goes first, so the list never grows past that size.
    if (panels.size() >= kShownLogSize) panels.erase(panels.begin());
    panels.push_back(Panel{kind, value, text, text2, icon, color1, color2, flag, 0, panel});
}

void NotificationsManager::OnActorKilled(ActorData& victim, int killerPlayerId) {
    PostKillMessage(victim, killerPlayerId, true);
}

void NotificationsManager::OnActorKnockedDown(ActorData& victim, int attackerPlayerId) {
    PostKillMessage(victim, attackerPlayerId, false);
}

// Asks the score counter first and the actors second. On false, name and colour are left
// untouched, so the caller has to clear the name itself. Numbers up to and including
// ENEMY_PLAYER_ID do not count as players.
bool NotificationsManager::NameOf(int playerId, std::string& name, engine::Color& colour) {
    if (playerId <= GameConstants::ENEMY_PLAYER_ID) return false;
    const VisualEffectsContainer* vfx = VisualEffectsContainer::GetInstance();
    if (const ScoreCounter* counter = ScoreCounter::FindByPlayerId(playerId)) {
        name = counter->playerName;  // escaped and cut by the row that shows it
        colour = counter->teamId == Session::LocalTeamId() ? vfx->allyNameColor : vfx->enemyNameColor;
        return true;
    }
    // Online a fighter's counter may reach this game after its first kill: the fighter's own name
    // still says who it was.
    for (const engine::Ref<ActorData>& r : ActorData::allActors)
        if (const ActorData* a = r.TryGet();
            a && a->actorType == ActorType::Player && a->playerId == playerId && !a->displayName.empty()) {
            name = a->displayName;
            colour = a->teamId == Session::LocalTeamId() ? vfx->allyNameColor : vfx->enemyNameColor;
            return true;
        }
    return false;
}

// Only player victims are announced. The name strings are members reused from one message to the
// next, and NameOf leaves them alone when it fails, so without the clearing a name from the
// previous kill would show.
void NotificationsManager::PostKillMessage(const ActorData& victim, int killerPlayerId, bool killed) {
    if (victim.actorType != ActorType::Player) return;
    killerName_.clear();
    NameOf(killerPlayerId, killerName_, killerColor_);
    victimName_.clear();
    NameOf(victim.playerId, victimName_, victimColor_);
    T type = killed ? T::KillFeed : T::KnockDownFeed;
    // Tests the name and not NameOf's result, since a counter can be found with an empty name.
    // With no killer name the message stays in the general feed, even when the local player is the
    // victim.
    if (!killerName_.empty()) {
        // This test comes first, so a player who kills himself appears in the feed with one name,
        // even if he is the local player. Otherwise, with local player 3, a kill by 3 gives type
        // 15 and a kill of 3 by player 5 gives type 16.
        if (victim.playerId == killerPlayerId)
            victimName_.clear();
        else if (killerPlayerId == Session::LocalPlayerId())
            type = killed ? T::KillByLocalPlayer : T::KnockDownByLocalPlayer;
        else if (victim.playerId == Session::LocalPlayerId())
            type = killed ? T::LocalPlayerKilled : T::LocalPlayerKnockedDown;
    }
    ShowNotification(static_cast<std::int32_t>(type), 0, killerName_, victimName_, "", killerColor_,
                     victimColor_, false);
}

// Every container and template that Rows points to is in this list; the records, the table and its
// flag are run-time state and are not.
VDR_COMPONENT(NotificationsManager, useSecondSound, messageContainer, feedContainer, announcementContainer,
              experienceContainer, personalContainer, resultContainer, voteKickMessageTemplate,
              voteKickWarningTemplate, newWaveTemplate, newBossWaveTemplate, currencySpentTemplate,
              currencyGainedTemplate, type6Template, warningTemplate, teamAssignedTemplate,
              experienceTemplate, levelUpTemplate, type11Template, type12Template, itemReceivedTemplate,
              victoryTemplate, defeatTemplate, killFeedTemplate, killByLocalPlayerTemplate,
              localPlayerKilledTemplate, knockDownFeedTemplate, knockDownByLocalPlayerTemplate,
              setSelectionWarningTemplate, type23Template);

}  // namespace VDR

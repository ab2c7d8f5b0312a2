#pragma once
// The one way the game puts short messages on the HUD: a caller names a notification type and
// passes a value, two texts, a sprite and two colours; the manager's fixed table of 25 types picks
// the template, the container, the display mode (add, replace, update in place) and the sound.
// The kill feed is its own: it turns the bus's kills and knock-downs into two coloured names.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/audio/SoundData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Color.h"

namespace VDR {

class ActorData;
class NotificationPanel;

enum class NotificationDisplayMode : std::int32_t {
    AddNew = 0,              // every notice gets a new panel
    ReplaceSameType = 1,     // the first enabled panel of the type goes first
    UpdateSameType = 2,      // the first enabled panel of the type that accepts updates takes it
    ReplaceInContainer = 3,  // the first enabled panel in the type's container goes first
};

enum class NotificationType : std::int32_t {
    NewWave = 0,
    NewBossWave = 1,
    CurrencySpent = 2,
    CurrencyGained = 3,
    Victory = 4,
    Defeat = 5,
    Type6 = 6,
    SignInFailed = 7,
    TeamAssigned = 8,
    ExperienceGained = 9,
    LevelUp = 10,
    Type11 = 11,
    Type12 = 12,
    ItemReceived = 13,
    KillFeed = 14,
    KillByLocalPlayer = 15,
    LocalPlayerKilled = 16,
    KnockDownFeed = 17,
    KnockDownByLocalPlayer = 18,
    LocalPlayerKnockedDown = 19,
    SetSelectionWarning = 20,
    VoteKickWarning = 21,
    VoteKickMessage = 22,
    Type23 = 23,
    OverweightWarning = 24,
};
inline constexpr int kNotificationTypeCount = 25;

// One type's row of the table, taken from the manager's settings when the table is built.
struct NotificationTypeConfig {
    engine::TemplateRef panelTemplate;
    engine::Ref<engine::Transform> container;
    NotificationDisplayMode displayMode = NotificationDisplayMode::AddNew;
    SfxType sound = SfxType::None;
    SfxType secondSound = SfxType::None;
};

class NotificationsManager : public engine::Behaviour {
public:
    // What a notice made or updated, newest last (at most kShownLogSize): the panels themselves
    // remove themselves on their own time, so headless runs and checks read the notices here.
    struct Panel {
        std::int32_t kind = 0;
        float value = 0;  // the latest notice's value
        std::string text, text2, icon;
        engine::Color color1, color2;
        bool flag = false;
        int updates = 0;  // later notices of the type this panel took in place
        engine::Ref<NotificationPanel> panel;
    };
    static constexpr std::size_t kShownLogSize = 1024;
    std::vector<Panel> panels;

    bool useSecondSound = false;
    engine::Ref<engine::Transform> messageContainer, feedContainer, announcementContainer,
        experienceContainer, personalContainer, resultContainer;
    engine::TemplateRef voteKickMessageTemplate, voteKickWarningTemplate, newWaveTemplate,
        newBossWaveTemplate, currencySpentTemplate, currencyGainedTemplate, type6Template, warningTemplate,
        teamAssignedTemplate, experienceTemplate, levelUpTemplate, type11Template, type12Template,
        itemReceivedTemplate, victoryTemplate, defeatTemplate, killFeedTemplate, killByLocalPlayerTemplate,
        localPlayerKilledTemplate, knockDownFeedTemplate, knockDownByLocalPlayerTemplate,
        setSelectionWarningTemplate, type23Template;

    // The stored manager when live, else the scene's (its table built); none without one.
    static NotificationsManager* GetInstance();
    // Fire and forget: nothing without a live stored manager (no scene search).
    static void Show(std::int32_t kind, float value, const std::string& text, const std::string& text2,
                     const std::string& icon, const engine::Color& color1, const engine::Color& color2,
                     bool flag);
    static void ShowText(std::int32_t kind, const std::string& text);
    void ShowNotification(std::int32_t kind, float value, const std::string& text, const std::string& text2,
                          const std::string& icon, const engine::Color& color1, const engine::Color& color2,
                          bool flag);
    // Fills the type table once, from the settings as they stand.
    void BuildTypeTable();
    const NotificationTypeConfig* TypeConfig(std::int32_t kind) const;

    void OnActorKilled(ActorData& victim, int killerPlayerId);
    void OnActorKnockedDown(ActorData& victim, int attackerPlayerId);
    void PostKillMessage(const ActorData& victim, int killerPlayerId, bool killed);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Log(std::int32_t kind, NotificationPanel* panel, bool update, float value, const std::string& text,
             const std::string& text2, const std::string& icon, const engine::Color& color1,
             const engine::Color& color2, bool flag);
    static void PlaySound(SfxType sound);
    // The name and colour of a player the score counters know; false for anyone else.
    static bool NameOf(int playerId, std::string& name, engine::Color& colour);

    std::string killerName_, victimName_;
    engine::Color killerColor_ = engine::Color::clear, victimColor_ = engine::Color::clear;
    bool tableBuilt_ = false;
    std::array<std::optional<NotificationTypeConfig>, kNotificationTypeCount> typeConfigs_;
};

}  // namespace VDR

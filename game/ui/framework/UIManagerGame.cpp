/*
 * Connects match events to the panels a player sees. FindComponents stores the manager in a kept
 * slot, and until OnDisable the static entry points and the SceneUi hooks reach it through
 * Instance, doing nothing or giving null without one. Events open the respawn and ability screens,
 * while Update drives the back key and the kick-vote countdown. SetKickVotePanel resets the vote's
 * duration, elapsed time and running flag together.
 */
#include "game/ui/framework/UIManagerGame.h"

#include "game/actor/ActorData.h"
#include "game/core/EventsManager.h"
#include "game/core/SceneUi.h"
#include "game/core/Session.h"
#include "game/core/Singleton.h"
#include "game/data/GameModeData.h"
#include "game/data/GameModeDataContainer.h"
#include "game/localization/LocalizationDataReferences.h"
#include "game/match/Director.h"
#include "game/match/PlayerSpawner.h"
#include "game/match/RelationsManager.h"
#include "game/ui/ObjectFinder.h"
#include "game/ui/armory/UISingleScreenAbilitySelection.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Utf8.h"
#include "platform/engine/ui/RichText.h"
#include "platform/multiplayer/Network.h"
#include "platform/net/NetworkClient.h"

namespace VDR {

namespace {
engine::Ref<UIManagerGame>& Kept() {
    return KeptInstance<UIManagerGame>();
}

// The initializer runs for its side effect of filling the hooks. Each getter asks Instance when
// called instead of capturing a manager, so a hook set once serves whichever match scene is
// loaded.
const bool kSceneUiHooks = [] {
    SceneUi::VisualizerPanel.Set([]() -> engine::Transform* {
        UIManagerGame* ui = UIManagerGame::Instance();
        return ui ? ui->actorEffectVizualizerPanel.TryGet() : nullptr;
    });
    SceneUi::EffectVisualizerTemplate.Set([]() -> const engine::TemplateRef* {
        UIManagerGame* ui = UIManagerGame::Instance();
        return ui ? &ui->actorEffectVizualizerTemplate : nullptr;
    });
    SceneUi::MinionVisualizerTemplate.Set([]() -> const engine::TemplateRef* {
        UIManagerGame* ui = UIManagerGame::Instance();
        return ui ? &ui->minionVizualizerTemplate : nullptr;
    });
    SceneUi::ShowKickVoteRequest.Set(&UIManagerGame::ShowKickVoteRequest);
    SceneUi::UpdateKickVoteCounts.Set(&UIManagerGame::UpdateKickVoteCounts);
    return true;
}();

// Clearing first means a second run of FindComponents does not make one tap act twice. An unset
// button is skipped.
void Rewire(const engine::Ref<engine::Button>& button, std::function<void()> action) {
    if (engine::Button* b = button.TryGet()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(std::move(action));
    }
}
}  // namespace

UIManagerGame* UIManagerGame::Instance() {
    return Kept().TryGet();
}

void UIManagerGame::ShowKickVoteRequest(const std::string& playerName, float seconds) {
    if (UIManagerGame* ui = Instance()) ui->SetKickVotePanel(true, seconds, playerName);
}

void UIManagerGame::UpdateKickVoteCounts(int votesFor, int votesAgainst) {
    if (UIManagerGame* ui = Instance()) ui->SetKickVoteCounts(votesFor, votesAgainst);
}

void UIManagerGame::FindComponents() {
    UIManager::FindComponents();
    Kept() = this;
    if (engine::GameObject* panel = kickVotePanel.TryGet()) panel->SetActive(false);
    Rewire(repawnButton, [] {
        if (PlayerSpawner* spawner = PlayerSpawner::Instance()) spawner->SpawnLocalPlayer();
    });
    Rewire(teamSwitchButton, [] { Session::BalanceTeams(1, true); });
    Rewire(exitButton, GuardedCall(this, &UIManagerGame::ConfirmLeaveMatch));
    // The first pass gives voteButtonYes a true reply, the second gives voteButtonNo a false one.
    // The flag is captured by value because the loop variable is gone by the time of a tap.
    for (const bool kick : {true, false})
        if (engine::Button* b = (kick ? voteButtonYes : voteButtonNo).TryGet()) {
            b->onClick.AddListener([kick] { RelationsManager::SendVoteReply(kick); });
            b->onClick.AddListener(GuardedCall(this, &UIManagerGame::HideKickVotePanel));
        }
}

void UIManagerGame::OnEnable() {
    EventsManager::AddAbilitySelectionRequestedListener({this, &UIManagerGame::OpenAbilitySelection});
    EventsManager::AddActorKilledListener({this, &UIManagerGame::OnActorKilled});
}

void UIManagerGame::OnDisable() {
    EventsManager::RemoveAbilitySelectionRequestedListener({this, &UIManagerGame::OpenAbilitySelection});
    EventsManager::RemoveActorKilledListener({this, &UIManagerGame::OnActorKilled});
    // Only the manager that holds the slot empties it; if another has registered itself meanwhile,
    // its entry stays.
    if (Kept() == this) Kept().Reset();
}

void UIManagerGame::Start() {
    ShowScreen(ScreenId::Respawn);
    Session::StartRespawnCooldown(1);
}

// The back key comes before the early return, so it works with no vote running. The duration test
// keeps the division away from zero. With a duration of 20, 5 elapsed seconds fill the indicator
// to 0.25, and reaching 20 hides the panel.
void UIManagerGame::Update() {
    BackKeyStep();
    if (!voteTimerRunning || voteDuration < 0.0001f) return;
    voteElapsed += engine::Time::deltaTime();
    if (voteElapsed < voteDuration) {
        if (engine::Image* fill = voteTimeIndicatorImage.TryGet())
            fill->SetFillAmount(voteElapsed / voteDuration);
        return;
    }
    voteTimerRunning = false;
    HideKickVotePanel();
}

// Open single screens can still be closed after the match has ended, as the game-over test guards
// the pause screen alone.
void UIManagerGame::GoBack() {
    if (openSingleScreens.empty()) {
        // A match that is over has nothing to pause: its screen leads back to the menu.
        if (Director::IsGameOver()) return;
        if (UISingleScreenBase* pause = pauseScreen.TryGet()) pause->Show();
    } else {
        CloseTopSingleScreen();
    }
    OnScreensChanged();
}

void UIManagerGame::OnActorKilled(ActorData& victim, int /*killerPlayerId*/) {
    const engine::GameObject* local = PlayerSpawner::LocalCharacter();
    if (!local || victim.gameObject() != local || Director::IsGameOver()) return;
    ShowScreen(ScreenId::Respawn);
    const GameModeData* mode = GameModeDataContainer::GetActiveGameMode();
    // Without an active mode the wait is 3 seconds and the team switch is hidden. With one, the
    // button shows in team modes alone and becomes usable again, undoing an earlier
    // DisableTeamSwitch.
    Session::StartRespawnCooldown(mode ? mode->respawnCooldown : 3.0f);
    if (engine::Button* b = teamSwitchButton.TryGet()) {
        b->gameObject()->SetActive(mode && mode->teamBasedGameMode);
        b->SetInteractable(true);
    }
}

void UIManagerGame::DisableTeamSwitch(int) {
    if (engine::Button* button = teamSwitchButton.TryGet()) button->SetInteractable(false);
}

void UIManagerGame::OpenAbilitySelection(ItemType type, int slot) {
    ObjectFinder* finder = ObjectFinder::Instance();
    UISingleScreenAbilitySelection* screen = finder ? finder->abilitySelectionScreen.TryGet() : nullptr;
    if (!screen) return;
    screen->Configure(static_cast<int>(type), slot);
    screen->Show();
}

// Showing and hiding share this path, and each call sets the elapsed time to zero, so a new
// request during a vote gets its full time. Hiding passes shown as false, which stops the
// countdown in Update.
void UIManagerGame::SetKickVotePanel(bool shown, float duration, const std::string& playerName) {
    if (engine::GameObject* panel = kickVotePanel.TryGet()) panel->SetActive(shown);
    voteDuration = duration;
    voteTimerRunning = shown;
    voteElapsed = 0;
    // The name is another player's: it shows as typed, never as markup, and cut to fit.
    if (engine::Text* t = kickRequestText.TryGet())
        t->SetText(Translated(&LocalizationDataReferences::voteKickQuestionLD) + " " +
                   engine::EscapeRichText(engine::ShownName(playerName, kMaxShownNameCodePoints)) + "?");
    if (engine::Text* t = votedForText.TryGet()) t->SetText("(0)");
}

void UIManagerGame::SetKickVoteCounts(int votesFor, int /*votesAgainst*/) {
    engine::GameObject* panel = kickVotePanel.TryGet();
    // Counts that arrive while the panel is hidden, as after this player's own answer, are
    // dropped. With it visible, 3 votes for show as (3).
    if (!panel || !panel->activeInHierarchy()) return;
    if (engine::Text* t = votedForText.TryGet()) t->SetText("(" + std::to_string(votesFor) + ")");
}

void UIManagerGame::ConfirmLeaveMatch() {
    AskQuestion(&LocalizationDataReferences::leaveMatchQuestionLD, &LocalizationDataReferences::yesLD,
                &LocalizationDataReferences::noLD, GuardedCall(this, &UIManagerGame::LeaveMatch));
}

// The confirmed question and the game-over screen's menu button both end here. Outside a room only
// the return to the menu remains.
void UIManagerGame::LeaveMatch() {
    net::NetworkClient& client = multiplayer::Network::Client();
    if (client.InRoom()) client.LeaveRoom(true);
    Session::DisconnectToMenu();
}

VDR_DERIVED_COMPONENT(UIManagerGame, UIManager, exitButton, repawnButton, teamSwitchButton, pauseScreen,
                      kickVotePanel, voteButtonYes, voteButtonNo, kickRequestText, votedForText,
                      voteTimeIndicatorImage, actorEffectVizualizerPanel, actorEffectVizualizerTemplate,
                      minionVizualizerTemplate);

}  // namespace VDR

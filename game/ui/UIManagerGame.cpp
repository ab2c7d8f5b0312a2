/*
 * Runs the match interface's reaction to the local player's death and its team-switch button. The
 * kill listener lives from OnEnable to OnDisable, while instance() is set only in Start, so it can
 * be empty although kills are already handled.
 */
#include "game/ui/UIManagerGame.h"

#include "game/core/EventsManager.h"
#include "game/core/Session.h"
#include "game/data/GameModeData.h"
#include "game/data/GameModeDataContainer.h"
#include "game/match/Director.h"
#include "game/match/PlayerSpawner.h"
#include "platform/engine/Fields.h"

namespace VDR {

namespace {
constexpr int kRespawnScreen = 4;
}  // namespace

void UIManagerGame::OnEnable() {
    EventsManager::AddActorKilledListener({this, &UIManagerGame::OnActorKilled});
}

void UIManagerGame::OnDisable() {
    EventsManager::RemoveActorKilledListener({this, &UIManagerGame::OnActorKilled});
}

void UIManagerGame::OnActorKilled(ActorData& victim, int /*killerPlayerId*/) {
    // Other actors' deaths are ignored, and so is a death after the game is over, which would
    // otherwise replace the current screen with the respawn screen.
    if (&victim != PlayerSpawner::LocalPlayer() || Director::IsGameOver()) return;
    ShowScreen(kRespawnScreen);
    const GameModeData* mode = GameModeDataContainer::GetActiveGameMode();
    // Without an active mode the cooldown falls back to 3.
    Session::StartRespawnCooldown(mode ? mode->respawnCooldown : 3.0f);
}

void UIManagerGame::Start() {
    KeptInstance<UIManagerGame>() = this;
    if (engine::Button* button = teamSwitchButton.TryGet())
        button->onClick.AddListener([] { Session::BalanceTeams(1, true); });
}

void UIManagerGame::DisableTeamSwitch(int) {
    if (engine::Button* button = teamSwitchButton.TryGet()) button->SetInteractable(false);
}

VDR_COMPONENT(UIManagerGame, repawnButton, teamSwitchButton, minionVizualizerTemplate,
              actorEffectVizualizerPanel, actorEffectVizualizerTemplate);

}  // namespace VDR

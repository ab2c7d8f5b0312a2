#include "game/core/Session.h"

#include "platform/engine/Runtime.h"

namespace VDR {

const bool Session::kStateReset = engine::Runtime::OnReset([] {
    localPlayerId_ = localTeamId_ = 0;
    roomNPCLevel_ = 0;
    knockoutsEnabled_ = knockoutsLoaded_ = false;
    difficulty_ = 1;
    levelRange_ = {0.0f, 49.0f};
});

bool Session::KnockoutsEnabled() {
    if (knockoutsLoaded_) return knockoutsEnabled_;
    if (hooks.readKnockouts) knockoutsEnabled_ = hooks.readKnockouts();
    knockoutsLoaded_ = true;
    return knockoutsEnabled_;
}

void Session::SetKnockoutsEnabled(std::optional<bool> on) {
    if (on) knockoutsEnabled_ = *on;
    knockoutsLoaded_ = true;
}

void Session::MarkPlayersChanged() {
    if (hooks.markPlayersChanged) hooks.markPlayersChanged();
}

void Session::DisconnectToMenu() {
    if (hooks.disconnectToMenu) hooks.disconnectToMenu();
}

void Session::BalanceTeams(int threshold, bool ignoreBots) {
    if (hooks.balanceTeams) hooks.balanceTeams(threshold, ignoreBots);
}

engine::Transform* Session::MatchRoot() {
    return hooks.matchRoot ? hooks.matchRoot() : nullptr;
}

const SceneData* Session::ActiveSceneData() {
    return hooks.activeSceneData ? hooks.activeSceneData() : nullptr;
}

const SceneData* Session::SceneDataById(int id) {
    return hooks.sceneDataById ? hooks.sceneDataById(id) : nullptr;
}

std::string Session::LoadScene(const SceneData& scene) {
    return hooks.loadScene ? hooks.loadScene(scene) : "no scene loader";
}

void Session::StartRespawnCooldown(float seconds) {
    if (hooks.startRespawnCooldown) hooks.startRespawnCooldown(seconds);
}

void Session::StopRespawnTimers() {
    if (hooks.stopRespawnTimers) hooks.stopRespawnTimers();
}

void Session::StartRestartCountdown(float seconds) {
    if (hooks.startRestartCountdown) hooks.startRestartCountdown(seconds);
}

}  // namespace VDR

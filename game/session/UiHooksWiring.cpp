// The simulation, the directors and the progress stores reach the HUD, the object finder, the
// on-screen controls and the cameras' music sources through core's hooks; this is where those hooks
// meet the UI that answers them.
#include "game/actor/ActorData.h"
#include "game/core/MatchHud.h"
#include "game/core/MusicSources.h"
#include "game/core/PlayerInput.h"
#include "game/core/SceneObjects.h"
#include "game/ui/ObjectFinder.h"
#include "game/ui/armory/Armory.h"
#include "game/ui/camera/GameCamera.h"
#include "game/ui/camera/MenuCamera.h"
#include "game/ui/hud/HealthBar.h"
#include "game/ui/hud/HealthBarsManager.h"
#include "game/ui/hud/NotificationsManager.h"
#include "game/ui/hud/Radar.h"
#include "game/ui/hud/ScoreBarManager.h"
#include "game/ui/hud/ScreenDamageIndicator.h"
#include "game/ui/hud/WeaponStateVisualizer.h"
#include "game/ui/input/InputManager.h"

namespace VDR {
namespace {

engine::Transform* FinderTransform(engine::Ref<engine::Transform> ObjectFinder::*member) {
    ObjectFinder* finder = ObjectFinder::Instance();
    return finder ? (finder->*member).TryGet() : nullptr;
}

const bool kMatchHudHooks = [] {
    MatchHudHooks& h = MatchHud::hooks;
    h.addRadarActor = &Radar::AddActor;
    h.removeRadarActor = &Radar::RemoveActor;
    h.updateRadarActorColor = &Radar::UpdateActorColor;
    h.getOrCreateBar = [](ActorData& actor, ComponentFinder& finder) {
        actor.healthBar = HealthBarsManager::GetOrCreateBar(finder);
    };
    h.refreshBar = &HealthBarsManager::RefreshBar;
    h.removeBar = &HealthBarsManager::RemoveBar;
    h.showTeamBars = &HealthBarsManager::ShowTeamBars;
    h.setBarValue = [](HealthBar& bar, bool showOnChange, float current, float max) {
        bar.SetValue(showOnChange, current, max);
    };
    h.showBarWarning = [](HealthBar& bar, float fraction) { bar.ShowWarning(fraction); };
    h.playerStaminaBar = []() -> HealthBar* {
        ObjectFinder* finder = ObjectFinder::Instance();
        return finder ? finder->playerStaminaBar.TryGet() : nullptr;
    };
    h.playerManaBar = []() -> HealthBar* {
        ObjectFinder* finder = ObjectFinder::Instance();
        return finder ? finder->playerManaBar.TryGet() : nullptr;
    };
    h.spawnScoreBar = &ScoreBarManager::SpawnScoreBar;
    h.updatePrimaryTeamId = &ScoreBarManager::UpdatePrimaryTeamId;
    h.updateScores = [](int primary, int secondary, int max) {
        ScoreBarManager::UpdateScores(primary, secondary, max);
    };
    h.updateKingScore = [](int teamId, float fraction) { ScoreBarManager::UpdateScores(teamId, fraction); };
    h.showDamage = &ScreenDamageIndicator::ShowDamage;
    h.setAmmo = &WeaponStateVisualizer::SetAmmo;
    h.showAmmoIndicator = &WeaponStateVisualizer::ShowIndicator;
    h.showNotification = &NotificationsManager::Show;
    h.showNotificationAnyManager = [](std::int32_t kind, float value, const std::string& text,
                                      const std::string& text2, const std::string& icon,
                                      const engine::Color& color1, const engine::Color& color2, bool flag) {
        if (NotificationsManager* n = NotificationsManager::GetInstance())
            n->ShowNotification(kind, value, text, text2, icon, color1, color2, flag);
    };
    h.reloadArmory = [] {
        if (Armory* armory = Armory::GetInstance()) armory->Reload();
    };
    return true;
}();

const bool kSceneObjectsHooks = [] {
    SceneObjectsHooks& h = SceneObjects::hooks;
    h.present = [] { return ObjectFinder::Instance() != nullptr; };
    h.mainCamera = []() -> engine::Camera* {
        ObjectFinder* finder = ObjectFinder::Instance();
        return finder ? finder->GetMainCamera() : nullptr;
    };
    h.projectilesRoot = [] { return FinderTransform(&ObjectFinder::projectilesRoot); };
    h.markersLayer = [] { return FinderTransform(&ObjectFinder::markersLayer); };
    h.labelsLayer = [] { return FinderTransform(&ObjectFinder::labelsLayer); };
    return true;
}();

const bool kPlayerInputHooks = [] {
    PlayerInputHooks& h = PlayerInput::hooks;
    h.present = [] { return InputManager::Instance() != nullptr; };
    h.assignAbilityButton = [](int inputKind, Ability* ability, int index) {
        if (InputManager* input = InputManager::Instance())
            input->AssignAbilityButton(inputKind, ability, index);
    };
    h.clearConsumableButtons = [] {
        if (InputManager* input = InputManager::Instance()) input->ClearConsumableButtons();
    };
    return true;
}();

const bool kMusicSourcesHooks = [] {
    MusicSources::fromGameCamera = [](MusicSources& out) {
        GameCamera* camera = GameCamera::GetOrFindInstance();
        if (!camera) return false;
        out.regular = camera->regularMusicSource;
        out.intense = camera->intenseMusicSource;
        out.stinger = camera->stingerMusicSource;
        out.ambient = camera->ambientSource;
        return true;
    };
    MusicSources::fromMenuCamera = [](MusicSources& out) {
        MenuCamera* menu = MenuCamera::Instance();
        if (!menu) return false;
        out.regular = menu->regularMusicSource;
        out.intense = menu->intenseMusicSource;
        return true;
    };
    return true;
}();

}  // namespace
}  // namespace VDR

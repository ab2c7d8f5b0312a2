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

// The pointer to member lets one helper serve several of the finder's transforms. The result is
// null both when there is no finder and when the chosen reference is empty, so callers have one
// case to test.
engine::Transform* FinderTransform(engine::Ref<engine::Transform> ObjectFinder::*member) {
    ObjectFinder* finder = ObjectFinder::Instance();
    return finder ? (finder->*member).TryGet() : nullptr;
}

// Registered during static initialisation, before a scene's HUD objects can be relied on.
// Functions whose signature already fits are set by address; the lambdas adapt arguments or look
// an object up at the moment of the call.
const bool kMatchHudHooks = [] {
    MatchHud::AddRadarActor.Set(&Radar::AddActor);
    MatchHud::RemoveRadarActor.Set(&Radar::RemoveActor);
    MatchHud::UpdateRadarActorColor.Set(&Radar::UpdateActorColor);
    // The bar is handed back through actor.healthBar and not as a return value, so whatever the
    // actor held there before is overwritten.
    MatchHud::GetOrCreateBar.Set([](ActorData& actor, ComponentFinder& finder) {
        actor.healthBar = HealthBarsManager::GetOrCreateBar(finder);
    });
    MatchHud::RefreshBar.Set(&HealthBarsManager::RefreshBar);
    MatchHud::RemoveBar.Set(&HealthBarsManager::RemoveBar);
    MatchHud::ShowTeamBars.Set(&HealthBarsManager::ShowTeamBars);
    // Works on the bar it is given, without any lookup, so the caller must hold a live one.
    MatchHud::SetBarValue.Set([](HealthBar& bar, bool showOnChange, float current, float max) {
        bar.SetValue(showOnChange, current, max);
    });
    MatchHud::ShowBarWarning.Set([](HealthBar& bar, float fraction) { bar.ShowWarning(fraction); });
    // Null means either no finder or no stamina bar assigned to it. The mana hook below follows
    // the same rule.
    MatchHud::PlayerStaminaBar.Set([]() -> HealthBar* {
        ObjectFinder* finder = ObjectFinder::Instance();
        return finder ? finder->playerStaminaBar.TryGet() : nullptr;
    });
    MatchHud::PlayerManaBar.Set([]() -> HealthBar* {
        ObjectFinder* finder = ObjectFinder::Instance();
        return finder ? finder->playerManaBar.TryGet() : nullptr;
    });
    MatchHud::SpawnScoreBar.Set(&ScoreBarManager::SpawnScoreBar);
    MatchHud::UpdatePrimaryTeamId.Set(&ScoreBarManager::UpdatePrimaryTeamId);
    // This hook and the next both call UpdateScores and differ by their arguments: three ints for
    // the primary, secondary and maximum scores here, a team id and a float fraction there. The
    // explicit parameter lists keep the two calls apart.
    MatchHud::UpdateScores.Set(
        [](int primary, int secondary, int max) { ScoreBarManager::UpdateScores(primary, secondary, max); });
    MatchHud::UpdateKingScore.Set(
        [](int teamId, float fraction) { ScoreBarManager::UpdateScores(teamId, fraction); });
    MatchHud::ShowDamage.Set(&ScreenDamageIndicator::ShowDamage);
    MatchHud::SetAmmo.Set(&WeaponStateVisualizer::SetAmmo);
    MatchHud::ShowAmmoIndicator.Set(&WeaponStateVisualizer::ShowIndicator);
    MatchHud::ShowNotification.Set(&NotificationsManager::Show);
    // Unlike ShowNotification above, which goes through the static Show, this asks GetInstance for
    // a manager and passes all eight arguments on unchanged. With no manager the notification is
    // lost without a report.
    MatchHud::ShowNotificationAnyManager.Set(
        [](std::int32_t kind, float value, const std::string& text, const std::string& text2,
           const std::string& icon, const engine::Color& color1, const engine::Color& color2, bool flag) {
            if (NotificationsManager* n = NotificationsManager::GetInstance())
                n->ShowNotification(kind, value, text, text2, icon, color1, color2, flag);
        });
    MatchHud::ReloadArmory.Set([] {
        if (Armory* armory = Armory::GetInstance()) armory->Reload();
    });
    return true;
}();

// Present lets a caller tell a missing finder from a finder whose reference is empty, since the
// other hooks here answer null in both cases.
const bool kSceneObjectsHooks = [] {
    SceneObjects::Present.Set([] { return ObjectFinder::Instance() != nullptr; });
    SceneObjects::MainCamera.Set([]() -> engine::Camera* {
        ObjectFinder* finder = ObjectFinder::Instance();
        return finder ? finder->GetMainCamera() : nullptr;
    });
    // The transform is resolved anew at each call and not kept here, so a finder that changes with
    // the scene is picked up by the next call.
    SceneObjects::ProjectilesRoot.Set([] { return FinderTransform(&ObjectFinder::projectilesRoot); });
    SceneObjects::MarkersLayer.Set([] { return FinderTransform(&ObjectFinder::markersLayer); });
    SceneObjects::LabelsLayer.Set([] { return FinderTransform(&ObjectFinder::labelsLayer); });
    return true;
}();

// The two button hooks return nothing and do nothing without an input manager. Code that must know
// whether an assignment can take effect has to ask Present first.
const bool kPlayerInputHooks = [] {
    PlayerInput::Present.Set([] { return InputManager::Instance() != nullptr; });
    PlayerInput::AssignAbilityButton.Set([](int inputKind, Ability* ability, int index) {
        if (InputManager* input = InputManager::Instance())
            input->AssignAbilityButton(inputKind, ability, index);
    });
    PlayerInput::ClearConsumableButtons.Set([] {
        if (InputManager* input = InputManager::Instance()) input->ClearConsumableButtons();
    });
    return true;
}();

const bool kMusicSourcesHooks = [] {
    // On false, out is left untouched, so a caller can go on to try the other source with the same
    // object.
    MusicSources::FromGameCamera.Set([](MusicSources& out) {
        GameCamera* camera = GameCamera::GetOrFindInstance();
        if (!camera) return false;
        out.regular = camera->regularMusicSource;
        out.intense = camera->intenseMusicSource;
        out.stinger = camera->stingerMusicSource;
        out.ambient = camera->ambientSource;
        return true;
    });
    // Fills only the regular and intense sources. The stinger and ambient members keep what the
    // caller had in them, so reusing an object filled from the game camera would carry its two
    // extra sources along.
    MusicSources::FromMenuCamera.Set([](MusicSources& out) {
        MenuCamera* menu = MenuCamera::Instance();
        if (!menu) return false;
        out.regular = menu->regularMusicSource;
        out.intense = menu->intenseMusicSource;
        return true;
    });
    return true;
}();

}  // namespace
}  // namespace VDR

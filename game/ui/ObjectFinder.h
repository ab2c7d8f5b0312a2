#pragma once
// The scene's record of references that other parts would otherwise search for: HUD bars and
// layers, screens, interface managers and the parent of flying projectiles. Filled in the scene;
// one per scene, never created by code.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"

namespace VDR {

class HealthBar;
class UISingleScreenAbilitySelection;
class UIManager;
class UIManagerMenu;
class UIManagerGame;
class MultiplayerUIManager;

class ObjectFinder : public engine::Behaviour {
public:
    engine::Ref<HealthBar> playerHealthBar;
    engine::Ref<HealthBar> playerStaminaBar;
    engine::Ref<HealthBar> playerManaBar;
    engine::Ref<HealthBar> extraBar1, extraBar2;
    engine::Ref<engine::Transform> markersLayer;  // a rect transform: markers are placed by its rectangle
    engine::Ref<engine::Transform> labelsLayer;
    engine::Ref<UISingleScreenAbilitySelection> abilitySelectionScreen;
    engine::Ref<UIManagerMenu> menuUIManager;
    engine::Ref<UIManagerGame> gameUIManager;
    engine::Ref<MultiplayerUIManager> multiplayerUIManager;
    engine::Ref<engine::GameObject> extraObject1, extraObject2, extraObject3, extraObject4;
    engine::Ref<engine::Camera> mainCamera;  // cache of the engine's main camera
    engine::Ref<engine::Transform> projectilesRoot;

    // The stored finder when live, else the scene's (possibly none).
    static ObjectFinder* Instance();
    // The game manager when live, else the menu manager (possibly none). Both throw
    // MissingReferenceError in a scene without a finder.
    static UIManager* GetUIManager();
    static MultiplayerUIManager* GetMultiplayerUIManager();

    // The cached camera while it lives, else the engine's main camera (cached).
    engine::Camera* GetMainCamera();

    void OnDestroy() override;
};
// The bars, screens and multiplayer manager join as their subsystems define them.

}  // namespace VDR

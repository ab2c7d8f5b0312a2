/*
 * Holds the lookups behind the scene's reference record. The static getters go through Required(),
 * which takes the finder from Instance() and dereferences it as a Ref, so a scene without one
 * raises the error there. GetMainCamera works on a given finder and fills its own cache.
 */
#include "game/ui/ObjectFinder.h"

#include "game/core/Singleton.h"
#include "game/network/MultiplayerUIManager.h"
#include "game/ui/armory/UISingleScreenAbilitySelection.h"
#include "game/ui/framework/UIManagerGame.h"
#include "game/ui/framework/UIManagerMenu.h"
#include "game/ui/hud/HealthBar.h"
#include "platform/engine/Fields.h"

namespace VDR {

namespace {
engine::Ref<ObjectFinder>& Stored() {
    return KeptInstance<ObjectFinder>();
}

ObjectFinder& Required() {
    return *engine::Ref<ObjectFinder>(ObjectFinder::Instance());
}
}  // namespace

ObjectFinder* ObjectFinder::Instance() {
    return FindSingleton(Stored());
}

UIManager* ObjectFinder::GetUIManager() {
    ObjectFinder& f = Required();
    // The game manager wins when both references are live, so the menu manager is returned only
    // outside a running match interface.
    if (UIManagerGame* game = f.gameUIManager.TryGet()) return game;
    return f.menuUIManager.TryGet();
}

MultiplayerUIManager* ObjectFinder::GetMultiplayerUIManager() {
    return Required().multiplayerUIManager.TryGet();
}

engine::Camera* ObjectFinder::GetMainCamera() {
    // A destroyed camera makes TryGet return null, so the next call asks the engine again.
    if (engine::Camera* cached = mainCamera.TryGet()) return cached;
    mainCamera = engine::Camera::main();
    return mainCamera.TryGet();
}

void ObjectFinder::OnDestroy() {
    // Only the stored finder clears the slot; a second one being destroyed leaves the live
    // reference alone.
    if (Stored() == this) Stored().Reset();
}

}  // namespace VDR

namespace VDR {

VDR_COMPONENT(ObjectFinder, markersLayer, labelsLayer, abilitySelectionScreen, menuUIManager, gameUIManager,
              multiplayerUIManager, extraObject1, extraObject2, extraObject3, extraObject4, mainCamera,
              projectilesRoot, playerHealthBar, playerStaminaBar, playerManaBar);

}  // namespace VDR

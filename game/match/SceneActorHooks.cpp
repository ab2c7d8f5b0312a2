// Scene dressing reaches the local character and an actor's model through these hooks.
#include "game/actor/ComponentFinder.h"
#include "game/match/PlayerSpawner.h"
#include "game/scene/SceneBorders.h"

namespace VDR {

namespace {
const bool kSceneActorHooks = [] {
    SceneActorHooks::LocalCharacter.Set(&PlayerSpawner::LocalCharacter);
    SceneActorHooks::ModelTransform.Set([](engine::GameObject* object) -> engine::Transform* {
        const ComponentFinder* finder = object ? object->GetComponent<ComponentFinder>() : nullptr;
        return finder ? finder->modelTransform.TryGet() : nullptr;
    });
    return true;
}();
}  // namespace

}  // namespace VDR

#pragma once
// Placing the scene right for the player: a border zone shows its particles while the local
// player's character is inside, and a model tilts once at start to follow the ground under it.
#include "game/core/Hook.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/RaycastHit.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

// How scene dressing, which lives below the actors, finds them: the match fills these in.
struct SceneActorHooks {
    // The local player's character object, else none.
    VDR_HOOK(SceneActorHooks, LocalCharacter, engine::GameObject*());
    // The model transform of the actor set-up on this object, else none.
    VDR_HOOK(SceneActorHooks, ModelTransform, engine::Transform*(engine::GameObject* object));
};

// On a trigger covering the zone. Other players' characters and bots show nothing here.
class BorderVisualiser : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleSystem> borderParticles;
    bool isShowing = false;
    // The local character's collider that entered last; only its leaving ends the effect.
    engine::Ref<engine::Collider> trackedCollider;

    // Plays the particles when true, stops their emission when false (those out finish).
    void SetShowing(bool flag);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

// Turns the model about its own forward once at start so its up leans to the ground's normal.
class BuildingNormalSetter : public engine::Behaviour {
public:
    engine::RaycastHit groundHit;

    // A ray from 5 above the model to 5 below it: a roof within 5 above is hit before the ground,
    // and a model more than 5 above the ground is left as it is.
    void Start() override;
};

}  // namespace VDR

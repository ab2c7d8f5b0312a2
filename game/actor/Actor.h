#pragma once
// The root component of every character. It links the character's parts once, sets them up in a
// fixed order, ticks them each frame and physics step (they get no engine callbacks of their own)
// and switches the character between player and AI control.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace VDR {

class ActorAbilitiesManager;
class ActorAnimationManager;
class ActorController;
class ActorControllerAi;
class ActorControllerPlayer;
class ActorCustomizer;
class ActorData;
class ActorEffectsManager;
class ActorMovement;
class ActorNetworkLink;
class ActorStatsManager;
class ActorVisibilityChecker;
class ActorWeaponsManager;
class ComponentFinder;
class IKTargeting;
class NPCSpawnerLink;
class NetworkTransformSync;

class Actor : public engine::Behaviour {
public:
    template <class T>
    using Ref = engine::Ref<T>;

    // Set by the spawners after they create the actor and before it starts.
    bool playerControlledOnStart = false;

    void SetPlayerControlled(bool on);
    void ReactivateController();
    bool IsStarted() const { return isStarted_; }
    ActorController* GetCurrentController() const { return currentController_.TryGet(); }
    bool isPlayerControlled() const { return isPlayerControlled_; }
    // Set once by the death routine; a dead actor is no longer ticked and takes no damage.
    bool isDead() const { return isDead_; }
    void MarkDead() { isDead_ = true; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<ComponentFinder> componentFinder_;
    Ref<ActorData> actorData_;
    Ref<ActorController> currentController_;
    Ref<ActorControllerAi> aiController_;
    Ref<ActorControllerPlayer> playerController_;
    Ref<ActorAnimationManager> animationManager_;
    Ref<ActorMovement> movement_;
    Ref<ActorWeaponsManager> weaponsManager_;
    Ref<ActorEffectsManager> effectsManager_;
    Ref<ActorStatsManager> statsManager_;
    Ref<ActorNetworkLink> networkAgent_;
    Ref<ActorAbilitiesManager> abilitiesManager_;
    Ref<ActorCustomizer> customizer_;
    Ref<ActorVisibilityChecker> visibilityChecker_;
    Ref<NPCSpawnerLink> npcSpawner_;
    Ref<IKTargeting> ikTargeting_;
    Ref<NetworkTransformSync> transformSync_;
    bool isPlayerControlled_ = false;
    bool isDead_ = false;
    bool isStarted_ = false;
};

// Keeps the shared registry of all actors at hand.
class ActorPosessor : public engine::Behaviour {
public:
    void Start() override;

protected:
    const std::vector<engine::Ref<ActorData>>* actors = nullptr;
    engine::Ref<Actor> actor;
    engine::Ref<ActorData> actorData;
};

}  // namespace VDR

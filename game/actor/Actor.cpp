/*
 * Passes a character's engine callbacks on to its parts: waking links and initialises them,
 * starting announces the actor and settles who drives it, and the frame and physics updates tick
 * them until death. The links are references tested at each use, so a character may lack a part
 * and the others still run. SetPlayerControlled decides which controller is current, and Update
 * hands the frame to that one before the weapons, effects and abilities. Waking has to come first,
 * because the other callbacks work on the links it fills.
 */
#include "game/actor/Actor.h"

#include "game/actor/ActorController.h"
#include "game/actor/ActorCustomizer.h"
#include "game/actor/ActorData.h"
#include "game/actor/ActorFormationManager.h"
#include "game/actor/ActorMovement.h"
#include "game/actor/ActorNetworkLink.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/ActorVisibilityChecker.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/DeadBodyLink.h"
#include "game/actor/NPCSpawnerLink.h"
#include "game/actor/NetworkTransformSync.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/actor/animation/IKTargeting.h"
#include "game/actor/audio/AudioZoneDetector.h"
#include "game/actor/audio/FootStepsManager.h"
#include "game/audio/RoarManager.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/effects/ActorEffectsManager.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/MatchCamera.h"
#include "game/loot/LootSpawner.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace VDR {

// Without a ComponentFinder on the same object the links stay empty, and the later callbacks find
// no parts to call.
void Actor::Awake() {
    ComponentFinder* finder = GetComponent<ComponentFinder>();
    if (!finder) return;
    componentFinder_ = finder;
    ComponentFinder& f = *finder;
    actorData_ = f.actorData;
    aiController_ = f.controllerAi;
    playerController_ = f.controllerPlayer;
    animationManager_ = f.animationManager;
    movement_ = f.movement;
    weaponsManager_ = f.weaponsManager;
    effectsManager_ = f.effectsManager;
    statsManager_ = f.statsManager;
    abilitiesManager_ = f.abilitiesManager;
    networkAgent_ = f.networkAgent;
    customizer_ = f.customizer;
    transformSync_ = f.transformSync;
    ikTargeting_ = f.ikTargeting;
    npcSpawner_ = f.npcSpawner;
    visibilityChecker_ = f.visibilityChecker;

    // Set-up begins only after all links above are copied. Each part that is handed the finder can
    // reach the others through it, but those further down this list are not initialised yet, so
    // moving a line changes what its part finds ready.
    if (auto* p = networkAgent_.TryGet()) p->Initialize(f);
    if (auto* p = actorData_.TryGet()) p->Initialize(f);
    if (auto* p = effectsManager_.TryGet()) p->componentFinder = finder;
    if (auto* p = customizer_.TryGet()) p->Initialize(f);
    if (auto* p = animationManager_.TryGet()) p->Init(f);
    if (auto* p = movement_.TryGet()) p->Initialize(f);
    if (auto* p = weaponsManager_.TryGet()) p->Initialize(f);
    if (auto* p = statsManager_.TryGet()) p->Initialize(f);
    if (auto* p = f.formationManager.TryGet()) p->Initialize();
    if (auto* p = aiController_.TryGet()) p->Init(f);
    if (auto* p = playerController_.TryGet()) p->Init(f);
    if (auto* p = abilitiesManager_.TryGet()) p->Setup(f);
    if (auto* p = transformSync_.TryGet()) p->OnActorWake(f);
    if (auto* p = ikTargeting_.TryGet()) p->Init(f);
    if (auto* p = f.deadBodySpawner.TryGet()) p->Initialize(f);
    if (auto* p = f.secondDeadBodySpawner.TryGet()) p->Initialize(f);
    if (auto* p = f.audioZoneDetector.TryGet()) p->Init(f);
    if (auto* p = f.footStepsManager.TryGet()) p->Init(f);
    if (auto* p = f.roarManager.TryGet()) p->Init(f);
    if (auto* p = f.lootSpawner.TryGet()) p->Initialize(f);
    if (auto* p = npcSpawner_.TryGet()) p->Initialize(f);
    if (auto* p = visibilityChecker_.TryGet()) p->Initialize(f);
}

void Actor::Start() {
    if (auto* p = networkAgent_.TryGet()) p->OnActorStart();
    if (auto* p = actorData_.TryGet())
        if (ComponentFinder* finder = componentFinder_.TryGet()) p->OnActorStart(*finder);
    if (auto* p = animationManager_.TryGet()) p->OnActorStart();
    if (auto* p = weaponsManager_.TryGet()) p->OnActorStart();
    if (auto* p = aiController_.TryGet()) p->OnActorStart();
    if (auto* p = playerController_.TryGet()) p->OnActorStart();
    if (auto* p = abilitiesManager_.TryGet()) p->OnActorStart();
    if (auto* p = customizer_.TryGet()) p->OnActorStart();
    // Comes after both controllers have had their OnActorStart, so the one that gains control is
    // already prepared.
    SetPlayerControlled(playerControlledOnStart);
    // Raised once control is settled, but IsStarted() is still false for a listener called from
    // here. An actor without data raises nothing.
    if (ActorData* data = actorData_.TryGet()) EventsManager::RaiseActorStarted(*data);
    isStarted_ = true;
}

void Actor::SetPlayerControlled(bool on) {
    isPlayerControlled_ = on;
    if (on) {
        MatchCamera::SetTarget(transform());
        MatchCamera::SetCameraMode(0, 0);
    }
    if (GameConstants::TEST_MODE) isPlayerControlled_ = false;  // the camera follows, the AI drives
    ActorControllerPlayer* player = playerController_.TryGet();
    if (!player) return;
    // Both controllers are told, not just the one that gains control: the base OnControlChanged
    // drops the target and aiming mode either way, so neither keeps an old target.
    player->OnControlChanged(isPlayerControlled_);
    ActorControllerAi* ai = aiController_.TryGet();
    if (ai) ai->OnControlChanged(!isPlayerControlled_);
    // The cast gives both branches a common pointer type. With the player off and no AI present
    // the current controller becomes null, and Update then skips the controlled parts.
    currentController_ = isPlayerControlled_ ? static_cast<ActorController*>(player) : ai;
    if (auto* p = statsManager_.TryGet()) p->SetPlayerControlled(isPlayerControlled_);
    if (auto* p = abilitiesManager_.TryGet()) p->SetPlayerControlled(isPlayerControlled_);
}

// Repeats the gain of control to the controller already in place; who drives the actor does not
// change.
void Actor::ReactivateController() {
    if (ActorController* c = currentController_.TryGet()) c->OnControlChanged(true);
}

void Actor::Update() {
    if (isDead_) return;
    // The controller goes first, so an attackInput it sets is seen by the weapons in the same
    // frame. With no controller, weapons, effects, abilities and transform sync stand still, while
    // the parts below go on ticking.
    if (ActorController* controller = currentController_.TryGet()) {
        controller->Tick();
        if (auto* p = weaponsManager_.TryGet()) p->Tick();
        if (auto* p = effectsManager_.TryGet()) p->UpdateEffects();
        if (auto* p = abilitiesManager_.TryGet()) p->Tick();
        if (auto* p = transformSync_.TryGet()) p->OnActorTick();
    }
    if (auto* p = movement_.TryGet()) p->Tick();
    if (auto* p = statsManager_.TryGet()) p->Tick();
    if (auto* p = visibilityChecker_.TryGet()) p->Tick();
    if (auto* p = npcSpawner_.TryGet()) p->Tick();
}

void Actor::FixedUpdate() {
    if (isDead_) return;
    ActorMovement* movement = movement_.TryGet();
    // Without a movement part the animation's physics step and the sync's fixed tick are skipped
    // too.
    if (!movement) return;
    movement->FixedTick();
    if (auto* p = animationManager_.TryGet()) p->PhysicsStep();
    if (auto* p = transformSync_.TryGet()) p->OnActorFixedTick();
}

void Actor::OnEnable() {
    if (auto* p = actorData_.TryGet()) p->OnActorEnable();
    if (auto* p = aiController_.TryGet()) p->OnActorEnable();
    if (auto* p = playerController_.TryGet()) p->OnActorEnable();
}

void Actor::OnDisable() {
    if (auto* p = actorData_.TryGet()) p->OnActorDisable();
    if (auto* p = aiController_.TryGet()) p->OnActorDisable();
    if (auto* p = playerController_.TryGet()) {
        p->OnActorDisable();
        // Tests the settled flag, which TEST_MODE holds at false, and not what was asked of
        // SetPlayerControlled.
        if (isPlayerControlled_) p->SetInputSubscribed(false);
    }
    // Effects are dropped, not paused: OnEnable does not bring them back.
    if (auto* p = effectsManager_.TryGet()) p->DiscardAll();
    if (auto* p = customizer_.TryGet()) p->StopRoutines();
}

void ActorPosessor::Start() {
    // Points at the shared list itself, so actors added later show up. The pointer is null until
    // this runs.
    actors = &ActorData::allActors;
}

}  // namespace VDR

namespace VDR {

VDR_COMPONENT(Actor, playerControlledOnStart);

VDR_COMPONENT(ActorPosessor);

}  // namespace VDR

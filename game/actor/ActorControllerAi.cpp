// The bot's life cycle, frame and think cadence, state choice and switching, and its orders.
#include "game/actor/ActorControllerAi.h"
#include "game/core/Session.h"

#include <algorithm>
#include <utility>

#include "game/actor/ActorData.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/EquipmentSet.h"
#include "game/actor/ai/StateAi.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/data/ClassesDataContainer.h"
#include "game/data/SceneData.h"
#include "game/scene/ScenePoint.h"
#include "platform/engine/Fields.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

using engine::Vector3;

namespace {
// A starting capacity for each of the bot's three path buffers, not a limit on how many corners a
// path may have.
constexpr size_t kReservedCorners = 32;
}  // namespace

void ActorControllerAi::Init(ComponentFinder& finder) {
    ActorController::Init(finder);
}

void ActorControllerAi::OnActorStart() {
    ActorController::OnActorStart();
    path = {};
    probePath = {};
    // Room for the usual path, so plans made while fighting fit in what the bot keeps.
    for (engine::NavMeshPath* p : {&path, &probePath, &scratchPath_}) p->corners.reserve(kReservedCorners);
    // The same for the enemies it weighs: its first look for a target in play allocates nothing.
    targetCandidates.reserve(2 * ActorData::allActors.size());
    // Every bot falls back on these two; without them it could choose no state at all.
    for (const auto& [state, field] :
         {std::pair{&stateAi_Attack, "stateAi_Attack"}, {&stateAi_Patrol, "stateAi_Patrol"}})
        if (!state->TryGet())
            engine::Debug::LogAlways(engine::LogType::Error, gameObject()->name() + ": ActorControllerAi." +
                                                                 field + " is not set; the bot stands still");
    // The states are initialised from the finder, so Init has to run before this. Without a finder
    // they stay uninitialised.
    ComponentFinder* finder = componentFinder.TryGet();
    if (!finder) return;
    for (Ref<StateAi>* s : {&stateAi_Patrol, &stateAi_Attack, &stateAi_Retreat, &stateAi_Follow,
                            &stateAi_Protect, &stateAi_Knocked, &stateAi_Revive})
        if (StateAi* state = s->TryGet()) state->Init(*finder);
}

// Takes the bot off the static list that OnControlChanged fills, so the list does not keep an
// entry for a disabled actor.
void ActorControllerAi::OnActorDisable() {
    std::erase(aiControllers, Ref<ActorControllerAi>(this));
}

// Runs when AI control is gained and when it is lost. Firing stops and a pending attack is dropped
// either way; the fighting profile is set up only on a gain, and only where the actor is
// simulated.
void ActorControllerAi::OnControlChanged(bool enabled) {
    ActorController::OnControlChanged(enabled);
    shootingIntentionAuto = false;
    shotAimSet = false;
    SetShooting(false);
    aiEnabled = enabled;
    // Erasing before adding keeps one entry per bot even when control is granted twice in a row.
    std::erase(aiControllers, Ref<ActorControllerAi>(this));
    if (enabled) aiControllers.emplace_back(this);
    pendingAttack.pending = false;
    // The working radii restart from the inspector values. AssignScenePoint overwrites them, so an
    // order has to come after this call to keep its own radii.
    protectRadiusRanged = protectMoveRadiusRanged;
    protectRadiusMelee = protectMoveRadiusMelee;
    if (!enabled || !IsSimulatedHere()) return;
    if (const ActorData* d = actorData.TryGet(); d && d->equipmentSet)
        if (const ClassData* c = ClassesDataContainer::GetClassData(d->equipmentSet->cl))
            actorAiType = c->ActorAiType();
    // Even types prefer arch 1 (melee), odd ones arch 2: type 2 gives 2 % 2 = 0, hence 1. Class
    // data may just have replaced the type, so its range is tested here, and a value outside 0 to
    // 3 leaves the earlier preference standing.
    if (actorAiType >= 0 && actorAiType <= 3) preferredWeaponArch = actorAiType % 2 == 0 ? 1 : 2;
    ApplyWeaponProfile();
    if (const SceneData* scene = Session::ActiveSceneData()) canJumpLinks = scene->aiCanJump;
}

void ActorControllerAi::OnKnockedChanged(bool knocked) {
    if (!IsSimulatedHere()) return;
    if (!knocked) {
        // No successor is chosen here; the next Tick finds no active state and calls ChooseState.
        EndActiveState();
        return;
    }
    if (StateAi* k = stateAi_Knocked.TryGet(); k && k->CanActivate()) SwitchState(k);
}

void ActorControllerAi::OnDamaged(const Vector3& /*push*/) {
    if (!IsSimulatedHere()) return;
    if (StateAi* s = ActiveState(); s && s->EndsOnDamage()) EndActiveState();
}

bool ActorControllerAi::IsReadyToRevive() {
    const ActorData* data = actorData.TryGet();
    const ActorStatsManager* stats = data ? data->statsManager.TryGet() : nullptr;
    // Ready once more than 3 s have passed since the last damage: hit at 10.0, the bot is not
    // ready at 12.5 but is at 13.5. An actor without stats counts as ready.
    return !stats || engine::Time::time() - stats->GetLastDamageTime() > 3.0f;
}

void ActorControllerAi::RequestRevive() {
    StateAi* revive = stateAi_Revive.TryGet();
    if (!revive) return;
    StateAi* active = ActiveState();
    // A revive request never breaks into a state that refuses interruption; the request is
    // dropped, not queued.
    if (active && !active->CanBeInterrupted()) return;
    if (revive->CanActivate()) SwitchState(revive);
}

// ---- states ----

void ActorControllerAi::SwitchState(StateAi* next) {
    // Asking for the state already running does not restart it, and a null state leaves the
    // current one in place.
    if (!next || next == ActiveState()) return;
    if (StateAi* old = ActiveState()) old->OnExit();
    // Set before OnEnter, so a state that switches again while entering is left properly and its
    // choice is not overwritten.
    activeState = next;
    next->OnEnter();
}

void ActorControllerAi::EndActiveState() {
    if (StateAi* old = ActiveState()) old->OnExit();
    activeState.Reset();
}

bool ActorControllerAi::ActiveStateResting() const {
    const StateAi* s = ActiveState();
    return s && s->resting;
}

// Scene point orders come first, then the bot's role, then the fallback on attack or patrol.
// Protect is tried before follow in both of the first two.
void ActorControllerAi::ChooseState() {
    auto protectOrFollow = [this]() {
        if (StateAi* p = stateAi_Protect.TryGet(); p && p->CanActivate()) {
            SwitchState(p);
            return true;
        }
        if (StateAi* f = stateAi_Follow.TryGet(); f && f->CanActivate()) {
            SwitchState(f);
            return true;
        }
        return false;
    };
    // An enemy within half the sight range, 15 at the default of 30, outweighs the scene point.
    if (scenePointMode != 0 && !IsTargetInReach(sightRange / 2) && protectOrFollow()) return;
    if ((botRole == 2 || botRole == 3) && protectOrFollow()) return;
    SwitchState(targetTransform.TryGet() ? stateAi_Attack.TryGet()
                                         : stateAi_Patrol.TryGet());  // none: nothing
}

void ActorControllerAi::TryRetreat() {
    if (IsKnocked()) return;
    StateAi* retreat = stateAi_Retreat.TryGet();
    if (!retreat) return;
    // Only about one think in four gets past this draw, so a bot that could retreat does not do so
    // at once or predictably.
    if (engine::Random::Range(0, 100) > 25) return;
    if (retreat->CanActivate()) SwitchState(retreat);
}

// ---- frame ----

void ActorControllerAi::Tick() {
    ActorController::Tick();
    // Copies stop here: the base has done its part, and everything below decides for the actor.
    if (!IsSimulatedHere()) return;
    const float dt = FrameTime();
    // Comes before the state's tick, so a state ended since the last frame is replaced without
    // losing a frame.
    if (!ActiveState()) ChooseState();
    if (StateAi* s = ActiveState()) s->Tick();
    TrackTargetMotion();
    FollowPath();
    UpdateAim();
    thinkTimer += dt;
    slowThinkTimer += dt;
    // At most one think per frame, and the overshoot is dropped. With baseThinkInterval 0.5 and a
    // coefficient of 2, a think comes after just over 1 s. A retreat begun here gets its first
    // Think in the same frame, and FindTarget runs last, so Think works with the target found
    // earlier.
    if (thinkTimer > thinkInterval) {
        TryRetreat();
        if (StateAi* s = ActiveState()) s->Think();
        FindTarget();
        thinkTimer = 0;
    }
    if (slowThinkTimer > slowThinkInterval) {
        // Cleared before SlowThink, which may lead to it being set again. If it is, the timer
        // stays above the interval and the slow think repeats next frame instead of 5 s later.
        abilityTurnWaiting = false;
        if (StateAi* s = ActiveState()) s->SlowThink();
        if (!abilityTurnWaiting) slowThinkTimer = 0;
    }
    bool sprinting = canSprint && controlSprintIntention && !shootingIntentionAuto && !AbilityInProgress();
    if (pendingAttack.pending && engine::Time::time() > pendingAttack.dueTime) {
        ReactToPendingAttack();
        pendingAttack.pending = false;
    }
    // From here on, evasion overrides the movement direction left by the steps above. The roll
    // comes after the side step, so it wins when both are active, and it holds for one frame.
    if (evadeMoving) {
        evadeMoveTimeLeft -= dt;
        if (evadeMoveTimeLeft < 0)
            evadeMoving = false;
        else
            moveDirection = evadeMoveDirection;
    }
    if (rollPending) {
        rollPending = false;
        moveDirection = rollDirection;
    }
    if (parrying) {
        parryTimeLeft -= dt;
        if (parryTimeLeft < 0) parrying = false;
    }
    if (navLinkJumpPending) {
        navLinkJumpDelay -= dt;
        if (navLinkJumpDelay < 0) {
            navLinkJumpPending = false;
            Jump();
        }
    }
    // Rewritten every frame, so the block lasts exactly as long as the parry timer.
    blockingIntentionAuto = parrying;
    // Tested after evasion has settled the final direction: a bot moving more than 30 degrees off
    // its facing, as in a side step, does not sprint.
    if (sprinting) {
        const engine::Transform* own = ownTransform.TryGet();
        if (own && Vector3::Angle(moveDirection, own->forward()) > 30) sprinting = false;
    }
    SetShooting(shootingIntentionAuto);
    SetBlocking(blockingIntentionAuto);
    if (ActorAnimationManager* anim = animationManager.TryGet())
        anim->SetMoveInput(sprinting, moveDirection, lookAngles.y, lookAngles.x);
    WriteNetworkState();
}

// ---- orders ----

void ActorControllerAi::AssignScenePoint(ScenePoint* point, int mode) {
    assignedScenePoint = point;
    scenePointMode = mode;
    // Mode 1 holds the bot within 3 whatever its weapon; other modes allow 5 for melee and 10 for
    // ranged.
    protectRadiusMelee = mode == 1 ? 3.0f : 5.0f;
    protectRadiusRanged = mode == 1 ? 3.0f : 10.0f;
    // Ending the state makes the next Tick choose again with the new order in force.
    EndActiveState();
}

void ActorControllerAi::SetBotRole(int role) {
    // Roles 2 and 3 make ChooseState try protect and follow. The running state is not ended, so
    // the new role counts from the next choice.
    botRole = role;
    if (ActorData* d = actorData.TryGet()) d->SetActorRole(static_cast<AiDuty>(role));
}

// ---- helpers ----

int ActorControllerAi::OwnTeam() const {
    const ActorData* d = actorData.TryGet();
    return d ? d->teamId : 0;
}

float ActorControllerAi::OwnRadius() const {
    const ActorData* d = actorData.TryGet();
    return d ? d->colliderRadius : 0.0f;
}

}  // namespace VDR

namespace VDR {

// The working radii protectRadiusRanged and protectRadiusMelee are not listed: they are copied
// from the two listed here when control changes.
VDR_DERIVED_COMPONENT(ActorControllerAi, ActorController, actorAiType, protectMoveRadiusRanged,
                      protectMoveRadiusMelee, stateAi_Patrol, stateAi_Attack, stateAi_Follow, stateAi_Protect,
                      stateAi_Retreat, stateAi_Knocked, stateAi_Revive, evadeChanceTotal, evadeRollChance,
                      evadeParryChance, evadeMoveChance, accuracyOffsets);
VDR_FIELD_RANGE(ActorControllerAi, protectMoveRadiusRanged, 0, 1000);
VDR_FIELD_RANGE(ActorControllerAi, protectMoveRadiusMelee, 0, 1000);
// Every bot falls back on these two; a template without them is refused when it loads.
VDR_REQUIRED_REFS(ActorControllerAi, stateAi_Attack, stateAi_Patrol);
VDR_FIELD_RANGE(ActorControllerAi, actorAiType, 0, 3);
// The chances are fractions, not percentages: the total defaults to 0.5, and roll, parry and side
// step to 0.33 each.
VDR_FIELD_RANGE(ActorControllerAi, evadeChanceTotal, 0, 1);
VDR_FIELD_RANGE(ActorControllerAi, evadeRollChance, 0, 1);
VDR_FIELD_RANGE(ActorControllerAi, evadeParryChance, 0, 1);
VDR_FIELD_RANGE(ActorControllerAi, evadeMoveChance, 0, 1);

}  // namespace VDR

#pragma once
// Minimal form, to be completed by the animation subsystem: a character's animation manager as
// the actor core and its movement use it. It has no animator yet: it drives the movement with the
// move input each physics step, keeps the block and crawl states, and counts hit reactions.
#include "game/actor/ActorData.h"
#include "game/actor/ActorMovement.h"
#include "game/core/ComponentFinder.h"
#include "game/network/ActorNetworkAgent.h"
#include "platform/engine/Fields.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

class ActorAnimationManager : public engine::Component {
public:
    enum class Mode { None, Block, FullBody, Masked };

    Mode mode = Mode::None;
    bool crawling = false;
    bool grounded = true;
    int hitReactions = 0;
    int blockedHitReactions = 0;
    int rootMotionEnds = 0;

    void Init(ComponentFinder& finder) {
        actorData_ = finder.actorData;
        movement_ = finder.movement;
        networkAgent_ = finder.networkAgent;
    }
    void OnActorStart() {}

    // World move direction (its length scales the speed) and the sprint wish, once per control tick.
    void SetMoveInput(bool sprintWish, const engine::Vector3& move, float /*yaw*/, float /*pitch*/) {
        sprintWish_ = sprintWish;
        move_ = move;
    }

    // After the movement's own physics step.
    void PhysicsStep() {
        ActorMovement* movement = movement_.TryGet();
        ActorData* data = actorData_.TryGet();
        if (!movement || !data) return;
        if (data->isMine) {
            float speed = data->GetSpeedMax();
            if (sprintWish_ && data->TrySpendMoveStamina(SpecialMove::Sprint))
                speed *= data->GetSprintSpeedCoeff();
            movement->Move(move_ * speed, crawling);
            grounded = movement->grounded;
            if (ActorNetworkAgent* agent = networkAgent_.TryGet()) agent->grounded = grounded;
        } else {
            if (ActorNetworkAgent* agent = networkAgent_.TryGet()) grounded = agent->grounded;
            movement->AlignModelToGround(grounded && crawling);
        }
    }

    void SetBlocking(bool wanted) {
        const bool canBlockNow = mode == Mode::None || mode == Mode::Block;
        const bool blocking = wanted && canBlockNow && !crawling;
        if (blocking == (mode == Mode::Block)) return;
        mode = blocking ? Mode::Block : Mode::None;
        if (ActorData* data = actorData_.TryGet()) data->ApplyBlockMoveSpeed(blocking);
    }
    bool IsBlocking() const { return mode == Mode::Block; }
    bool IsActionFree() const {
        const ActorData* data = actorData_.TryGet();
        return (data && !data->isMine) || mode == Mode::None || mode == Mode::Block;
    }
    void PlayHitReaction(bool blocked) { ++(blocked ? blockedHitReactions : hitReactions); }
    void SetCrawling(bool on) {
        if (on == crawling) return;
        crawling = on;
        if (on && mode == Mode::Block) SetBlocking(false);
    }
    void OnRootMotionAnimationEnd() {
        ++rootMotionEnds;
        if (mode == Mode::FullBody) mode = Mode::None;
    }

private:
    engine::Ref<ActorData> actorData_;
    engine::Ref<ActorMovement> movement_;
    engine::Ref<ActorNetworkAgent> networkAgent_;
    engine::Vector3 move_;
    bool sprintWish_ = false;
};
VDR_COMPONENT(ActorAnimationManager);

}  // namespace VDR

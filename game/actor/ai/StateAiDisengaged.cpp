/*
 * Init() replaces the transform set by BindTo() with the one in the bot's data when there is one,
 * and entry clears the target before Think() gives orders.
 */
#include "game/actor/ai/StateAiDisengaged.h"

#include "game/actor/ActorController.h"

namespace VDR {

void StateAiDisengaged::Init(ComponentFinder& finder) {
    BindTo(finder);
    ownData = OwnData();
    if (ActorData* d = ownData.TryGet())
        if (engine::Transform* t = d->actorTransform.TryGet()) ownTransform = t;
}

void StateAiDisengaged::OnEnter() {
    ActorControllerAi* ai = Ai();
    if (!ai) return;
    ai->SetThinkCoeff(thinkCooldownTimeCoeff);
    ai->ClearTarget();
    ai->UpdateShootingIntention();
    Think();
}

}  // namespace VDR

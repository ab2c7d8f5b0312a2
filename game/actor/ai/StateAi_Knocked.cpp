#include "game/actor/ai/StateAi_Knocked.h"

#include "game/actor/Actor.h"
#include "game/actor/ActorController.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "platform/engine/Fields.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

bool StateAi_Knocked::CanActivate() {
    const ActorData* d = ownData.TryGet();
    return d && d->IsKnocked();
}

void StateAi_Knocked::Tick() {
    const ActorData* d = ownData.TryGet();
    if (d && !d->IsKnocked())
        if (ActorControllerAi* ai = Ai()) ai->EndActiveState();
}

void StateAi_Knocked::Think() {
    ActorControllerAi* ai = Ai();
    if (!ai) return;
    reviver = FindReviver();
    if (ActorData* r = reviver.TryGet())
        if (Actor* a = r->actor.TryGet())
            if (ActorController* c = a->GetCurrentController()) c->RequestRevive();
    ComputeDestination(destination, alternativeDestination);
    ai->PlanPath(destination, alternativeDestination, true);
}

ActorData* StateAi_Knocked::FindReviver() {
    const ActorData* own = ownData.TryGet();
    if (!own) return nullptr;
    auto& buffer = GameUtils::colliderBuffer;
    const Vector3 ownPos = OwnPosition();
    const int n = engine::Physics::OverlapSphereNonAlloc(ownPos, reviverSearchRadius, buffer,
                                                         GameConstants::ACTORS_LAYERS);
    if (n < 2) return nullptr;
    float best = 1000;
    bestCandidate.Reset();
    for (int i = 0; i < n; ++i) {
        candidateCollider = buffer[static_cast<size_t>(i)];
        ActorData* c = ActorData::FindByCollider(candidateCollider.TryGet());
        candidate = c;
        if (!c || !c->isStarted() || c->actor.TryGet() == nullptr || c->actor->isDead()) continue;
        if (!c->CanReviveNow() || c->teamId != own->teamId || c->actorId == own->actorId || c->IsKnocked())
            continue;
        const engine::Transform* t = ActorController::RootOf(*c);
        if (!t) continue;
        const float d = Vector3::Distance(ownPos, t->position());
        if (d < best) {
            best = d;
            bestCandidate = c;
        }
    }
    return bestCandidate.TryGet();
}

void StateAi_Knocked::ComputeDestination(Vector3& destinationOut, Vector3& alternativeOut) {
    const Vector3 own = OwnPosition();
    const ActorData* self = ownData.TryGet();
    if (const ActorData* r = reviver.TryGet(); r && ActorController::RootOf(*r)) {
        const Vector3 p = ActorController::RootOf(*r)->position();
        const float gap = (self ? self->colliderRadius : 0.0f) + 1.5f + r->colliderRadius;
        destinationOut = alternativeOut = Vector3::Distance(own, p) < gap ? own : p;
        return;
    }
    const ActorControllerAi* ai = Ai();
    crawlOffset = own - (ai ? ai->enemyCentroid : own);
    crawlOffset.y = 0;
    weaveAngle = engine::Random::Range(-15.0f, 15.0f);
    crawlOffset = RotateYaw(crawlOffset, weaveAngle).normalized() * ((ai ? ai->sightRange : 30.0f) * 0.25f);
    destinationOut = alternativeOut = own + crawlOffset;
}

}  // namespace VDR

namespace VDR {

VDR_DERIVED_COMPONENT(StateAi_Knocked, StateAi, thinkCooldownTimeCoeff);

}  // namespace VDR

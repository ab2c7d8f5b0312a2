/*
 * Looks for an ally to revive the bot at each think and moves according to the result. Think()
 * must store `reviver` before ComputeDestination(), which heads for that ally or, without one,
 * away from the enemy centroid. Tick() watches the knocked flag each frame, so the state ends
 * without waiting for a think.
 */
#include "game/actor/ai/StateAi_Knocked.h"

#include "game/actor/Actor.h"
#include "game/actor/ActorController.h"
#include "platform/engine/Fields.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/physics/Collider.h"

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
    // The limit of 1000 lies far beyond the search sphere, so the sphere alone bounds the search.
    // The two candidate fields are overwritten for each actor tested and end up holding the last
    // one, accepted or not.
    bestCandidate = NearestAround(reviverSearchRadius, 1000, [&](ActorData& c, engine::Collider* collider) {
        candidateCollider = collider;
        candidate = &c;
        if (!c.isStarted() || c.actor.TryGet() == nullptr || c.actor->isDead()) return false;
        return c.CanReviveNow() && c.teamId == own->teamId && c.actorId != own->actorId && !c.IsKnocked();
    });
    return bestCandidate.TryGet();
}

void StateAi_Knocked::ComputeDestination(Vector3& destinationOut, Vector3& alternativeOut) {
    const Vector3 own = OwnPosition();
    const ActorData* self = ownData.TryGet();
    if (const ActorData* r = reviver.TryGet(); r && ActorController::RootOf(*r)) {
        const Vector3 p = ActorController::RootOf(*r)->position();
        // Both radii count, so the gap is between bodies: with radii of 0.5 each the bot stays put
        // when the centres are less than 2.5 m apart.
        const float gap = (self ? self->colliderRadius : 0.0f) + 1.5f + r->colliderRadius;
        destinationOut = alternativeOut = Vector3::Distance(own, p) < gap ? own : p;
        return;
    }
    const ActorControllerAi* ai = Ai();
    // Points from the enemies to the bot and is flattened, so a height difference does not shorten
    // the crawl. With a sight range of 30 the step is 7.5 m, turned by up to 15 degrees either
    // way.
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

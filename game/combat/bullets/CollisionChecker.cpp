#include "game/combat/bullets/CollisionChecker.h"

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "platform/engine/Fields.h"

namespace VDR {

void CollisionChecker::Initialize(ComponentFinder& finder) {
    actorData = finder.actorData;
}

void CollisionChecker::Awake() {
    // The actor's wiring does not call Initialize: take the actor above when the template did
    // not name it, so the first contact finds it.
    if (!actorData) actorData = GetComponentInParent<ActorData>(true);
}

void CollisionChecker::SetContact(bool on) {
    if (ActorData* a = actorData.TryGet()) a->inContact = on;
    isInContact = on;
}

void CollisionChecker::OnTriggerEnter(engine::Collider* /*other*/) {
    SetContact(true);
}

void CollisionChecker::OnTriggerExit(engine::Collider* /*other*/) {
    SetContact(false);
}

VDR_COMPONENT(CollisionChecker, actorData);

}  // namespace VDR

/*
 * Holds what the body-leaving forms share: the references taken at wake-up and a record of the
 * death requests. Initialize must run before SpawnDeadBody, since the forms read the registry and
 * the movement body stored here.
 */
#include "game/match/DeadBodySpawner.h"

#include "game/actor/ComponentFinder.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

void DeadBodySpawner::Initialize(ComponentFinder& finder) {
    componentFinder = &finder;
    actorAnimator = finder.animator;
    actorRigidbody = finder.rigidBody;
    // Gaps are gathered into one log line and never thrown, so the character still wakes.
    std::vector<std::string> missing;
    ListMissing(missing);
    if (missing.empty()) return;
    std::string list;
    for (const std::string& m : missing) list += (list.empty() ? "" : ", ") + m;
    engine::Debug::LogAlways(engine::LogType::Error, "dead body spawner of '" + gameObject()->name() +
                                                         "' lacks " + list + ": its bodies will fail");
}

void DeadBodySpawner::SpawnDeadBody(const engine::Vector3& force) {
    // Counted before a form decides anything, so refused requests are included.
    ++bodiesSpawned;
    lastImpulse = force;
}

void DeadBodySpawner::ListMissing(std::vector<std::string>& /*missing*/) const {}

VDR_DERIVED_COMPONENT(DeadBodySpawner, DeadBodyLink);

}  // namespace VDR

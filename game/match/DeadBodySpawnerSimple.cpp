/*
 * Places a ready-made pooled body where the character's model stands and pushes it off. The first
 * accepted request closes spawnAllowed; the body then gets a lifetime if it has none, and its
 * DeadBody component, if present, takes the velocity and the hit. Neither looks nor pose are
 * copied from the character.
 */
#include "game/match/DeadBodySpawnerSimple.h"

#include <stdexcept>

#include "game/actor/ComponentFinder.h"
#include "game/core/ObjectPool.h"
#include "game/match/DeadBody.h"
#include "game/scene/ObjectLifeTimer.h"
#include "game/scene/VisualEffectBase.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Rigidbody.h"

namespace VDR {

void DeadBodySpawnerSimple::ListMissing(std::vector<std::string>& missing) const {
    if (!deadBodyTemplate) missing.push_back("deadBodyTemplate");
    if (!actorRigidbody) missing.push_back("rigidBody");
    if (const ComponentFinder* f = componentFinder.TryGet(); f && !f->modelTransform)
        missing.push_back("modelTransform");
}

void DeadBodySpawnerSimple::SpawnDeadBody(const engine::Vector3& force) {
    DeadBodySpawner::SpawnDeadBody(force);
    if (!spawnAllowed) return;
    // Closed before the checks that throw, so a failed attempt is not repeated.
    spawnAllowed = false;
    if (!deadBodyTemplate) throw std::runtime_error("simple dead body spawner: no deadBodyTemplate");
    // The model's pose is used, which may differ from the spawner's own transform.
    const engine::Transform& model = *componentFinder->modelTransform;
    // Pooled, so the body that goes back after its lifetime serves the next death.
    ObjectPool::CreatePool(PoolTemplate(deadBodyTemplate), 0);
    engine::GameObject* body =
        ObjectPool::Spawn(PoolTemplate(deadBodyTemplate), model.position(), model.rotation());
    if (!body)
        throw std::runtime_error("simple dead body spawner: '" + deadBodyTemplate->name() +
                                 "' did not build");
    // A template's own timer wins. On reuse the component added here is found again, so a second
    // one is not stacked on the body.
    if (!body->GetComponent<VisualEffectBase>() && !body->GetComponent<ObjectLifeTimer>()) {
        VisualEffectBase* life = body->AddComponent<VisualEffectBase>();
        life->playDuration = kBodyLifeTime;
        life->releaseMode = VfxReleaseMode::Recycle;
    }
    DeadBody* deadBody = body->GetComponent<DeadBody>();
    // A body without the component is allowed: it stays where it was placed and still gets its
    // lifetime.
    if (!deadBody) return;
    deadBody->AddForces(actorRigidbody->velocity(), force);
}

VDR_DERIVED_COMPONENT(DeadBodySpawnerSimple, DeadBodySpawner, deadBodyTemplate);

}  // namespace VDR

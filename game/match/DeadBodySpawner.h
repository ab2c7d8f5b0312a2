#pragma once
// The part of a character that leaves a body when it dies. The death routine asks the main
// spawner (or the self-kill one, for a kill of its own) once per death, on every client; the body
// is a local object. The base leaves nothing; the forms clone a corpse template, cut the model
// loose, or place a ready-made body. Everything the body needs is taken during the request: the
// character object goes moments later.
#include <string>
#include <vector>

#include "game/actor/DeadBodyLink.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

namespace VDR {

class ComponentFinder;

class DeadBodySpawner : public DeadBodyLink {
public:
    bool spawnAllowed = true;
    engine::Ref<engine::Animator> actorAnimator;
    engine::Ref<engine::Rigidbody> actorRigidbody;
    engine::Ref<ComponentFinder> componentFinder;

    int bodiesSpawned = 0;  // requests seen
    engine::Vector3 lastImpulse;

    // Once when the character wakes: keeps the registry and its animator and movement body, and
    // logs every reference the form will need but lacks.
    void Initialize(ComponentFinder& finder) override;
    // The knock-back of the last hit (zero without one). The forms call the base first.
    void SpawnDeadBody(const engine::Vector3& force) override;

protected:
    // What the form needs and lacks, one name each; none for the base.
    virtual void ListMissing(std::vector<std::string>& missing) const;
};

}  // namespace VDR

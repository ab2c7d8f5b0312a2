#pragma once
// Minimal form, to be completed by the spawning and dead-bodies subsystem: the spawner that puts
// a body in place of a dying character. No body is made yet; the spawn is only recorded.
#include "platform/engine/Component.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

class ComponentFinder;

class DeadBodySpawner : public engine::Component {
public:
    int bodiesSpawned = 0;
    engine::Vector3 lastImpulse;

    void Initialize(ComponentFinder& /*finder*/) {}
    virtual void SpawnDeadBody(const engine::Vector3& impulse) {
        ++bodiesSpawned;
        lastImpulse = impulse;
    }
};

}  // namespace VDR

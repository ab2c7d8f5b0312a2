#pragma once
// Minimal form, to be completed by the networking subsystem: the transform synchroniser of a
// character, whose hooks the character's root calls (offline it has nothing to stream).
#include "platform/engine/Component.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

class ComponentFinder;

class NetworkTransformSync : public engine::Component {
public:
    // The simulating client's world movement direction, as the copies replay it.
    engine::Vector3 movementDirection;

    void OnActorWake(ComponentFinder& /*finder*/) {}
    void OnActorTick() {}
    void OnActorFixedTick() {}
};

}  // namespace VDR

#pragma once
// The part of a character that leaves a body when it dies, as the death routine asks it: set up
// when the character wakes, then once per death with the knock-back of the last hit. The match
// layer implements it (DeadBodySpawner and its forms).
#include "platform/engine/Component.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

class ComponentFinder;

class DeadBodyLink : public engine::Component {
public:
    virtual void Initialize(ComponentFinder& finder) = 0;
    virtual void SpawnDeadBody(const engine::Vector3& force) = 0;
};

}  // namespace VDR

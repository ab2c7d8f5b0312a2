#pragma once
// Marks on an actor whether one of its trigger volumes touches something; the AI reads the mark.
// Plain flags, not counters: with two overlapping contacts the first exit clears them.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace VDR {

class ActorData;
class ComponentFinder;

class CollisionChecker : public engine::Behaviour {
public:
    engine::Ref<ActorData> actorData;  // set on the template, or by Initialize
    bool isInContact = false;

    void Initialize(ComponentFinder& finder);

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    void SetContact(bool on);
};

}  // namespace VDR

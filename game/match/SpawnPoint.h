#pragma once
// A place where characters (and chests) appear: its object's position and rotation. The
// navigation agent the editor puts on it is only there for placing it and goes off at start.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class NavMeshAgent;
}

namespace VDR {

class SpawnPoint : public engine::Behaviour {
public:
    engine::Ref<engine::NavMeshAgent> navMeshAgent;

    void Start() override;
};

}  // namespace VDR

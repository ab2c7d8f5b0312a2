#pragma once
// The navigation agent of an object. The game only switches it on and off; when switched on it
// tells whether its object stands on the mesh.
#include "platform/engine/Component.h"

namespace engine {

class NavMeshAgent : public Behaviour {
public:
    float radius = 0.5f;
    float height = 2.f;
    float baseOffset = 0;

    bool isOnNavMesh() const { return onNavMesh_; }
    void OnEnable() override;
    void OnDisable() override { onNavMesh_ = false; }

private:
    bool onNavMesh_ = false;
};

}  // namespace engine

#pragma once
// An off-mesh link declared in a scene; its points are local to the object. Taken by the mesh
// build (changes after the build take effect at the next one).
#include "platform/engine/Component.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

class NavMeshLink : public Behaviour {
public:
    Vector3 startPoint;
    Vector3 endPoint{0, 0, 2.5f};
    bool bidirectional = true;
    int area = 2;
};

}  // namespace engine

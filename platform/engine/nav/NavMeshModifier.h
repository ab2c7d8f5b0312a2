#pragma once
// Marks static geometry for the mesh build: the area its surfaces give (also for its children),
// or that it is left out.
#include "platform/engine/Component.h"

namespace engine {

class NavMeshModifier : public Component {
public:
    int area = 0;
    bool ignoreFromBuild = false;
};

}  // namespace engine

#pragma once
// The spring-bone chain of a cape. `on` is its own setting; the visibility checker switches the
// component's enabled state. The motion itself is the engine's spring bone.
#include "platform/engine/anim/SpringBone.h"

namespace VDR {

class BoneChainPhysics : public engine::SpringBone {
public:
    bool on = true;
};

}  // namespace VDR

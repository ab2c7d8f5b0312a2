#pragma once
// Minimal form, to be completed with the scene dressing: the spring-bone chain of a cape. `on` is
// its own setting; the visibility checker switches the component's enabled state.
#include "platform/engine/Component.h"

namespace VDR {

class BoneChainPhysics : public engine::Behaviour {
public:
    bool on = true;
};

}  // namespace VDR

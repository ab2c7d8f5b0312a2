#pragma once
// Marks a trigger volume of the scene as ground of another surface.
#include "game/core/GameEnums.h"
#include "platform/engine/Component.h"

namespace VDR {

class FootStepSurfaceZone : public engine::Component {
public:
    SurfaceType surface{};
};

}  // namespace VDR

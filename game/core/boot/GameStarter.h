#pragma once
// The first scene's starter: brings up the managers that live for the whole run and loads the
// menu through the scene loader.
#include "platform/engine/Component.h"

namespace VDR {

class GameStarter : public engine::Behaviour {
public:
    void Start() override;
};

}  // namespace VDR

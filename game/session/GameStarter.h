#pragma once
// The first scene's starter: brings up the managers that live for the whole run and loads the
// menu through the scene loader.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"

namespace VDR {

class GameStarter : public engine::Behaviour {
public:
    void Start() override;

private:
    // Waits for the menu load; a load that ends without the menu fails the start-up.
    engine::Coroutine WatchMenuLoad(std::string menu);
};

}  // namespace VDR

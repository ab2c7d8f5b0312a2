#pragma once
// The resource object "LocalizationManager": the manager with every record of the game and the
// references holder with its fixed texts, built from the loaded localization content.
#include "platform/engine/GameObject.h"

namespace VDR {

class LocalizationResource {
public:
    // A new woken object named "LocalizationManager", kept across scene loads. Throws
    // ContentError when the localization content is broken.
    static engine::GameObject* Instantiate();
};

}  // namespace VDR

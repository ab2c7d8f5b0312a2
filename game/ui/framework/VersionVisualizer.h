#pragma once
// Writes the application's version into a label ("v.1.4") when it first starts.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

class VersionVisualizer : public engine::Behaviour {
public:
    engine::Ref<engine::Text> versionText;
    void Start() override;
};

}  // namespace VDR

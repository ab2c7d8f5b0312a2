#pragma once
// Watches the character's trigger contacts: entering a surface zone switches the footsteps to the
// zone's surface, leaving any trigger returns them to the scene's.
#include "game/core/GameEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace VDR {

class ComponentFinder;
class FootStepsManager;
class FootStepSurfaceZone;

class AudioZoneDetector : public engine::Behaviour {
public:
    engine::Ref<FootStepsManager> footStepsManager;
    SurfaceType sceneSurface{};
    engine::Ref<FootStepSurfaceZone> lastZone;

    void Init(ComponentFinder& finder);
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace VDR

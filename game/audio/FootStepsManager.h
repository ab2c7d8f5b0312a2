#pragma once
// Minimal form, to be completed by the footsteps and sound subsystem: the character's footsteps
// as its movement reports a landing.
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"

namespace VDR {

class ComponentFinder;

class FootStepsManager : public engine::Component {
public:
    int landings = 0;

    void Init(ComponentFinder& /*finder*/) {}
    void LandingEvent() { ++landings; }
};
VDR_COMPONENT(FootStepsManager);

class RoarManager : public engine::Component {
public:
    void Init(ComponentFinder& /*finder*/) {}
};
VDR_COMPONENT(RoarManager);

class AudioZoneDetector : public engine::Component {
public:
    void Init(ComponentFinder& /*finder*/) {}
};
VDR_COMPONENT(AudioZoneDetector);

}  // namespace VDR

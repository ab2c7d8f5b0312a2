#pragma once
// Minimal form, to be completed by the animation subsystem: the character's aim and hand IK as
// the actor core switches it off at death.
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"

namespace VDR {

class ComponentFinder;

class IKTargeting : public engine::Behaviour {
public:
    bool disabled = false;  // set at death: the IK pass stops

    void Initialize(ComponentFinder& /*finder*/) {}
};
VDR_COMPONENT(IKTargeting);

}  // namespace VDR

#pragma once
// Minimal form, to be completed by the customization subsystem: a character's appearance as the
// actor core sets it up, colours it by team and highlights it.
#include "platform/engine/Component.h"

namespace VDR {

class ComponentFinder;

class ActorCustomizer : public engine::Component {
public:
    int teamId = 0;
    bool highlighted = false;

    virtual void Initialize(ComponentFinder& /*finder*/) {}
    virtual void OnActorStart() {}
    virtual void StopRoutines() {}
    virtual void SetTeam(int team) { teamId = team; }
    void SetHighlight(bool on) { highlighted = on; }
};

}  // namespace VDR

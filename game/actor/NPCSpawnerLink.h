#pragma once
// A non-player character's minion summoner as the actor drives it: set up when the owner wakes,
// ticked every frame while it runs. The match layer implements it (NPCSpawner).
#include "platform/engine/Component.h"

namespace VDR {

class ComponentFinder;

class NPCSpawnerLink : public engine::Behaviour {
public:
    virtual void Initialize(ComponentFinder& ownerFinder) = 0;
    virtual void Tick() = 0;
};

}  // namespace VDR

#pragma once
// Minimal form, to be completed by the spawning subsystem: a spawner carried by a character (a
// summoner), as the character's root ticks it.
#include "platform/engine/Component.h"

namespace VDR {

class ComponentFinder;

class NPCSpawner : public engine::Component {
public:
    void Initialize(ComponentFinder& /*finder*/) {}
    void Tick() {}
};

}  // namespace VDR

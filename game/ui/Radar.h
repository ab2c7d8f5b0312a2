#pragma once
// Minimal form, to be completed by the HUD subsystem: the radar's list of actors as the actor
// core adds, recolours and removes them.
#include <set>

#include "game/actor/ActorData.h"
#include "game/core/Singleton.h"

namespace VDR {

class Radar : public engine::Behaviour {
public:
    std::set<int> actorIds;
    int recolours = 0;

    static Radar* Instance() { return FindSingleton(KeptInstance<Radar>()); }
    static void AddActor(const ActorData& actor) {
        if (Radar* r = Instance()) r->actorIds.insert(actor.actorId);
    }
    static void UpdateActorColor(const ActorData& actor) {
        if (Radar* r = Instance())
            if (r->actorIds.contains(actor.actorId)) ++r->recolours;
    }
    // Every arrow recoloured for its actor (after a change of the local team).
    static void Refresh() {
        if (Radar* r = Instance()) r->recolours += static_cast<int>(r->actorIds.size());
    }
    static void RemoveActor(const ActorData& actor) {
        if (Radar* r = Instance()) r->actorIds.erase(actor.actorId);
    }
};

}  // namespace VDR

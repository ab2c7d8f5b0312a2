#pragma once
// Minimal form, to be completed by the loot subsystem: a dying character's loot as the actor core
// asks for it. Nothing drops yet; the requests are recorded.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace VDR {

class ActorData;
class ComponentFinder;

class LootSpawner : public engine::Component {
public:
    int drops = 0;
    float lastShare = 0;
    int lastLevel = 0;
    int killerLootGiven = 0;

    void Initialize(ComponentFinder& /*finder*/) {}
    // Pick-ups at the spawn point, each chance scaled by the share.
    void SpawnLoot(float share, int level) {
        ++drops;
        lastShare = share;
        lastLevel = level;
    }
    // Charges and ammunition straight to a killer this client runs, without pick-ups.
    void GiveLootToKiller(ActorData& /*killer*/) { ++killerLootGiven; }
};

}  // namespace VDR

#pragma once
// The match as the simulation reaches it: the director's game-over, the player spawner's local
// character, the running score counters and the spawn points. match/ answers through these hooks,
// set as its code loads.
#include <vector>

#include "game/core/Hook.h"

namespace engine {
class Component;
class Transform;
}  // namespace engine

namespace VDR {

class MatchView {
public:
    // Director.IsGameOver.
    VDR_HOOK(MatchView, IsGameOver, bool());
    // This game has declared the game over or run its call: a death from now on counts nowhere.
    VDR_HOOK(MatchView, WhistleGoneHere, bool());
    // PlayerSpawner.LocalPlayer: the local player's character (its ActorData), else none.
    VDR_HOOK(MatchView, LocalPlayer, engine::Component*());
    // ScoreCounter.activeCount.
    VDR_HOOK(MatchView, ActiveScoreCounters, int());
    // The transforms of the spawn points manager's spawn points, in its order, the missing ones left
    // out; valid until the next call (a bot's think reads it without allocating).
    VDR_HOOK(MatchView, SpawnPointTransforms, const std::vector<engine::Transform*>&());
};

}  // namespace VDR

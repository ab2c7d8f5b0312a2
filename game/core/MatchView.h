#pragma once
// The match as the simulation reaches it: the director's game-over, the player spawner's local
// character, the running score counters and the spawn points. match/ answers through these hooks,
// set as its code loads; without them the match is not over, has no local character, no counter and
// no spawn point.
#include <vector>

namespace engine {
class Component;
class Transform;
}  // namespace engine

namespace VDR {

struct MatchViewHooks {
    bool (*isGameOver)() = nullptr;
    bool (*whistleGoneHere)() = nullptr;
    engine::Component* (*localPlayer)() = nullptr;
    int (*activeScoreCounters)() = nullptr;
    const std::vector<engine::Transform*>& (*spawnPointTransforms)() = nullptr;
};

class MatchView {
public:
    // Director.IsGameOver.
    static bool IsGameOver() { return hooks.isGameOver && hooks.isGameOver(); }
    // This game has declared the game over or run its call: a death from now on counts nowhere.
    static bool WhistleGoneHere() { return hooks.whistleGoneHere && hooks.whistleGoneHere(); }
    // PlayerSpawner.LocalPlayer: the local player's character (its ActorData), else none.
    static engine::Component* LocalPlayer() { return hooks.localPlayer ? hooks.localPlayer() : nullptr; }
    // ScoreCounter.activeCount.
    static int ActiveScoreCounters() { return hooks.activeScoreCounters ? hooks.activeScoreCounters() : 0; }
    // The transforms of the spawn points manager's spawn points, in its order, the missing ones left
    // out; valid until the next call (a bot's think reads it without allocating).
    static const std::vector<engine::Transform*>& SpawnPointTransforms() {
        static const std::vector<engine::Transform*> none;
        return hooks.spawnPointTransforms ? hooks.spawnPointTransforms() : none;
    }

    static inline MatchViewHooks hooks;
};

}  // namespace VDR

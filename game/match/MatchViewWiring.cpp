// The simulation reads the match through core's MatchView; this is where those hooks meet the
// director, the player spawner, the score counters and the spawn points.
#include "game/actor/ActorData.h"
#include "game/core/MatchView.h"
#include "game/match/Director.h"
#include "game/match/PlayerSpawner.h"
#include "game/match/ScoreCounter.h"
#include "game/match/SpawnPoint.h"
#include "game/match/SpawnPointsManager.h"

namespace VDR {
namespace {
// Made with room at load: a bot's first look at the spawn points in play allocates nothing.
std::vector<engine::Transform*> spawnPointList = [] {
    std::vector<engine::Transform*> room;
    room.reserve(64);
    return room;
}();

const bool kMatchViewHooks = [] {
    MatchView::IsGameOver.Set(&Director::IsGameOver);
    MatchView::WhistleGoneHere.Set([] {
        const Director* d = Director::Instance();
        return d && (d->gameOver || d->gameOverHandled);
    });
    MatchView::LocalPlayer.Set([]() -> engine::Component* { return PlayerSpawner::LocalPlayer(); });
    MatchView::ActiveScoreCounters.Set([] { return static_cast<int>(ScoreCounter::activeCount); });
    MatchView::SpawnPointTransforms.Set([]() -> const std::vector<engine::Transform*>& {
        std::vector<engine::Transform*>& out = spawnPointList;
        out.clear();
        if (SpawnPointsManager* manager = SpawnPointsManager::Instance())
            for (const engine::Ref<SpawnPoint>& ref : manager->spawnPoints)
                if (const SpawnPoint* sp = ref.TryGet())
                    if (engine::Transform* t = sp->transform()) out.push_back(t);
        return out;
    });
    return true;
}();
}  // namespace
}  // namespace VDR

// Every mode played offline with the runner's default seven bots: a fighter that comes back into the
// match appears away from the fight, so that nearly every spawn gets three seconds before anything
// hits it, judged over enough spawns of several seeds. A mode whose spawn rule puts fighters in the
// middle of the melee fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "apps/valdrune/OfflineMatch.h"
#include "game/actor/Actor.h"
#include "game/actor/ActorData.h"
#include "game/actor/ActorStatsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/GameEnums.h"
#include "game/match/Director.h"
#include "game/match/SpawnPointsManager.h"
#include "game/match/WaveDriver.h"
#include "game/scene/ScenePointsManager.h"
#include "game/session/Boot.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Random.h"
#include "tests/support/OfflineMatchCase.h"

namespace {

using namespace VDR;
using namespace VDR::runner;

using Case = testsupport::MatchCase;
using testsupport::MatchFromMenu;

struct SpawnTrack {
    engine::Ref<ActorData> actor;
    double spawnedAt = 0;
    float lastHealth = 0, lastMax = 0;
    bool hit = false;
    bool done = false;  // dead, gone, or its first seconds over
    float nearest = 0;  // metres to the nearest other fighter as it came in
    double matchTime = 0;
};

float NearestOther(const ActorData& a) {
    float best = 1e9f;
    for (const engine::Ref<ActorData>& r : ActorData::allActors)
        if (const ActorData* o = r.TryGet(); o && o != &a && !o->actor->isDead())
            best = std::min(best,
                            engine::Vector3::Distance(o->transform()->position(), a.transform()->position()));
    return best;
}

// Who struck the fighter last, for the message: its team against the fighter's, and how far off.
std::string Striker(const ActorData& a) {
    const int id = a.statsManager ? a.statsManager->GetLastAttackerActorId() : -1;
    for (const engine::Ref<ActorData>& r : ActorData::allActors)
        if (const ActorData* o = r.TryGet(); o && o->actorId == id)
            return "struck by " + o->displayName + (o->teamId == a.teamId ? " (ally) " : " (enemy) ") +
                   std::to_string(
                       engine::Vector3::Distance(o->transform()->position(), a.transform()->position())) +
                   " m off";
    return "struck by actor " + std::to_string(id);
}

// What the spawns of one or more matches came to: how many were judged, and the early hits.
struct SpawnTally {
    int spawns = 0;
    std::vector<std::string> hits;
};

class SpawnSafetyTest : public MatchFromMenu, public ::testing::WithParamInterface<Case> {
protected:
    static constexpr double kGrace = 3.0;

    // Four minutes of one seed's play, its spawns added to the tally.
    void PlaySeed(const Case& c, int seed, SpawnTally& tally) {
        engine::Random::InitState(seed);
        MatchSetup setup;
        ASSERT_TRUE(ReadyMatch(c, setup));
        OfflineMatch match(setup);
        ASSERT_TRUE(match.Start()) << match.error();
        // The waves come on without end, so that the fighters keep dying and coming back.
        if (Director* director = Director::Instance())
            if (auto* waves = director->GetComponent<WaveDriver>()) waves->waveCount = 1000;

        std::vector<SpawnTrack> tracks;
        auto tracked = [&](const ActorData* a) {
            for (const SpawnTrack& t : tracks)
                if (t.actor.TryGet() == a) return true;
            return false;
        };
        // A match that ends restarts after its countdown and the count goes on.
        for (int frame = 0; frame < 60 * 240; ++frame) {
            match.Step();
            const double now = engine::Time::timeAsDouble();
            for (SpawnTrack& t : tracks) {
                if (t.done) continue;
                const ActorData* a = t.actor.TryGet();
                if (!a || a->actor->isDead()) {
                    t.done = true;
                    continue;
                }
                // A fighter's health is set to its own maximum as it comes in: that is no hit.
                if (a->GetHealth() < t.lastHealth - 0.01f && a->GetHealthMax() == t.lastMax &&
                    now - t.spawnedAt <= kGrace) {
                    t.hit = t.done = true;
                    tally.hits.push_back(
                        a->displayName + " at " + std::to_string(now - t.spawnedAt) + " s, came in " +
                        std::to_string(t.nearest) + " m from the nearest, " + std::to_string(t.matchTime) +
                        " s into its match, seed " + std::to_string(seed) + ", " + Striker(*a));
                }
                t.lastHealth = a->GetHealth();
                t.lastMax = a->GetHealthMax();
                if (now - t.spawnedAt > kGrace) t.done = true;
            }
            // Who comes in while the match stands over is not counted: the next match clears them.
            if (match.IsGameOver()) continue;
            for (const engine::Ref<ActorData>& r : ActorData::allActors) {
                const ActorData* a = r.TryGet();
                if (!a || a->actorType != ActorType::Player || a->actor->isDead() || tracked(a)) continue;
                tracks.push_back({r, now, a->GetHealth(), a->GetHealthMax(), false, false, NearestOther(*a),
                                  match.MatchTime()});
            }
            if (HasFatalFailure()) return;
        }
        // A spawn counts once its first seconds are over or it was hit in them.
        for (const SpawnTrack& t : tracks) tally.spawns += t.hit || t.done ? 1 : 0;
    }
};

// One hit in twenty is the rule, and one seed of a mode whose fights are rare gives too few spawns
// for one unlucky hit not to break it: seeds are played in turn until the spawns are enough to judge.
TEST_P(SpawnSafetyTest, FightersAreNotHitInTheirFirstSecondsAfterASpawn) {
    constexpr int kEnough = 80, kMaxSeeds = 6;
    const Case& c = GetParam();
    SpawnTally tally;
    int seeds = 0;
    for (int seed = 7; tally.spawns < kEnough && seeds < kMaxSeeds; ++seed, ++seeds) {
        if (seeds > 0) StartAfresh();
        PlaySeed(c, seed, tally);
        if (HasFatalFailure()) return;
    }
    const int hit = static_cast<int>(tally.hits.size());
    RecordProperty("seeds", seeds);
    RecordProperty("spawns", tally.spawns);
    RecordProperty("hitEarly", hit);
    // Each match brings at least its lineup; a mode whose fights are rare adds few respawns.
    ASSERT_GE(tally.spawns, kEnough) << "too few spawns to judge in " << seeds << " seeds";
    EXPECT_LE(hit * 20, tally.spawns)
        << hit << " of " << tally.spawns << " spawns in " << seeds << " seeds hit within " << kGrace
        << " s: " << ::testing::PrintToString(tally.hits);
}

// Each mode's own rules; a maximum out of reach keeps the fight going for the whole run.
INSTANTIATE_TEST_SUITE_P(
    EveryModeBothArenas, SpawnSafetyTest,
    ::testing::Values(Case{"deathmatch", "colosseum", 1000}, Case{"deathmatch", "frostpeak", 1000},
                      Case{"team-deathmatch", "colosseum", 1000}, Case{"team-deathmatch", "frostpeak", 1000},
                      Case{"domination", "colosseum", 30000}, Case{"domination", "frostpeak", 30000},
                      Case{"royal-hunt", "colosseum", 1000}, Case{"royal-hunt", "frostpeak", 1000},
                      Case{"waves", "colosseum", -1}, Case{"waves", "frostpeak", -1}),
    testsupport::MatchCaseName);

// In the modes whose fighters come in at their team's king point, each chest of a match stands
// away from both teams' points: a chest strikes whoever comes near, and one beside a point would
// meet every fighter that comes back there.
class ChestPlacementTest : public MatchFromMenu, public ::testing::WithParamInterface<Case> {};

TEST_P(ChestPlacementTest, EveryChestStandsAwayFromBothTeamsSpawns) {
    // The first chest of a match comes in before the fight, the next ones in the middle of it.
    int chests = 0;
    for (int seed = 7; seed < 13; ++seed) {
        if (seed > 7) StartAfresh();
        engine::Random::InitState(seed);
        MatchSetup setup;
        ASSERT_TRUE(ReadyMatch(GetParam(), setup));
        OfflineMatch match(setup);
        ASSERT_TRUE(match.Start()) << match.error();
        ScenePointsManager* scene = ScenePointsManager::Instance();
        ASSERT_NE(scene, nullptr);
        std::vector<engine::Vector3> spawns;
        for (const int team : {GameConstants::TEAM_RED_TEAM_ID, GameConstants::TEAM_BLUE_TEAM_ID}) {
            engine::Transform* point = scene->FindPoint(SpawnPointsManager::kKingActorType, team);
            ASSERT_NE(point, nullptr) << "team " << team;
            spawns.push_back(point->position());
        }
        // The margin less the chest's own 2 m offset and a ledge's height.
        const float keep = Director::kChestSpawnMargin - 3.0f;
        std::vector<engine::Ref<ActorData>> seen;
        for (int frame = 0; frame < 60 * 40; ++frame) {
            match.Step();
            std::vector<ActorStatsManager*> strike;
            for (const engine::Ref<ActorData>& r : ActorData::allActors) {
                ActorData* a = r.TryGet();
                if (!a || static_cast<int>(a->actorType) != Director::kChestActorType ||
                    std::find(seen.begin(), seen.end(), r) != seen.end())
                    continue;
                seen.push_back(r);
                for (const engine::Vector3& spawn : spawns)
                    EXPECT_GE(engine::Vector3::Distance(a->transform()->position(), spawn), keep)
                        << "seed " << seed << ", chest " << seen.size() << " at " << match.MatchTime()
                        << " s";
                if (ActorStatsManager* stats = a->statsManager.TryGet()) strike.push_back(stats);
            }
            // Struck down at once, so that the next comes in mid-fight ten seconds on.
            for (ActorStatsManager* stats : strike) stats->Kill(false);
        }
        chests += static_cast<int>(seen.size());
    }
    EXPECT_GT(chests, 8) << "too few chests came in";
}

INSTANTIATE_TEST_SUITE_P(
    TeamModesBothArenas, ChestPlacementTest,
    ::testing::Values(Case{"team-deathmatch", "colosseum", 1000}, Case{"team-deathmatch", "frostpeak", 1000},
                      Case{"domination", "colosseum", 30000}, Case{"domination", "frostpeak", 30000},
                      Case{"royal-hunt", "colosseum", 1000}, Case{"royal-hunt", "frostpeak", 1000}),
    testsupport::MatchCaseName);

}  // namespace

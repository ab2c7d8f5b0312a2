// Every mode played offline with the runner's default seven bots: a fighter that comes back into the
// match appears away from the fight, so that nearly every spawn gets three seconds before anything
// hits it. A mode whose spawn rule puts fighters in the middle of the melee fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "apps/valdrune/OfflineMatch.h"
#include "game/actor/Actor.h"
#include "game/actor/ActorData.h"
#include "game/core/GameEnums.h"
#include "game/match/Director.h"
#include "game/match/WaveDriver.h"
#include "game/session/Boot.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Random.h"
#include "tests/support/OfflineMatchCase.h"

namespace {

using namespace VDR;
using namespace VDR::runner;

using Case = testsupport::MatchCase;
using testsupport::MatchFromMenu;

class SpawnSafetyTest : public MatchFromMenu, public ::testing::WithParamInterface<Case> {};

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

TEST_P(SpawnSafetyTest, FightersAreNotHitInTheirFirstSecondsAfterASpawn) {
    constexpr double kGrace = 3.0;
    const Case& c = GetParam();
    engine::Random::InitState(7);
    MatchSetup setup;
    ASSERT_TRUE(ReadyMatch(c, setup));
    OfflineMatch match(setup);
    ASSERT_TRUE(match.Start()) << match.error();
    // The waves come on without end, so that the fighters keep dying and coming back.
    if (Director* director = Director::Instance())
        if (auto* waves = director->GetComponent<WaveDriver>()) waves->waveCount = 1000;

    std::vector<SpawnTrack> tracks;
    std::vector<std::string> hits;
    auto tracked = [&](const ActorData* a) {
        for (const SpawnTrack& t : tracks)
            if (t.actor.TryGet() == a) return true;
        return false;
    };
    // Four minutes of play; a match that ends restarts after its countdown and the count goes on.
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
                hits.push_back(a->displayName + " at " + std::to_string(now - t.spawnedAt) + " s, came in " +
                               std::to_string(t.nearest) + " m from the nearest, " +
                               std::to_string(t.matchTime) + " s into its match");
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
    int spawns = 0;
    for (const SpawnTrack& t : tracks) spawns += t.hit || t.done ? 1 : 0;
    const int hit = static_cast<int>(hits.size());
    RecordProperty("spawns", spawns);
    RecordProperty("hitEarly", hit);
    // At least the lineup of a match start; a mode whose fights are rare adds few respawns.
    ASSERT_GE(spawns, 8) << "too few spawns to judge";
    EXPECT_LE(hit * 20, spawns) << hit << " of " << spawns << " spawns hit within " << kGrace
                                << " s: " << ::testing::PrintToString(hits);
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

}  // namespace

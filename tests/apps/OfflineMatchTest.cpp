// Every mode played offline to game over in both arenas, as the runner plays it: through the starter
// and the menu into the arena, bots and the AI-driven local player fighting on real physics. Then
// the restart countdown reloads the arena and a fresh director starts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "apps/valdrune/OfflineMatch.h"
#include "game/actor/Actor.h"
#include "game/actor/ActorData.h"
#include "game/core/GameConstants.h"
#include "game/data/GameModeData.h"
#include "game/data/SceneData.h"
#include "game/match/Director.h"
#include "game/match/DirectorRoyalHunt.h"
#include "game/match/DirectorWave.h"
#include "game/match/PlayerSpawner.h"
#include "game/match/ScoreCounter.h"
#include "game/match/WaveDriver.h"
#include "game/session/Boot.h"
#include "game/session/GameManager.h"
#include "game/session/SceneLoader.h"
#include "game/ui/hud/NotificationsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/system/Paths.h"
#include "tests/support/EngineTest.h"
#include "tests/support/OfflineMatchCase.h"

namespace {

using namespace VDR;
using namespace VDR::runner;

using Case = testsupport::MatchCase;
using testsupport::MatchFromMenu;
constexpr auto CaseName = testsupport::MatchCaseName;

// Three bots can take longer than a test should to wear a king down: the kings are held at a tenth
// of their health, so the first one reached falls.
void HoldKingsAtATenth() {
    for (const engine::Ref<ActorData>& r : ActorData::allActors)
        if (ActorData* a = r.TryGet(); a &&
                                       static_cast<int>(a->actorType) == DirectorRoyalHunt::kKingActorType &&
                                       a->GetHealth() > 0.1f * a->GetHealthMax())
            a->SetHealth(0.1f * a->GetHealthMax());
}

// One king died, and the other team won.
void ExpectOneKingFell(const OfflineMatch& match, const MatchEnd& end) {
    int kingsDead = 0;
    for (const KillLine& k : match.feed())
        if (k.victimActorType == static_cast<int>(GameEnums::ActorType::King)) {
            ++kingsDead;
            EXPECT_EQ(end.winner, k.victimTeamId == GameConstants::TEAM_RED_TEAM_ID ? "blue" : "red");
        }
    EXPECT_EQ(kingsDead, 1);
}

class OfflineMatchTest : public MatchFromMenu, public ::testing::WithParamInterface<Case> {
protected:
    static int GameOverNotices() {
        int n = 0;
        if (NotificationsManager* m = NotificationsManager::GetInstance())
            for (const auto& p : m->panels) n += p.kind == 4 || p.kind == 5 ? 1 + p.updates : 0;
        return n;
    }

    // Every live actor stands inside the arena's walls and above its floor.
    static void ExpectActorsInside(const std::string& when) {
        for (const engine::Ref<ActorData>& r : ActorData::allActors) {
            const ActorData* a = r.TryGet();
            if (!a) continue;
            const engine::Vector3 p = a->transform()->position();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << a->displayName;
            EXPECT_TRUE(std::abs(p.x) < 40 && std::abs(p.z) < 40 && p.y > -1.5f && p.y < 20)
                << a->displayName << " at " << p.x << ", " << p.y << ", " << p.z << " " << when;
        }
    }
};

TEST_P(OfflineMatchTest, PlaysToOneGameOverTheCountersAgreeWithThenRestartsAfresh) {
    const Case& c = GetParam();
    MatchSetup setup;
    ASSERT_TRUE(ReadyMatch(c, setup));
    setup.bots = 3;
    OfflineMatch match(setup);
    ASSERT_TRUE(match.Start()) << match.error();
    ASSERT_TRUE(GameConstants::TEST_MODE);
    Director* director = Director::Instance();
    ASSERT_NE(director, nullptr);
    // One wave keeps the match short; the driver reads its count when it first runs.
    if (auto* waves = director->GetComponent<WaveDriver>()) waves->waveCount = 1;

    // The local character, killed, comes back once the mode's respawn cooldown has run.
    int frame = 0, localDeaths = 0;
    size_t seen = 0;
    double localDiedAt = -1;
    const bool hunt = std::string(c.mode) == "royal-hunt";
    while (!match.IsGameOver() && match.MatchTime() < 900) {
        match.Step();
        if (++frame % 30 == 0) ExpectActorsInside("in play");
        if (hunt) HoldKingsAtATenth();
        for (; seen < match.feed().size(); ++seen)
            if (match.feed()[seen].victimPlayerId == GameManager::LocalPlayerId()) {
                localDiedAt = match.MatchTime();
                ++localDeaths;
            }
        const ActorData* local = PlayerSpawner::LocalPlayer();
        if (local && !local->actor->isDead()) localDiedAt = -1;
        if (localDiedAt >= 0) {
            ASSERT_LT(match.MatchTime() - localDiedAt, setup.mode->respawnCooldown + 1.5) << "no respawn";
        }
        if (HasFatalFailure()) return;
    }
    RecordProperty("localDeaths", localDeaths);
    ASSERT_TRUE(match.IsGameOver()) << "no game over in " << match.MatchTime() << " s; "
                                    << match.feed().size() << " kills";
    ASSERT_EQ(Director::Instance(), director);
    const MatchEnd end = match.ReadEnd();
    ASSERT_TRUE(end.gameOver);
    ASSERT_FALSE(end.rows.empty());
    const std::string table = OfflineMatch::FormatEnd(end);
    SCOPED_TRACE(table);

    // Every kill of a player's character before the whistle is on its victim's counter, and on
    // the board.
    std::map<int, int> deathsOf;
    for (const KillLine& k : match.feed())
        if (!k.afterGameOver && ScoreCounter::FindByPlayerId(k.victimPlayerId)) ++deathsOf[k.victimPlayerId];
    int boardDeaths = 0;
    for (const TableRow& r : end.rows) boardDeaths += std::stoi(r.deaths);
    int counted = 0;
    for (const engine::Ref<ScoreCounter>& r : ScoreCounter::activeCounters) {
        if (const ScoreCounter* counter = r.TryGet()) {
            EXPECT_EQ(counter->deaths, deathsOf[counter->playerId]) << counter->playerName;
            counted += deathsOf[counter->playerId];
        }
    }
    EXPECT_EQ(boardDeaths, counted);

    const int ms = director->GetMaxGameScore();
    EXPECT_EQ(ms, c.maxScore);
    if (setup.mode->individualBasedGameMode) {
        // The winner reached the maximum in kills, and nobody else did.
        const ScoreCounter* winner = nullptr;
        for (const engine::Ref<ScoreCounter>& r : ScoreCounter::activeCounters) {
            if (const ScoreCounter* counter = r.TryGet(); counter && counter->playerName == end.winner)
                winner = counter;
        }
        ASSERT_NE(winner, nullptr) << end.winner;
        EXPECT_EQ(winner->kills, ms);
        for (const engine::Ref<ScoreCounter>& r : ScoreCounter::activeCounters) {
            if (const ScoreCounter* counter = r.TryGet(); counter && counter != winner) {
                EXPECT_LT(counter->kills, ms);
            }
        }
    } else if (ModeName(*setup.mode) == "royal-hunt") {
        ExpectOneKingFell(match, end);
    } else if (setup.mode->teamBasedGameMode) {
        const int winner = end.winner == "red" ? director->redScore : director->blueScore;
        const int loser = end.winner == "red" ? director->blueScore : director->redScore;
        EXPECT_EQ(winner, ms);
        EXPECT_LT(loser, ms);
        EXPECT_EQ(end.redScore, std::to_string(director->redScore));
        EXPECT_EQ(end.blueScore, std::to_string(director->blueScore));
    } else {
        // Waves: the last wave cleared, no enemy left standing.
        EXPECT_EQ(end.winner, "players");
        auto* waves = dynamic_cast<DirectorWave*>(director);
        ASSERT_NE(waves, nullptr);
        EXPECT_EQ(waves->stageNum, waves->maxStageNum);
        for (const engine::Ref<ActorData>& r : ActorData::allActors) {
            if (const ActorData* a = r.TryGet(); a && a->teamId == GameConstants::ENEMY_TEAM_ID) {
                EXPECT_TRUE(a->actor->isDead()) << a->displayName;
            }
        }
    }
    EXPECT_EQ(GameOverNotices(), 1);

    // The restart countdown: the same arena again, in the same room, with a fresh director.
    const engine::Ref<Director> old = director;
    for (int i = 0; i < 60 * 12 && (old.IsLive() || !Director::Instance()); ++i) {
        match.Step();
        if (old.IsLive()) {
            EXPECT_EQ(GameOverNotices(), 1);
        }
    }
    ASSERT_FALSE(old.IsLive());
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), setup.arena->sceneFileName);
    Director* fresh = Director::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->gameOver);
    EXPECT_EQ(fresh->redScore, 0);
    EXPECT_EQ(fresh->blueScore, 0);
    EXPECT_LT(match.MatchTime(), 1.0);
    EXPECT_EQ(GameOverNotices(), 0);
    EXPECT_EQ(fresh->GetMaxGameScore(), c.maxScore);
}

// Small maximum scores keep each match to seconds of wall time under the sanitizers.
INSTANTIATE_TEST_SUITE_P(
    EveryModeBothArenas, OfflineMatchTest,
    ::testing::Values(Case{"deathmatch", "colosseum", 2}, Case{"deathmatch", "frostpeak", 2},
                      Case{"team-deathmatch", "colosseum", 3}, Case{"team-deathmatch", "frostpeak", 3},
                      Case{"domination", "colosseum", 15}, Case{"domination", "frostpeak", 15},
                      Case{"royal-hunt", "colosseum", 1}, Case{"royal-hunt", "frostpeak", 1},
                      Case{"waves", "colosseum", 2}, Case{"waves", "frostpeak", 2}),
    CaseName);

// A royal hunt ends whatever the seed: the bots go for the kings, not only for each other in the
// middle of the arena. Frostpeak's seed 4 once played 900 s and 200 kills with no king reached.
struct HuntSeed {
    const char* arena;
    int seed;
};

void PrintTo(const HuntSeed& h, std::ostream* os) {
    *os << h.arena << ", seed " << h.seed;
}

class RoyalHuntSeeds : public MatchFromMenu, public ::testing::WithParamInterface<HuntSeed> {};

TEST_P(RoyalHuntSeeds, AKingFallsAndItsTeamLoses) {
    engine::Random::InitState(GetParam().seed);
    MatchSetup setup;
    ASSERT_TRUE(ReadyMatch(Case{"royal-hunt", GetParam().arena, 1}, setup));
    setup.bots = 3;
    OfflineMatch match(setup);
    ASSERT_TRUE(match.Start()) << match.error();
    while (!match.IsGameOver() && match.MatchTime() < 900) {
        match.Step();
        HoldKingsAtATenth();
    }
    ASSERT_TRUE(match.IsGameOver()) << "no game over in " << match.MatchTime() << " s; "
                                    << match.feed().size() << " kills";
    ExpectOneKingFell(match, match.ReadEnd());
}

INSTANTIATE_TEST_SUITE_P(Seeds, RoyalHuntSeeds,
                         ::testing::Values(HuntSeed{"frostpeak", 2}, HuntSeed{"frostpeak", 4},
                                           HuntSeed{"frostpeak", 10}, HuntSeed{"frostpeak", 14},
                                           HuntSeed{"frostpeak", 21}, HuntSeed{"colosseum", 3},
                                           HuntSeed{"colosseum", 5}),
                         [](const ::testing::TestParamInfo<HuntSeed>& i) {
                             return std::string(i.param.arena) + "_" + std::to_string(i.param.seed);
                         });

// Domination in Frostpeak as the runner plays it by default (seven bots, the mode's maximum): the
// teams do not just sit on the points nearest their spawns, they meet and kill. These seeds once
// ended with no kill at all. A chest by the way to a point may shoot a fighter first (seed 5): that
// kill is the chest's, credited to no fighter, and the fight looked for is the first kill by a fighter.
class DominationInFrostpeak : public MatchFromMenu, public ::testing::WithParamInterface<int> {};

TEST_P(DominationInFrostpeak, TheTeamsMeetOverThePoints) {
    engine::Random::InitState(GetParam());
    UseSimulatedClock();
    ASSERT_TRUE(Boot::LoadStartScene()) << ::testing::PrintToString(logs);
    ASSERT_TRUE(ReachMenu(1.0 / 60));
    MatchSetup setup;
    setup.mode = FindMode("domination");
    setup.arena = FindArena("frostpeak");
    ASSERT_TRUE(setup.mode && setup.arena);
    OfflineMatch match(setup);
    ASSERT_TRUE(match.Start()) << match.error();
    const std::vector<KillLine>& feed = match.feed();
    const auto byFighter = [](const KillLine& k) { return k.killerActorType != Director::kChestActorType; };
    while (std::none_of(feed.begin(), feed.end(), byFighter) && !match.IsGameOver() &&
           match.MatchTime() < 300)
        match.Step();
    const auto first = std::find_if(feed.begin(), feed.end(), byFighter);
    ASSERT_NE(first, feed.end()) << "no kill by a fighter in " << match.MatchTime() << " s of match, "
                                 << feed.size() << " by chests";
    for (auto k = feed.begin(); k != first; ++k) {
        EXPECT_EQ(k->killerPlayerId, GameConstants::NEUTRAL_PLAYER_ID);
        EXPECT_EQ(k->killer, "a chest");
    }
    // A fight between the teams, credited to the killer: one blow may fell two at once.
    const ScoreCounter* killer = ScoreCounter::FindByPlayerId(first->killerPlayerId);
    ASSERT_NE(killer, nullptr) << first->killer;
    EXPECT_NE(killer->teamId, first->victimTeamId);
    const auto byKiller = std::count_if(feed.begin(), feed.end(), [&](const KillLine& k) {
        return k.killerPlayerId == first->killerPlayerId;
    });
    EXPECT_EQ(killer->kills, byKiller) << feed.size() << " kills in the first frame with one by a fighter";
}

INSTANTIATE_TEST_SUITE_P(Seeds, DominationInFrostpeak, ::testing::Values(1, 2, 3, 5));

}  // namespace

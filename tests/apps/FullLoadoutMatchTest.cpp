// Every mode in both arenas, played offline to game over as the runner plays it, with the bots
// holding every class's whole armory between them: every bullet kind is made in each match.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "apps/valdrune/OfflineMatch.h"
#include "game/actor/ActorData.h"
#include "game/actor/EquipmentSet.h"
#include "game/combat/bullets/Bullet.h"
#include "game/data/GameModeData.h"
#include "game/match/Director.h"
#include "game/match/DirectorRoyalHunt.h"
#include "game/match/WaveDriver.h"
#include "game/session/Boot.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/system/Paths.h"
#include "tests/support/ContentKinds.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FullLoadouts.h"

namespace {

using namespace VDR;
using namespace VDR::runner;

struct Case {
    const char* mode;
    const char* arena;
    int maxScore;
    int seed;
    int waves;  // in the waves mode, how many before the win
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.mode << " in " << c.arena << " to " << c.maxScore << ", seed " << c.seed;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = std::string(info.param.mode) + "_" + info.param.arena;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

// Shots launched in the match, by the registered name of their class.
std::map<std::string, int>& Launched() {
    static std::map<std::string, int> launched;
    return launched;
}

class FullLoadoutMatchTest : public enginetest::EngineTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
        dataDir_ =
            std::filesystem::path(::testing::TempDir()) / ("vdr-loadouts-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir_);
        engine::Paths::SetDataDir(dataDir_);
        EngineTest::SetUp();
        Launched().clear();
    }
    void TearDown() override {
        EngineTest::TearDown();
        std::filesystem::remove_all(dataDir_);
    }

private:
    std::filesystem::path dataDir_;
};

TEST_P(FullLoadoutMatchTest, EveryBulletKindIsMadeOnTheWayToGameOver) {
    const Case& c = GetParam();
    engine::Random::InitState(c.seed);
    UseSimulatedClock();
    ASSERT_TRUE(Boot::LoadStartScene()) << ::testing::PrintToString(logs);
    ASSERT_TRUE(ReachMenu(1.0 / 60));
    const std::vector<EquipmentSet> loadouts = testsupport::FullLoadouts(20);
    Bullet::launchObserver = [](const Bullet& b) {
        ++Launched()[engine::ComponentRegistry::NameOf(typeid(b))];
    };

    MatchSetup setup;
    setup.mode = FindMode(c.mode);
    setup.arena = FindArena(c.arena);
    ASSERT_TRUE(setup.mode && setup.arena);
    setup.bots = static_cast<int>(loadouts.size());
    setup.maxScore = c.maxScore;
    OfflineMatch match(setup);
    ASSERT_TRUE(match.Start()) << match.error();
    ASSERT_EQ(testsupport::HandOutToBots(match, loadouts), static_cast<int>(loadouts.size()));
    if (auto* waves = Director::Instance() ? Director::Instance()->GetComponent<WaveDriver>() : nullptr)
        waves->waveCount = c.waves;

    // A royal hunt ends at the first king's fall, often within half a minute: the kings are kept
    // whole until every kind has been made, then the hunt plays on to its end.
    const std::vector<std::string> kinds =
        testsupport::BulletAndSpellKinds(testsupport::TemplateFiles(), true);
    const bool hunt = std::string(c.mode) == "royal-hunt";
    auto allMade = [&] {
        return std::all_of(kinds.begin(), kinds.end(),
                           [](const std::string& k) { return Launched().count(k); });
    };
    bool kingsKept = hunt;
    ASSERT_TRUE(match.RunUntilGameOver(1800,
                                       [&] {
                                           if (kingsKept && !(kingsKept = !allMade())) return false;
                                           if (kingsKept)
                                               for (ActorData* a : engine::FindObjectsOfType<ActorData>())
                                                   if (static_cast<int>(a->actorType) ==
                                                           DirectorRoyalHunt::kKingActorType &&
                                                       a->GetHealth() > 0)
                                                       a->SetHealth(a->GetHealthMax());
                                           return false;
                                       }))
        << "no game over in " << match.MatchTime() << " s";
    RecordProperty("matchSeconds", static_cast<int>(match.MatchTime()));
    std::string made;
    for (const auto& [kind, n] : Launched()) made += kind + " " + std::to_string(n) + "\n";
    SCOPED_TRACE("made in " + std::to_string(match.MatchTime()) + " s:\n" + made);
    for (const std::string& kind : kinds) EXPECT_GT(Launched().count(kind), 0u) << kind << " was never made";
}

INSTANTIATE_TEST_SUITE_P(
    EveryModeBothArenas, FullLoadoutMatchTest,
    ::testing::Values(Case{"deathmatch", "colosseum", 25, 1, 0}, Case{"deathmatch", "frostpeak", 25, 2, 0},
                      Case{"team-deathmatch", "colosseum", 60, 3, 0},
                      Case{"team-deathmatch", "frostpeak", 60, 4, 0},
                      Case{"domination", "colosseum", 400, 5, 0}, Case{"domination", "frostpeak", 400, 6, 0},
                      Case{"royal-hunt", "colosseum", 3, 7, 0}, Case{"royal-hunt", "frostpeak", 3, 8, 0},
                      Case{"waves", "colosseum", -1, 9, 4}, Case{"waves", "frostpeak", -1, 10, 4}),
    CaseName);

}  // namespace

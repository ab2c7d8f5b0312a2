// Three offline matches in one run, each started by the restart countdown of the one before, as a
// player who stays in the arena meets them: every game over pays into the wallet what the player's
// place earns, the game-over screen says what it paid, and the store on disk holds the sum after
// each match.
#include <gtest/gtest.h>

#include <string>

#include "apps/valdrune/OfflineMatch.h"
#include "game/actor/Actor.h"
#include "game/actor/ActorData.h"
#include "game/match/Director.h"
#include "game/match/PlayerSpawner.h"
#include "game/match/ScoreCounter.h"
#include "game/progress/PhysicsStaticManager.h"
#include "game/session/Boot.h"
#include "game/ui/framework/UIScreenGameOver.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/ui/Text.h"
#include "tests/support/OfflineMatchCase.h"

namespace {

using namespace VDR;
using namespace VDR::runner;

using Case = testsupport::MatchCase;
using testsupport::MatchFromMenu;

class RewardsInARowTest : public MatchFromMenu, public ::testing::WithParamInterface<Case> {
protected:
    // The number the shown game-over screen gives as the match's coins; -1 when it shows none.
    static int ShownReward() {
        const UIScreenGameOver* screen = engine::FindObjectOfType<UIScreenGameOver>();
        const engine::Text* text = screen ? screen->rewardText.TryGet() : nullptr;
        if (!text) return -1;
        const std::string s = text->text();
        const auto digit = s.find_first_of("0123456789");
        return digit == std::string::npos ? -1 : std::stoi(s.substr(digit));
    }
    // The balance as the store on disk holds it, not as memory has it.
    static int StoredBalance() {
        engine::Prefs::Reset();
        return PhysicsStaticManager::Instance()->GetBalance();
    }
};

TEST_P(RewardsInARowTest, EveryGameOverPaysAndTheStoreKeepsTheSum) {
    const Case& c = GetParam();
    engine::Random::InitState(3);
    MatchSetup setup;
    ASSERT_TRUE(ReadyMatch(c, setup));
    // A full room: the first three places of a side or of the field are paid.
    setup.bots = 7;
    OfflineMatch match(setup);
    ASSERT_TRUE(match.Start()) << match.error();
    ASSERT_EQ(StoredBalance(), 0);

    auto balance = [] { return PhysicsStaticManager::Instance()->GetBalance(); };
    int last = 0;
    // Nothing a player does in these matches spends coins: the wallet only ever grows.
    auto step = [&] {
        match.Step();
        const int now = balance();
        EXPECT_GE(now, last) << "coins lost at " << match.MatchTime() << " s";
        last = now;
    };
    // Where the local fighter placed in what pays it: its side in the team modes, else the field.
    const bool bySide = std::string(c.mode) != "deathmatch";
    int paying = 0;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("match " + std::to_string(round));
        const int atStart = balance();
        // The local fighter is kept standing, so that it places where a match pays.
        int beforeWhistle = atStart;
        while (!match.IsGameOver() && match.MatchTime() < 600) {
            beforeWhistle = balance();
            step();
            if (ActorData* local = PlayerSpawner::LocalPlayer(); local && !local->actor->isDead())
                local->SetHealth(local->GetHealthMax());
        }
        ASSERT_TRUE(match.IsGameOver()) << "no game over in " << match.MatchTime() << " s";
        const int paid = balance() - beforeWhistle;
        // Kept standing, it may still score least in its side, and the last of four places earns nothing.
        const int place = bySide ? ScoreCounter::MyPositionInTeam() : ScoreCounter::MyPositionPersonal();
        if (place < 3)
            EXPECT_GT(paid, 0) << "the game over paid nothing for place " << place + 1;
        else
            EXPECT_EQ(paid, 0) << "place " << place + 1 << " was paid";
        paying += paid > 0 ? 1 : 0;
        step();
        // The screen says what this match earned, not what the wallet holds.
        EXPECT_EQ(ShownReward(), balance() - atStart);
        EXPECT_EQ(StoredBalance(), balance());

        // The countdown runs out and the arena loads again with a fresh director.
        const engine::Ref<Director> old = Director::Instance();
        for (int i = 0; i < 60 * 12 && (old.IsLive() || !Director::Instance()); ++i) step();
        ASSERT_FALSE(old.IsLive()) << "the restart countdown did not reload the arena";
        ASSERT_NE(Director::Instance(), nullptr);
        ASSERT_FALSE(match.IsGameOver());
        EXPECT_EQ(StoredBalance(), last) << "the restart lost coins";
        if (HasFatalFailure()) return;
    }
    EXPECT_GE(paying, 1) << "no match paid";
}

// A mode that pays by place among all, and one that pays by place in the side.
INSTANTIATE_TEST_SUITE_P(PayingModes, RewardsInARowTest,
                         ::testing::Values(Case{"deathmatch", "colosseum", 2},
                                           Case{"domination", "frostpeak", 15}),
                         testsupport::MatchCaseName);

}  // namespace

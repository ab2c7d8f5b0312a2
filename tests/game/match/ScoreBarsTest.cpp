// The two HUD bars from their templates, driven through the score bar manager.
#include "tests/game/match/MatchTest.h"

#include "game/scene/VisualEffectsContainer.h"
#include "game/ui/hud/ScoreBarTwoKings.h"

namespace matchtest {
namespace {

// Spawns the HUD bars by template name through the score bar manager and reads back their fills,
// colours and emblems. The manager holds one current bar, and updates go to it. UpdateScores with
// three arguments takes both scores and the winning score; with two it takes a team and that
// team's fill.
class ScoreBarsTest : public MatchTest {};

TEST_F(ScoreBarsTest, TwoTeamsFillsByTheWinningScoreAndTakesTheLocalTeamsColourAndEmblem) {
    ScoreBarManager::SpawnScoreBar("ScoreBarsTeams");
    ScoreBarTwoTeams* bar = TeamsBar();
    ASSERT_NE(bar, nullptr);
    ScoreBarManager::UpdateScores(30, 45, 60);
    // 30 of 60 fills half and 45 of 60 three quarters.
    EXPECT_FLOAT_EQ(bar->scoreBarPrimary->fillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(bar->scoreBarSecondary->fillAmount(), 0.75f);
    EXPECT_EQ(Shown(), "30:45");
    // A winning score of 0 must not be divided by; the text still shows the raw scores, the
    // negative one included.
    ScoreBarManager::UpdateScores(-3, 2, 0);
    EXPECT_EQ(bar->scoreBarPrimary->fillAmount(), 0.0f) << "no winning score fills nothing";
    EXPECT_EQ(bar->scoreBarSecondary->fillAmount(), 0.0f);
    EXPECT_EQ(Shown(), "-3:2");

    ScoreBarManager::UpdatePrimaryTeamId(0);
    EXPECT_EQ(bar->scoreBarPrimary->color(), bar->colorRed);
    EXPECT_EQ(bar->scoreBarSecondary->color(), bar->colorBlue);
    EXPECT_EQ(bar->avatarBackground->color(), bar->colorRed);
    EXPECT_EQ(bar->avatar->sprite()->name, "TeamRedEmblem");
    ScoreBarManager::UpdatePrimaryTeamId(-1000003);  // neither team: both blue
    EXPECT_EQ(bar->scoreBarPrimary->color(), bar->colorBlue);
    EXPECT_EQ(bar->scoreBarSecondary->color(), bar->colorBlue);
    EXPECT_EQ(bar->avatar->sprite()->name, "TeamBlueEmblem");
}

TEST_F(ScoreBarsTest, TwoKingsSwapTheirFillsWhenTheLocalTeamChanges) {
    GameManager::SetLocalTeamId(0);
    ScoreBarManager::SpawnScoreBar("ScoreBarsKings");
    auto* bar = dynamic_cast<ScoreBarTwoKings*>(ScoreBarManager::Instance()->currentBar.TryGet());
    ASSERT_NE(bar, nullptr);
    ScoreBarManager::UpdatePrimaryTeamId(0);
    ScoreBarManager::UpdateScores(0, 0.4f);
    ScoreBarManager::UpdateScores(1, 0.9f);
    EXPECT_FLOAT_EQ(bar->healthBarKingPrimary->fillAmount(), 0.4f);
    EXPECT_FLOAT_EQ(bar->healthBarKingSecondary->fillAmount(), 0.9f);
    EXPECT_EQ(bar->healthBarKingPrimary->color(), bar->colorPrimary);
    // No scores are sent again, so the bar has to remember the fill of each team: 0.9 moves to the
    // primary side and 0.4 to the secondary.
    GameManager::SetLocalTeamId(1);
    ScoreBarManager::UpdatePrimaryTeamId(1);
    EXPECT_FLOAT_EQ(bar->healthBarKingPrimary->fillAmount(), 0.9f);
    EXPECT_FLOAT_EQ(bar->healthBarKingSecondary->fillAmount(), 0.4f);
    // The colour follows the team, not the side: team 1 brings colorSecondary to the primary bar.
    EXPECT_EQ(bar->healthBarKingPrimary->color(), bar->colorSecondary);
    EXPECT_EQ(bar->avatar->sprite()->name, "KingBlueEmblem");

    // A name without a template leaves no current bar; the kings' bar does not stay on.
    ScoreBarManager::SpawnScoreBar("NoSuchBar");
    EXPECT_EQ(ScoreBarManager::Instance()->currentBar.TryGet(), nullptr);
    ScoreBarManager::UpdateScores(1, 2, 3);  // nothing to show it: nothing happens
}

}  // namespace
}  // namespace matchtest

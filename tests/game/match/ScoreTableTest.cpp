// The score board's panels and rows, with peers' names shown as themselves.
#include "tests/game/match/MatchTest.h"

#include "game/match/ScoreTable.h"
#include "game/match/ScoreTableManager.h"
#include "game/match/ScoreTableRow.h"
#include "platform/engine/ui/Utf8.h"

namespace matchtest {
namespace {

class ScoreTableTest : public MatchTest {
protected:
    // A panel with a hidden row template of texts.
    static ScoreTable* Panel(int filter) {
        GameObject* panel = GameObject::Create("Panel");
        auto* table = panel->AddComponent<ScoreTable>();
        table->teamFilter = filter;
        table->rowsParent = panel->transform();
        GameObject* rowGo = GameObject::Create("RowTemplate");
        auto* row = rowGo->AddComponent<ScoreTableRow>();
        row->rectTransform = rowGo->transform();
        auto text = [&](const char* name) {
            GameObject* t = GameObject::Create(name);
            t->transform()->SetParent(rowGo->transform(), false);
            return t->AddComponent<engine::Text>();
        };
        row->positionText = text("Position");
        row->nameText = text("Name");
        row->rankText = text("Rank");
        row->scoreText = text("Score");
        row->killsText = text("Kills");
        row->deathsText = text("Deaths");
        rowGo->SetActive(false);
        table->rowTemplate = row;
        GameObject* score = GameObject::Create("TeamScore");
        table->teamScoreText = score->AddComponent<engine::Text>();
        return table;
    }
};

TEST_F(ScoreTableTest, ATeamPanelShowsItsTeamNumberedFromOneAndKeepsOneRowPerCounter) {
    OfflineRoom(std::int16_t(10), 1);
    std::vector<ScoreCounter*> counters;
    for (int i = 0; i < 5; ++i) {
        counters.push_back(BotCounter(-1000001 - i, i % 2, static_cast<std::uint8_t>(i)));
        counters.back()->score = 100 - i;
    }
    counters[1]->playerName = "<b>Ann</b> ÄÖÜäöüßéèêëçñ€漢字かなカナ한국어";
    ScoreTable* blue = Panel(1);
    std::vector<engine::Ref<ScoreCounter>> list(counters.begin(), counters.end());
    blue->VisualizeScores(list);
    ASSERT_EQ(blue->rows.size(), 2u);
    EXPECT_EQ(blue->rows[0]->positionText->text(), "1");
    EXPECT_EQ(blue->rows[1]->positionText->text(), "2");
    EXPECT_EQ(blue->rows[1]->scoreText->text(), "97");
    EXPECT_EQ(blue->rows[0]->rankText->text(), "LVL 2");
    const std::string shown = blue->rows[0]->nameText->text();
    EXPECT_EQ(shown, ScoreTableRow::ShownName(counters[1]->playerName));
    EXPECT_EQ(shown.find("<b>"), std::string::npos) << "markup from a peer shows as text";
    EXPECT_EQ(engine::Utf8Length(engine::TruncateUtf8(counters[1]->playerName, 24)), 24u);

    ScoreTable* all = Panel(-1);
    all->VisualizeScores(list);
    EXPECT_EQ(all->rows.size(), 5u);
    list.resize(3);
    all->VisualizeScores(list);
    EXPECT_EQ(all->rows.size(), 3u);
    EXPECT_EQ(all->rowObjects.size(), 3u);
    list.clear();
    auto* director = MakeDirector<Director>("DirectorTeamDeathmatch");
    director->blueScore = 4;
    blue->VisualizeScores(list);
    EXPECT_TRUE(blue->rows.empty());
    EXPECT_EQ(blue->teamScoreText->text(), "4") << "the team score still refreshes";
}

TEST_F(ScoreTableTest, TheManagerIsClearedWhenItGoes) {
    GameObject* go = GameObject::Create("ScoreTable");
    go->AddComponent<ScoreTableManager>();
    ASSERT_NE(ScoreTableManager::Instance(), nullptr);
    ScoreTableManager::SelectPlayerRow(5, go->transform());
    EXPECT_EQ(ScoreTableManager::selectedPlayerId, 5);
    engine::DestroyImmediate(go);
    EXPECT_EQ(ScoreTableManager::Instance(), nullptr);
    ScoreTableManager::SelectPlayerRow(6, nullptr);  // no manager: nothing happens
    EXPECT_EQ(ScoreTableManager::selectedPlayerId, 5);
}

}  // namespace
}  // namespace matchtest

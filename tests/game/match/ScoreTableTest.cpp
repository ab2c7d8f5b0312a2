// The score board's panels and rows, with peers' names shown as themselves.
#include "tests/game/match/MatchTest.h"

#include <memory>

#include "game/localization/LocalizationDataReferences.h"
#include "game/match/RelationsManager.h"
#include "game/match/ScoreTable.h"
#include "game/match/ScoreTableManager.h"
#include "game/match/ScoreTableRow.h"
#include "game/ui/ObjectFinder.h"
#include "game/ui/framework/UIManagerGame.h"
#include "platform/engine/Fields.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/system/Utf8.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/multiplayer/NetworkMethods.h"
#include "tests/game/ui/framework/UiRig.h"
#include "tests/support/ArenaScene.h"

namespace matchtest {

// Stands in for the master's side of the vote: what "KV_MasterRequestRPC" brought.
class KickVoteProbe : public multiplayer::NetworkBehaviour {
public:
    // Target first, then requester, in the order the calls arrived.
    std::vector<std::pair<std::int32_t, std::int32_t>> requests;
    void KV_MasterRequestRPC(std::int32_t target, std::int32_t requester) {
        requests.emplace_back(target, requester);
    }
};
VDR_COMPONENT(KickVoteProbe);
// Registers the method under the name the vote is sent to, so the call reaches the probe through
// the view it shares with the RelationsManager.
VDR_NETWORK_METHODS(KickVoteProbe, KV_MasterRequestRPC);

namespace {

// Builds panels and a whole board by hand to test rows, selection and the kick question, and takes
// the arena's own board for the last test.
class ScoreTableTest : public MatchTest {
protected:
    // A panel with a hidden row template of texts.
    static ScoreTable* Panel(int filter) {
        GameObject* panel = GameObject::Create("Panel");
        auto* table = panel->AddComponent<ScoreTable>();
        // A team id limits the panel to that team; -1 lets every counter in.
        table->teamFilter = filter;
        table->rowsParent = panel->transform();
        // The RectTransform has to be given at creation, as the cast on the next line depends on
        // it.
        GameObject* rowGo = GameObject::Create("RowTemplate", std::make_unique<engine::RectTransform>());
        static_cast<engine::RectTransform*>(rowGo->transform())->SetSizeDelta({400, 30});
        auto* row = rowGo->AddComponent<ScoreTableRow>();
        row->rectTransform = rowGo->transform();
        row->backgroundImage = rowGo->AddComponent<engine::Image>();
        row->scoreRowButton = rowGo->AddComponent<engine::Button>();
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
        // Switched off so that the template does not show as a row itself.
        rowGo->SetActive(false);
        table->rowTemplate = row;
        rowGo->transform()->SetParent(panel->transform(), false);
        GameObject* score = GameObject::Create("TeamScore");
        table->teamScoreText = score->AddComponent<engine::Text>();
        return table;
    }
};

TEST_F(ScoreTableTest, ATeamPanelShowsItsTeamNumberedFromOneAndKeepsOneRowPerCounter) {
    OfflineRoom(std::int16_t(10), 1);
    std::vector<ScoreCounter*> counters;
    for (int i = 0; i < 5; ++i) {
        // Teams alternate 0, 1, 0, 1, 0 and scores fall from 100 to 96, so blue holds counters 1
        // and 3 with 99 and 97 points, already in order.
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
    // The board shows levels from 1: this counter's stored level is 1 and reads as 2.
    EXPECT_EQ(blue->rows[0]->rankText->text(), "LVL 2");
    const std::string shown = blue->rows[0]->nameText->text();
    EXPECT_EQ(shown, ScoreTableRow::ShownName(counters[1]->playerName));
    EXPECT_EQ(shown.find("<b>"), std::string::npos) << "markup from a peer shows as text";
    // The limit counts characters, not bytes. The name mixes characters of one, two and three
    // bytes, so a cut by bytes would come out shorter than 24.
    EXPECT_EQ(engine::Utf8Length(engine::TruncateUtf8(counters[1]->playerName, 24)), 24u);

    ScoreTable* all = Panel(-1);
    all->VisualizeScores(list);
    EXPECT_EQ(all->rows.size(), 5u);
    // A shorter list must remove the surplus rows together with their objects, not just leave them
    // unused.
    list.resize(3);
    all->VisualizeScores(list);
    EXPECT_EQ(all->rows.size(), 3u);
    EXPECT_EQ(all->rowObjects.size(), 3u);
    list.clear();
    // The team score comes from the director, not from the rows, so it has to be refreshed even
    // when the list is empty.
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
    // The selected id is static and outlives the manager: it keeps 5, and the 6 is not taken.
    EXPECT_EQ(ScoreTableManager::selectedPlayerId, 5);
}

TEST_F(ScoreTableTest, AnotherHumansRowIsSelectedFollowedAcrossRefreshesAndAskedAboutForAKickVote) {
    OfflineRoom(std::int16_t(10));
    ScoreCounter* mine = PlayerCounter();
    GameManager::SetLocalPlayerId(mine->playerId);
    ScoreCounter* bot = BotCounter(-1000001, -1000001);
    // Another human's counter as this client sees it: not the owner, registered by id.
    ScoreCounter* other = GameObject::Create("Other")->AddComponent<ScoreCounter>();
    other->playerId = 55;
    other->playerName = "<i>Bea</i>";
    ScoreCounter::countersByPlayerId[55] = other;
    other->SetActive(true);
    // The scores fix the row order the indices below rely on: the local player in row 0, the bot
    // in row 1, the other human in row 2.
    mine->score = 30;
    bot->score = 20;
    other->score = 10;

    // The kick question opens in the UI manager's confirm dialog, which is reached through the
    // finder, so that chain is wired up by hand.
    auto* finder = GameObject::Create("ObjectFinder")->AddComponent<ObjectFinder>();
    GameObject* gameUi = VDR::uitest::UiObject("GameUI", nullptr);
    UISingleScreenConfigurable* dialog = VDR::uitest::AddDialog(gameUi);
    finder->gameUIManager = gameUi->AddComponent<UIManagerGame>();
    UIManager& ui = *finder->gameUIManager;
    ui.confirmDialog = dialog;
    GameObject* kickGo = GameObject::Create("RelationsManager");
    // Stays inactive until the view has its id and both components are on, so nothing starts on a
    // half-built object.
    kickGo->SetActive(false);
    kickGo->AddComponent<multiplayer::NetworkView>()->sceneViewId = 7;
    kickGo->AddComponent<RelationsManager>();
    auto* probe = kickGo->AddComponent<KickVoteProbe>();
    kickGo->SetActive(true);

    GameObject* board = GameObject::Create("ScoreBoard", std::make_unique<engine::RectTransform>());
    // Inactive while the panel, the highlights and the buttons are assigned; the manager finds
    // them all in place when the board is switched on.
    board->SetActive(false);
    auto* manager = board->AddComponent<ScoreTableManager>();
    ScoreTable* panel = Panel(-1);
    panel->transform()->SetParent(board->transform(), false);
    manager->scoreVisualizerPanelDefault = panel;
    auto highlight = [&](const char* name) {
        GameObject* go = GameObject::Create(name, std::make_unique<engine::RectTransform>());
        go->transform()->SetParent(board->transform(), false);
        return go->transform();
    };
    manager->activeTransformUnderlay = highlight("Underlay");
    manager->activeTransformOverlay = highlight("Overlay");
    auto button = [&](const char* name) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(board->transform(), false);
        return go->AddComponent<engine::Button>();
    };
    manager->kickRequestButton = button("Kick");
    manager->resetSelectionButton = button("Reset");
    board->SetActive(true);
    Frames(1);

    ASSERT_EQ(panel->rows.size(), 3u);
    auto row = [&](int i) { return panel->rows[static_cast<std::size_t>(i)]; };
    EXPECT_TRUE(row(0)->backgroundImage->enabled()) << "the local player's row";
    EXPECT_FALSE(row(2)->backgroundImage->enabled());
    EXPECT_EQ(row(0)->scoreRowButton->onClick.listenerCount(), 0) << "one's own row cannot be picked";
    EXPECT_EQ(row(1)->scoreRowButton->onClick.listenerCount(), 0) << "nor a bot's";
    EXPECT_EQ(row(2)->scoreRowButton->onClick.listenerCount(), 2) << "select, then the click sound";
    EXPECT_EQ(ScoreTableManager::selectedPlayerId, -1);
    // With nobody selected the highlights are not hidden but parked far off the board.
    EXPECT_EQ(manager->activeTransformUnderlay->localPosition(), Vector3(-10000, -10000, 0));
    // The kick and cancel buttons stand only beside a selected row.
    const auto buttonsShown = [&] {
        const bool kick = manager->kickRequestButton->gameObject()->activeSelf();
        // The two buttons must agree, so the state of one can stand for both.
        EXPECT_EQ(manager->resetSelectionButton->gameObject()->activeSelf(), kick);
        return kick;
    };
    EXPECT_FALSE(buttonsShown());

    // Picking the row stretches both highlights over it and hands them back to the board.
    auto covers = [&](int i) {
        // Checks both highlights: back under the board, on the row's position, and with anchors
        // from corner to corner.
        for (engine::Transform* h :
             {manager->activeTransformUnderlay.Get(), manager->activeTransformOverlay.Get()}) {
            EXPECT_EQ(h->parent(), board->transform());
            EXPECT_LT(Vector3::Distance(h->position(), row(i)->transform()->position()), 1e-3f) << h->name();
            auto* rect = static_cast<engine::RectTransform*>(h);
            EXPECT_EQ(rect->anchorMin(), engine::Vector2(0, 0));
            EXPECT_EQ(rect->anchorMax(), engine::Vector2(1, 1));
        }
        // The underlay returns to index 1 and the overlay to the last place, whichever row was
        // picked, so their order among the board's children does not drift.
        EXPECT_EQ(manager->activeTransformUnderlay->GetSiblingIndex(), 1);
        EXPECT_EQ(manager->activeTransformOverlay->GetSiblingIndex(), board->transform()->childCount() - 1);
    };
    row(2)->scoreRowButton->onClick.Invoke();
    EXPECT_EQ(ScoreTableManager::selectedPlayerId, 55);
    EXPECT_TRUE(buttonsShown());
    covers(2);
    // Spreads the rows 30 apart, the template's height. Highlights left behind at row 2 would now
    // be 60 away from row 0, so the second check cannot pass by chance.
    row(0)->transform()->SetLocalPosition({0, 60, 0});
    row(1)->transform()->SetLocalPosition({0, 30, 0});
    row(2)->transform()->SetLocalPosition({0, 0, 0});
    // 90 beats the local player's 30, so the selected player moves from row 2 to row 0.
    other->score = 90;
    // Marks the player list as changed, for the board to rebuild its rows in the frames that
    // follow.
    GameManager::MarkPlayersChanged();
    Frames(2);
    ASSERT_EQ(row(0)->playerId, 55) << "the refresh puts the leader first";
    covers(0);

    // The question names the player as the board shows the name; declining keeps the selection.
    const std::string question =
        LocalizationDataReferences::GetInstance()->voteKickQuestionLD->TranslatedName().value_or("");
    // A missing translation becomes empty text above; without this check the message would be
    // compared with an incomplete question.
    ASSERT_FALSE(question.empty());
    manager->kickRequestButton->onClick.Invoke();
    ASSERT_TRUE(dialog->IsShown());
    // The message is the question, a space, the name as the board shows it and a question mark;
    // the name's markup must not come through as a tag.
    EXPECT_EQ(VDR::uitest::MessageOf(dialog), question + " " + ScoreTableRow::ShownName("<i>Bea</i>") + "?");
    EXPECT_EQ(VDR::uitest::MessageOf(dialog).find("<i>"), std::string::npos);
    EXPECT_EQ(dialog->textConfirm->text(),
              LocalizationDataReferences::GetInstance()->yesLD->TranslatedName());
    EXPECT_EQ(dialog->textDecline->text(), LocalizationDataReferences::GetInstance()->noLD->TranslatedName());
    ui.AnswerDialog(false);
    EXPECT_EQ(ScoreTableManager::selectedPlayerId, 55);
    EXPECT_TRUE(probe->requests.empty());

    // Confirming asks the master for the vote, by this player, and clears the selection.
    manager->kickRequestButton->onClick.Invoke();
    ui.AnswerDialog(true);
    ASSERT_EQ(probe->requests.size(), 1u);
    // The player to be kicked comes first, the one who asks second.
    EXPECT_EQ(probe->requests[0], std::make_pair(std::int32_t(55), GameManager::LocalPlayerId()));
    EXPECT_EQ(ScoreTableManager::selectedPlayerId, -1);
    // Clearing the selection parks the highlights again.
    EXPECT_EQ(manager->activeTransformOverlay->localPosition(), Vector3(-10000, -10000, 0));
    // The same player is picked and confirmed once more right away; the question still opens, but
    // the count of requests stays at 1.
    row(0)->scoreRowButton->onClick.Invoke();
    manager->kickRequestButton->onClick.Invoke();
    ui.AnswerDialog(true);
    EXPECT_EQ(probe->requests.size(), 1u) << "one request per 10 s leaves the client";
    // A question answered after the selection moved to someone else asks for nothing.
    row(0)->scoreRowButton->onClick.Invoke();
    manager->kickRequestButton->onClick.Invoke();
    // The dialog is still open about player 55 when the selection moves. Any other id would do,
    // and no counter needs to stand behind 77.
    ScoreTableManager::SelectPlayerRow(77, row(1)->transform());
    ui.AnswerDialog(true);
    // The selection of 77 is left alone, whereas the confirmed vote above cleared the one it was
    // about.
    EXPECT_EQ(ScoreTableManager::selectedPlayerId, 77);

    // The reset button clears; with no selection, or once the player has left, kick asks nothing.
    row(0)->scoreRowButton->onClick.Invoke();
    manager->resetSelectionButton->onClick.Invoke();
    EXPECT_EQ(ScoreTableManager::selectedPlayerId, -1);
    EXPECT_FALSE(buttonsShown());
    manager->kickRequestButton->onClick.Invoke();
    EXPECT_FALSE(dialog->IsShown());
    row(0)->scoreRowButton->onClick.Invoke();
    // The counter goes while its row is selected, so kick has to look the player up again instead
    // of relying on the selection.
    engine::DestroyImmediate(other->gameObject());
    manager->kickRequestButton->onClick.Invoke();
    EXPECT_FALSE(dialog->IsShown());
}

TEST_F(ScoreTableTest, TheArenasScoreBoardShowsBothTeamsInATeamMode) {
    ASSERT_TRUE(testsupport::LoadArenaWithoutMatch("ArenaColosseum"));
    Hud();
    OfflineRoom(std::int16_t(10), 1);
    auto* director = MakeDirector<Director>("DirectorTeamDeathmatch");
    // Red gets the scores 0, 20 and 40, blue 10 and 30. Blue's leader is therefore the bot made
    // with i = 3, whose id is -1000004.
    for (int i = 0; i < 5; ++i) BotCounter(-1000001 - i, i % 2)->score = 10 * i;
    director->redScore = 3;
    director->blueScore = 2;
    Frames(1);
    // Looked up through its parent's transform, which finds the board even while it is inactive.
    engine::Transform* found = GameObject::Find("GameUI")->transform()->Find("ScoreBoard");
    ASSERT_NE(found, nullptr);
    GameObject* board = found->gameObject();
    EXPECT_FALSE(board->activeSelf()) << "shown only when the player opens it";
    // The panels are filled once the board is on and a frame has passed, so the rows are read only
    // after that.
    board->SetActive(true);
    Frames(1);
    auto* manager = ScoreTableManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->teamMode);
    ScoreTable& all = *manager->scoreVisualizerPanelDefault;
    ScoreTable& red = *manager->scoreVisualizerPanelRed;
    ScoreTable& blue = *manager->scoreVisualizerPanelBlue;
    // In team mode the two team panels replace the common one, which is switched off.
    EXPECT_FALSE(all.gameObject()->activeSelf());
    ASSERT_EQ(red.rows.size(), 3u);
    ASSERT_EQ(blue.rows.size(), 2u);
    EXPECT_EQ(red.rows[0]->scoreText->text(), "40") << "highest first";
    EXPECT_EQ(red.rows[2]->positionText->text(), "3");
    EXPECT_EQ(blue.rows[0]->nameText->text(), "Bot -1000004");
    EXPECT_EQ(red.teamScoreText->text(), "3");
    EXPECT_EQ(blue.teamScoreText->text(), "2");
    EXPECT_EQ(red.rows[0]->transform()->parent(), red.rowsParent.Get());
    // A bot's row cannot be picked, so kick has nobody to ask about.
    red.rows[0]->scoreRowButton->onClick.Invoke();
    manager->kickRequestButton->onClick.Invoke();
    EXPECT_EQ(ScoreTableManager::selectedPlayerId, -1);
    board->SetActive(false);
}

}  // namespace
}  // namespace matchtest

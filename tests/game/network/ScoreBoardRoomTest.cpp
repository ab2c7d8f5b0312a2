// The score board a client shows, fed from the counters of a room: its own, the master's bots and
// another game's, and what stays on it once the match is over.
#include "tests/game/network/RoomRig.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/actor/EquipmentSet.h"
#include "game/match/BotSpawner.h"
#include "game/match/Director.h"
#include "game/match/ScoreCounter.h"
#include "game/match/ScoreTable.h"
#include "game/match/ScoreTableManager.h"
#include "game/match/ScoreTableRow.h"
#include "game/session/GameManager.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace nettest {
namespace {

using engine::GameObject;

class ScoreBoardRoom : public RoomRig {
protected:
    // A closed board of one panel for all, its rows of texts.
    static ScoreTableManager* Board() {
        GameObject* board = GameObject::Create("ScoreBoard", std::make_unique<engine::RectTransform>());
        board->SetActive(false);
        auto* manager = board->AddComponent<ScoreTableManager>();
        GameObject* panel = GameObject::Create("PanelAll");
        panel->transform()->SetParent(board->transform(), false);
        auto* table = panel->AddComponent<ScoreTable>();
        table->teamFilter = -1;
        table->rowsParent = panel->transform();
        GameObject* rowGo = GameObject::Create("RowTemplate", std::make_unique<engine::RectTransform>());
        auto* row = rowGo->AddComponent<ScoreTableRow>();
        row->rectTransform = rowGo->transform();
        engine::Ref<engine::Text>* texts[] = {&row->positionText, &row->nameText, &row->scoreText,
                                              &row->killsText, &row->deathsText};
        for (engine::Ref<engine::Text>* t : texts) {
            GameObject* go = GameObject::Create("Text");
            go->transform()->SetParent(rowGo->transform(), false);
            *t = go->AddComponent<engine::Text>();
        }
        rowGo->SetActive(false);
        rowGo->transform()->SetParent(panel->transform(), false);
        table->rowTemplate = row;
        manager->scoreVisualizerPanelDefault = table;
        return manager;
    }
    // "name score kills deaths" per row shown, top first.
    static std::vector<std::string> Shown(const ScoreTableManager& board) {
        std::vector<std::string> out;
        const ScoreTable& panel = *board.scoreVisualizerPanelDefault;
        for (int i = 0; i < panel.shownCount; ++i) {
            const ScoreTableRow& r = *panel.rows[static_cast<std::size_t>(i)];
            out.push_back(r.nameText->text() + " " + r.scoreText->text() + " " + r.killsText->text() + " " +
                          r.deathsText->text());
        }
        return out;
    }
    // The rows every active counter here gives, as the board shows them, top first.
    static std::vector<std::string> Counted() {
        std::vector<const ScoreCounter*> counters;
        for (const auto& ref : ScoreCounter::activeCounters)
            if (const ScoreCounter* c = ref.TryGet()) counters.push_back(c);
        std::stable_sort(counters.begin(), counters.end(),
                         [](const ScoreCounter* a, const ScoreCounter* b) { return a->score > b->score; });
        std::vector<std::string> out;
        for (const ScoreCounter* c : counters)
            out.push_back(c->playerName + " " + std::to_string(c->score) + " " + std::to_string(c->kills) +
                          " " + std::to_string(c->deaths));
        return out;
    }
};

// Opened before another game's counter comes, the board takes it in, its counts as they stream, and
// the master's bot. After game over, a player who leaves (as a game does once it has read its
// board) keeps the row the end gave them, and a bot switched on after it stays off the final table:
// the board the runner prints is the one on the screen.
TEST_F(ScoreBoardRoom, RemoteCountersJoinAnOpenBoardAndAPlayerWhoLeavesAfterGameOverKeepsTheirRow) {
    NetworkSession& ann = Join("Ann");
    // The match scene's game manager raises the players-changed event the board refreshes on.
    GameObject::Create("GameManager")->AddComponent<GameManager>();
    ASSERT_NE(Spawn(ann, "DirectorDeathmatch", {}, true), nullptr);
    Director* director = Director::Instance();
    ASSERT_NE(director, nullptr);
    engine::GameObject* mine = Spawn(ann, "ScoreCounter", {false, std::int32_t(0)}, false);
    ASSERT_NE(mine, nullptr);
    engine::GameObject* botGo = Spawn(
        ann, "ScoreCounter", BotSpawner::BotCounterRecord(-1000001, 7, "Bot Vega", 2, EquipmentSet{}), true);
    ASSERT_NE(botGo, nullptr);
    auto* bot = botGo->GetComponent<ScoreCounter>();
    bot->SetActive(true);
    bot->score = 5;
    // A bot left out of play while the room is full.
    engine::GameObject* benchGo = Spawn(
        ann, "ScoreCounter", BotSpawner::BotCounterRecord(-1000002, 8, "Bot Orion", 2, EquipmentSet{}), true);
    ASSERT_NE(benchGo, nullptr);
    ScoreTableManager* board = Board();
    board->gameObject()->SetActive(true);
    Frames(2);
    ASSERT_EQ(Shown(*board).size(), 2u) << "Ann and her bot";

    net::NetworkClient& ben = BareJoin("Ben");
    const std::int32_t benId = std::stoi(ben.UserId());
    net::ViewPtr benView =
        ben.Instantiate("ScoreCounter", Vector3::zero, Quaternion::identity, {false, std::int32_t(0)});
    std::int32_t benScore = 30;
    benView->AddObserver({[&](net::StreamWriter& w) {
                              w.SendNext(net::Value(std::uint8_t(31)));
                              w.SendNext(net::Value(true));
                              w.SendNext(net::Value(std::uint8_t(1)));
                              w.SendNext(net::Value(benScore));
                              w.SendNext(net::Value(std::int16_t(0)));
                              w.SendNext(net::Value(std::int16_t(2)));
                          },
                          nullptr});
    ASSERT_TRUE(FramesUntil([&] {
        const ScoreCounter* c = ScoreCounter::FindByPlayerId(benId);
        return c && c->score == 30;
    }));
    Frames(2);
    EXPECT_EQ(Shown(*board), (std::vector<std::string>{"Ben 30 0 2", "Bot Vega 5 0 0", "Ann 0 0 0"}));
    benScore = 45;
    ASSERT_TRUE(FramesUntil([&] { return Shown(*board).front() == "Ben 45 0 2"; }))
        << "a remote count that changes while the board is open";
    EXPECT_EQ(Shown(*board), Counted());

    // Game over: Ben says his final counts, then leaves.
    director->gameOverHandled = true;
    ScoreCounter::OnGameOver();
    ASSERT_TRUE(benView->Rpc("FinalCountRPC", net::RpcTarget::Others,
                             {net::Value(std::uint8_t(1)), net::Value(std::int32_t(50)),
                              net::Value(std::int16_t(0)), net::Value(std::int16_t(3))}));
    ASSERT_TRUE(FramesUntil([] { return ScoreCounter::AllActiveFinal(); }));
    Frames(2);
    const std::vector<std::string> atGameOver = Shown(*board);
    EXPECT_EQ(atGameOver, Counted());
    EXPECT_EQ(atGameOver, (std::vector<std::string>{"Ben 50 0 3", "Bot Vega 5 0 0", "Ann 0 0 0"}));
    ASSERT_TRUE(ben.LeaveRoom());
    ASSERT_TRUE(FramesUntil([&] { return ScoreCounter::FindByPlayerId(benId) == nullptr; }));
    Frames(2);
    EXPECT_EQ(Shown(*board), atGameOver) << "the final table lost the row of a player who left after it";
    // The room has a place again, and the master switches a bot on: it plays in the next match.
    benchGo->GetComponent<ScoreCounter>()->SetActive(true);
    Frames(2);
    EXPECT_EQ(Shown(*board), atGameOver);
    // Closed and opened again, as the game-over screen shows it, it is still the final table.
    board->gameObject()->SetActive(false);
    board->gameObject()->SetActive(true);
    EXPECT_EQ(Shown(*board), atGameOver);

    // The next match's board starts from the counters alone.
    director->gameOverHandled = false;
    GameManager::MarkPlayersChanged();
    Frames(2);
    EXPECT_EQ(Shown(*board), (std::vector<std::string>{"Bot Vega 5 0 0", "Ann 0 0 0", "Bot Orion 0 0 0"}));
}

// A player who leaves the room and comes straight back, both in the news this game reads in one
// frame (it stalled a moment): the new counter takes the old one's place, and the board shows the
// player once, as every other game's does.
TEST_F(ScoreBoardRoom, APlayerWhoLeavesAndComesBackInOneFramesNewsHasOneRow) {
    NetworkSession& ann = Join("Ann");
    GameObject::Create("GameManager")->AddComponent<GameManager>();
    ASSERT_NE(Spawn(ann, "DirectorDeathmatch", {}, true), nullptr);
    ASSERT_NE(Spawn(ann, "ScoreCounter", {false, std::int32_t(0)}, false), nullptr);
    ScoreTableManager* board = Board();
    board->gameObject()->SetActive(true);
    net::NetworkClient& ben = BareJoin("Ben");
    const std::int32_t benId = std::stoi(ben.UserId());
    const auto counter = [&] {
        return ben.Instantiate("ScoreCounter", Vector3::zero, Quaternion::identity, {false, std::int32_t(0)});
    };
    ASSERT_NE(counter(), nullptr);
    ASSERT_TRUE(FramesUntil([&] { return ScoreCounter::FindByPlayerId(benId) != nullptr; }));

    // Out and in again, with a new counter, while Ann's game runs no frame.
    const auto withoutAnn = [&](auto done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            now += kDt;
            ben.Service();
            ben.SendOutgoingCommands();
            server->Service(0);
        }
        return done();
    };
    ASSERT_TRUE(ben.LeaveRoom());
    ASSERT_TRUE(withoutAnn([&] { return ben.State() == net::ClientState::ConnectedToMaster; }));
    ASSERT_TRUE(ben.JoinRoom("arena"));
    ASSERT_TRUE(withoutAnn([&] { return ben.InRoom(); }));
    const net::ViewPtr second = counter();
    ASSERT_NE(second, nullptr);
    ben.SendOutgoingCommands();
    server->Service(0);

    ASSERT_TRUE(FramesUntil([&] {
        const ScoreCounter* c = ScoreCounter::FindByPlayerId(benId);
        return c && c->networkView()->viewId() == second->ViewId();
    })) << "the returning player's counter was refused";
    Frames(2);
    EXPECT_EQ(Shown(*board), Counted());
    std::vector<std::string> names = Shown(*board);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Ann 0 0 0", "Ben 0 0 0"}));
}

}  // namespace
}  // namespace nettest

// The shipped arenas' game manager turning a loaded scene into a match: the offline test room or
// the room it finds, the match state read from it, the director, the local player and the bots
// through the chosen spawner, the teams kept balanced, and its answers to the room's events.
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/data/GameModeDataContainer.h"
#include "game/localization/LocalizationManager.h"
#include "game/match/BotSpawnerDeathmatch.h"
#include "game/match/BotSpawnerOneTeam.h"
#include "game/match/BotSpawnerTwoTeams.h"
#include "game/match/Director.h"
#include "game/match/PlayerSpawner.h"
#include "game/match/ScoreCounter.h"
#include "game/session/GameManager.h"
#include "game/ui/framework/UIManagerGame.h"
#include "game/ui/hud/NotificationsManager.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/ui/Button.h"
#include "platform/multiplayer/Network.h"
#include "platform/net/NetworkClient.h"
#include "tests/game/actor/ActorTest.h"

namespace {

using namespace actortest;
using multiplayer::Network;

constexpr double kQuarter = 0.25;

struct PlayersChangedCount {
    int raises = 0;
    void OnPlayersChanged() { ++raises; }
};

class GameManagerTest : public ActorTest {
protected:
    void TearDown() override {
        if (HasFailure())
            for (const std::string& l : logs) std::cerr << "log: " << l << "\n";
        ActorTest::TearDown();
    }
    // An offline room of that name and properties, made before the scene starts.
    static void Room(net::Properties props, const std::string& name = "room", std::uint8_t maxPlayers = 8) {
        net::NetworkClient& client = Network::Client();
        client.SetOfflineMode(true);
        net::RoomOptions options;
        options.maxPlayers = maxPlayers;
        options.customRoomProperties = std::move(props);
        ASSERT_TRUE(client.CreateRoom(name, options));
    }
    // A room of the launcher's kind: scene "s" 1, mode "m", bots off unless asked.
    static net::Properties Props(int mode, std::optional<std::uint8_t> d = std::nullopt,
                                 std::optional<std::uint8_t> l = std::nullopt, bool bots = false) {
        net::Properties p{{"s", net::Value(std::uint8_t{1})},
                          {"m", net::Value(static_cast<std::uint8_t>(mode))},
                          {"b", net::Value(bots)}};
        if (d) p["d"] = net::Value(*d);
        if (l) p["l"] = net::Value(*l);
        return p;
    }
    GameManager* Arena(const char* name = "ArenaColosseum") {
        EXPECT_TRUE(engine::SceneManager::LoadScene(name));
        GameManager* m = GameManager::GetInstance();
        EXPECT_NE(m, nullptr);
        return m;
    }
    static void Quarter(int n = 1) { engine::Runtime::StepFrames(n, kQuarter); }
    static int BotCharacters() {
        int n = 0;
        for (const auto& ref : ActorData::allActors)
            if (const ActorData* a = ref.TryGet(); a && a->playerId <= GameConstants::BOT_PLAYER_ID) ++n;
        return n;
    }
    // A human player's active counter on that team, as another client's would be here.
    static ScoreCounter* HumanCounter(std::int32_t team) {
        auto* c = GameObject::Create("OtherPlayer")->AddComponent<ScoreCounter>();
        c->teamId = team;
        c->SetActive(true);
        return c;
    }
    static int TeamNotifications() {
        int n = 0;
        if (NotificationsManager* m = NotificationsManager::GetInstance())
            for (const auto& p : m->panels) n += p.kind == GameManager::kTeamNotification ? 1 : 0;
        return n;
    }
};

// Opened with no room: the offline test room with the scene's test settings, the deathmatch
// director, the local player and the bots of the free-for-all spawner, and nothing sent.
TEST_F(GameManagerTest, WithoutARoomTheArenaPlaysAnOfflineTestRoomWithDirectorPlayerAndBots) {
    for (const char* arena : {"ArenaColosseum", "ArenaFrostpeak"}) {
        SCOPED_TRACE(arena);
        engine::Runtime::Reset();
        GameManager* m = Arena(arena);
        ASSERT_NE(m, nullptr);
        m->playersCountTest = 4;
        Quarter();
        net::NetworkClient& client = Network::Client();
        ASSERT_TRUE(client.InRoom());
        EXPECT_TRUE(client.OfflineMode());
        const net::Room& room = *client.CurrentRoom();
        EXPECT_TRUE(room.isVisible);
        EXPECT_EQ(room.maxPlayers, 4);
        EXPECT_EQ(room.Get<std::uint8_t>("m"), std::uint8_t{0});
        EXPECT_EQ(room.Get<bool>("b"), true);
        EXPECT_EQ(room.propertiesListedInLobby.size(), 11u);
        ASSERT_NE(Director::Instance(), nullptr);
        EXPECT_EQ(GameManager::LocalPlayerId(), 0);
        EXPECT_EQ(GameManager::LocalTeamId(), 0);
        EXPECT_EQ(GameManager::Difficulty(), 1);
        EXPECT_NE(dynamic_cast<BotSpawnerDeathmatch*>(m->activeBotSpawner()), nullptr);
        ASSERT_NE(PlayerSpawner::LocalScoreCounter(), nullptr);
        for (int i = 0; i < 40 && (BotCharacters() < 3 || !PlayerSpawner::LocalPlayer()); ++i) Quarter();
        EXPECT_NE(PlayerSpawner::LocalPlayer(), nullptr);
        EXPECT_GE(BotCharacters(), 3);
        for (const std::string& l : logs) EXPECT_EQ(l.find("ReloadSceneRPC"), std::string::npos) << l;
    }
}

// The room's settings into the match state: difficulty, level bracket, NPC level and the teams.
TEST_F(GameManagerTest, RoomSettingsBecomeTheMatchState) {
    struct Case {
        const char* what;
        std::optional<std::uint8_t> d, l;
        int difficulty;
        float low, high;
        int npcLevel;
    };
    const Case cases[] = {
        {"no d, no l", std::nullopt, std::nullopt, 1, 0, 49, 4},
        {"l 7", 0, 7, 0, 40, 49, 40},
        {"bracket 3 at difficulty 2", 2, 3, 2, 20, 29, 29},
        {"d beyond the difficulty table", 9, 1, 1, 0, 9, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Runtime::Reset();
        Room(Props(0, c.d, c.l));
        Arena();
        Quarter();
        EXPECT_EQ(GameManager::Difficulty(), c.difficulty);
        EXPECT_EQ(GameManager::LevelRange().first, c.low);
        EXPECT_EQ(GameManager::LevelRange().second, c.high);
        EXPECT_EQ(GameManager::RoomNPCLevel(), c.npcLevel);
        EXPECT_NE(Director::Instance(), nullptr);
    }
    // With no mode active, the mode registry reads the room's.
    engine::Runtime::Reset();
    Room(Props(2));
    Arena();
    GameModeDataContainer::SetActiveGameMode(nullptr);
    ASSERT_NE(GameModeDataContainer::GetActiveGameMode(), nullptr);
    EXPECT_EQ(GameModeDataContainer::GetActiveGameMode()->id, 2);
}

// A room without a valid game mode is refused with a message and ends in the menu, never half set up.
TEST_F(GameManagerTest, ARoomWithoutAValidModeIsRefusedAndEndsInTheMenu) {
    for (const bool absent : {true, false}) {
        SCOPED_TRACE(absent ? "no m" : "m 99");
        engine::Runtime::Reset();
        net::Properties p = Props(99);
        if (absent) p.erase("m");
        Room(p);
        GameManager* m = Arena();
        Quarter();
        EXPECT_EQ(Director::Instance(), nullptr);
        EXPECT_EQ(PlayerSpawner::LocalScoreCounter(), nullptr);
        EXPECT_EQ(m->activeBotSpawner(), nullptr);
        bool said = false;
        for (const std::string& l : logs) said = said || l.find("cannot be played") != std::string::npos;
        EXPECT_TRUE(said);
        for (int i = 0; i < 20 && engine::SceneManager::GetActiveScene().name() != "Menu"; ++i) Quarter();
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Menu");
    }
}

// The first team a frame after start counts the other humans only; the player's own counter and
// bots are left out, a tie goes to red, and the first assignment posts one notification.
TEST_F(GameManagerTest, TheFirstTeamIsTheSmallerOne) {
    struct Case {
        int red, blue, team;
    };
    for (const Case c : {Case{2, 1, 1}, Case{1, 1, 0}, Case{0, 3, 0}}) {
        SCOPED_TRACE(std::to_string(c.red) + " red, " + std::to_string(c.blue) + " blue");
        engine::Runtime::Reset();
        Room(Props(1));
        GameManager* m = Arena();
        for (int i = 0; i < c.red; ++i) HumanCounter(0);
        for (int i = 0; i < c.blue; ++i) HumanCounter(1);
        Quarter();
        EXPECT_FALSE(m->teamAssigned());
        Quarter();
        ASSERT_TRUE(m->teamAssigned());
        EXPECT_EQ(GameManager::LocalTeamId(), c.team);
        EXPECT_EQ(PlayerSpawner::LocalScoreCounter()->teamId, c.team);
        EXPECT_EQ(Network::Client().LocalPlayer()->Get<std::int32_t>("t"), c.team);
        EXPECT_EQ(TeamNotifications(), 1);
        const auto& panel = NotificationsManager::GetInstance()->panels.back();
        EXPECT_EQ(panel.text, LocalizationManager::Translate(c.team == 0 ? "ui_team_red" : "ui_team_blue"));
        EXPECT_NE(panel.text.find(c.team == 0 ? "Red" : "Blue"), std::string::npos) << panel.text;
    }
}

// A test room's player limit outside 1..255 is named and cut to the range when the scene loads.
TEST_F(GameManagerTest, ATestRoomLimitOutsideAByteIsCutWhenTheSceneLoads) {
    GameObject* go = GameObject::Create("GameManager");
    go->SetActive(false);
    auto* m = go->AddComponent<GameManager>();
    m->gameModeDataTest = 0;
    m->playersCountTest = 300;
    go->SetActive(true);
    EXPECT_EQ(m->playersCountTest, 255);
    bool said = false;
    for (const std::string& l : logs) said = said || l.find("playersCountTest 300") != std::string::npos;
    EXPECT_TRUE(said);
    Quarter();
    ASSERT_TRUE(Network::Client().InRoom());
    EXPECT_EQ(Network::Client().CurrentRoom()->maxPlayers, 255);
}

// The team-switch button: red 3 (the player among them) against blue 2 moves the player to blue
// with two notifications; 2 against 2 keeps the team and shows it once. The button goes off.
TEST_F(GameManagerTest, TheTeamSwitchButtonMovesThePlayerOnlyOutOfTheBiggerTeam) {
    struct Case {
        int otherRed, blue, team, notifications;
    };
    for (const Case c : {Case{2, 2, 1, 2}, Case{1, 2, 0, 1}}) {
        SCOPED_TRACE(std::to_string(c.otherRed + 1) + " red against " + std::to_string(c.blue));
        engine::Runtime::Reset();
        Room(Props(1));
        GameManager* m = Arena();
        Quarter(2);
        ASSERT_TRUE(m->teamAssigned());
        ASSERT_EQ(GameManager::LocalTeamId(), 0);
        for (int i = 0; i < c.otherRed; ++i) HumanCounter(0);
        for (int i = 0; i < c.blue; ++i) HumanCounter(1);
        UIManagerGame* ui = UIManagerGame::Instance();
        ASSERT_TRUE(ui && ui->teamSwitchButton);
        // Shown and on, as a death in a team mode leaves it.
        ui->teamSwitchButton->gameObject()->SetActive(true);
        ui->teamSwitchButton->SetInteractable(true);
        const int before = TeamNotifications();
        ui->teamSwitchButton->Press();
        EXPECT_EQ(GameManager::LocalTeamId(), c.team);
        EXPECT_EQ(TeamNotifications() - before, c.notifications);
        EXPECT_EQ(Network::Client().LocalPlayer()->Get<std::int32_t>("t"), c.team);
        EXPECT_EQ(ui->teamSwitchButton->interactable(), c.team == 0 ? true : false);
    }
}

// Many score changes in one frame make one PlayersChanged at the next tick; none, none.
TEST_F(GameManagerTest, PlayersChangedIsRaisedOncePerFrameOfChanges) {
    GameManager* m = Arena();
    Quarter(3);
    PlayersChangedCount count;
    EventsManager::AddPlayersChangedListener({&count, &PlayersChangedCount::OnPlayersChanged});
    Quarter();
    EXPECT_EQ(count.raises, 0);
    for (int i = 0; i < 5; ++i) GameManager::MarkPlayersChanged();
    EXPECT_EQ(count.raises, 0);
    m->Tick();
    EXPECT_EQ(count.raises, 1);
    Quarter();
    EXPECT_EQ(count.raises, 1);
    EventsManager::RemovePlayersChangedListener({&count, &PlayersChangedCount::OnPlayersChanged});
}

// The bot spawner is ticked while the match runs, never after game over.
TEST_F(GameManagerTest, NoBotTickAfterGameOver) {
    GameManager* m = Arena();
    Quarter();
    BotSpawner* bots = m->activeBotSpawner();
    ASSERT_NE(bots, nullptr);
    Quarter(7);
    const int running = BotCharacters();
    EXPECT_GT(running, 0);
    Director::Instance()->gameOver = true;
    bots->checkTimer = 0;
    Quarter(8);
    EXPECT_EQ(bots->checkTimer, 0);
    EXPECT_EQ(BotCharacters(), running);
}

// "CAMPAIGN" gets no bots, at start or when this client becomes the master; another room picks
// the spawner of its mode then, without the initial fill, and lowers the player limit.
TEST_F(GameManagerTest, TheCampaignGetsNoBotsAndANewMasterTakesTheModesSpawner) {
    struct Case {
        const char* room;
        int mode;
        bool bots;
    };
    for (const Case c : {Case{"CAMPAIGN", 0, false}, Case{"room", 1, true}, Case{"room", 4, true}}) {
        SCOPED_TRACE(std::string(c.room) + " mode " + std::to_string(c.mode));
        engine::Runtime::Reset();
        Room(Props(c.mode, std::nullopt, std::nullopt, true), c.room, 10);
        GameManager* m = Arena();
        Quarter();
        EXPECT_EQ(m->activeBotSpawner() != nullptr, c.bots);
        const std::size_t counters = ScoreCounter::botCounters.size();
        m->OnMasterClientSwitched(*Network::Client().LocalPlayer());
        EXPECT_EQ(m->activeBotSpawner() != nullptr, c.bots);
        if (c.mode == 1) {
            EXPECT_NE(dynamic_cast<BotSpawnerTwoTeams*>(m->activeBotSpawner()), nullptr);
        }
        if (c.mode == 4) {
            EXPECT_NE(dynamic_cast<BotSpawnerOneTeam*>(m->activeBotSpawner()), nullptr);
        }
        EXPECT_EQ(ScoreCounter::botCounters.size(), counters);  // no second fill
        // Mode limit 12 (4 in waves) against the scene's 8.
        EXPECT_EQ(Network::Client().CurrentRoom()->maxPlayers, c.mode == 4 ? 4 : 8);
    }
}

// What the room or a player may not make this client do: a reload from a player who is not the
// master, of a scene that is not the room's, a team that is not a team.
TEST_F(GameManagerTest, ForgedReloadsAndTeamsAreRefusedAndPlayGoesOn) {
    Room(Props(1));
    GameManager* m = Arena();
    Quarter(2);
    net::NetworkClient& client = Network::Client();
    const std::int32_t master = client.CurrentRoom()->masterClientId;
    m->ReloadSceneRPC("ArenaColosseum", net::MessageInfo{master + 1, 0});
    m->ReloadSceneRPC("ArenaFrostpeak", net::MessageInfo{master, 0});
    m->ReloadSceneRPC("Menu", net::MessageInfo{master, 0});
    m->ReloadSceneRPC("../../etc/passwd", net::MessageInfo{master, 0});
    EXPECT_TRUE(client.IsMessageQueueRunning());
    Quarter(4);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "ArenaColosseum");
    EXPECT_EQ(GameManager::GetInstance(), m);

    ScoreCounter* own = PlayerSpawner::LocalScoreCounter();
    ASSERT_NE(own, nullptr);
    const int team = own->teamId;
    for (const net::Value& t : {net::Value(std::string("1")), net::Value(std::int32_t{7}), net::Value(1.0f)})
        m->OnPlayerPropertiesUpdate(*client.LocalPlayer(), {{"t", t}});
    EXPECT_EQ(own->teamId, team);
    m->OnPlayerPropertiesUpdate(*client.LocalPlayer(), {{"t", net::Value(std::int32_t{1 - team})}});
    EXPECT_EQ(own->teamId, 1 - team);
}

// The master's own reload: the client only holds its messages and records the scene; the scene
// loader loads it once, and the new scene's start lets the messages go again.
TEST_F(GameManagerTest, ARestartReloadsTheSceneOnceAndTheNewStartResumesTheQueue) {
    GameManager* m = Arena();
    Quarter(2);
    net::NetworkClient& client = Network::Client();
    m->RestartMatch();
    EXPECT_FALSE(client.IsMessageQueueRunning());
    EXPECT_EQ(client.LoadedLevel(), "ArenaColosseum");
    EXPECT_FALSE(client.CurrentRoom()->isVisible);
    int loads = 0;
    const int token =
        engine::SceneManager::SubscribeSceneLoaded([&](engine::Scene, engine::LoadSceneMode) { ++loads; });
    for (int i = 0; i < 20 && (GameManager::GetInstance() == m || !client.IsMessageQueueRunning()); ++i)
        Quarter();
    engine::SceneManager::UnsubscribeSceneLoaded(token);
    EXPECT_EQ(loads, 1);
    EXPECT_NE(GameManager::GetInstance(), m);
    EXPECT_TRUE(client.IsMessageQueueRunning());
    EXPECT_TRUE(client.CurrentRoom()->isVisible);
    EXPECT_NE(Director::Instance(), nullptr);
}

// Leaving ends in the menu; a pause offline changes nothing.
TEST_F(GameManagerTest, LeavingEndsInTheMenuAndAnOfflinePauseChangesNothing) {
    GameManager* m = Arena();
    Quarter(2);
    engine::Prefs::SetInt(GameConstants::DISCONNECT_REASON_ID, 0);
    engine::Runtime::Pause(true);
    engine::Runtime::Pause(false);
    EXPECT_EQ(engine::Prefs::GetInt(GameConstants::DISCONNECT_REASON_ID), 0);
    EXPECT_FALSE(m->returnToMenuOnDisconnect());
    Network::Client().LeaveRoom();
    for (int i = 0; i < 20 && engine::SceneManager::GetActiveScene().name() != "Menu"; ++i) Quarter();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Menu");
}

}  // namespace

// The menu's launcher on the in-process room server: quick play joins only open rooms of this
// build and tag, makes a room of its own when none fits (or at once under a room ban); a joined
// room this game cannot play is left; the cancel of the progress screen stops a connection being
// made; the online ban reads a double and refuses a non-finite one.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/lobby/LobbyRig.h"
#include "tests/game/ui/framework/UiRig.h"

#include "game/core/GameConstants.h"
#include "game/core/Session.h"
#include "game/data/GameDatabase.h"
#include "game/data/GameModeDataContainer.h"
#include "game/data/SceneData.h"
#include "game/match/RelationsManager.h"
#include "game/network/ResumeTokenStore.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LightBakingManager.h"
#include "game/ui/framework/UIManagerMenu.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/system/ProtectedStore.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Slider.h"

namespace lobbytest {
namespace {

class LauncherTest : public LobbyRig {
protected:
    int loads = 0;
    MultiplayerUIServerCreate* create = nullptr;
    decltype(Session::LoadScene.Get()) savedLoad = nullptr;

    void SetUp() override {
        LobbyRig::SetUp();
        savedLoad = Session::LoadScene.Get();
        // The map load is the scene loader's: here it is counted, nothing is loaded, and the held
        // messages run again as after a load.
        static int* counter = nullptr;
        counter = &loads;
        Session::LoadScene.Set([](const SceneData&) {
            ++*counter;
            Network::Client().SetMessageQueueRunning(true);
            return std::string();
        });
    }
    void TearDown() override {
        Session::LoadScene.Set(savedLoad);
        LobbyRig::TearDown();
    }

    // The process's own client, then the lobby on it, online.
    void Online() {
        Network::Configure(Settings("Ann"), network.ClientFactory());
        MakeLobby();
        GameObject* panel = UiObject("CreateRoomPanel", nullptr);
        create = panel->AddComponent<MultiplayerUIServerCreate>();
        create->buttonCreate = Add<engine::Button>("Create", panel);
        launcher->multiplayerUIServerCreate = create;
        launcher->Connect();
        ASSERT_TRUE(FramesUntil([] { return Network::Client().State() == net::ClientState::InLobby; }));
    }
    net::NetworkClient& Client() { return Network::Client(); }

    // Characters in the first slots at these levels (a negative one: the slot has none), the
    // first slot selected.
    static void Characters(std::vector<int> levels) {
        const auto& classes = GameDatabase::Get().classes;
        ASSERT_GE(classes.size(), levels.size());
        for (std::int32_t i = 0; i < EquipmentSetsContainer::kSlots; ++i) {
            EquipmentSet& set = EquipmentSetsContainer::GetSetByIndex(i);
            const int level = i < static_cast<int>(levels.size()) ? levels[static_cast<std::size_t>(i)] : -1;
            set.unl = level < 0 ? 1 : 2;
            if (level >= 0) {
                set.cl = classes[static_cast<std::size_t>(i)]->id;
                LightBakingManager::Instance()->RaiseClassToLevel(set.cl, level);
            }
            EquipmentSetsContainer::Instance()->SaveSet(i);
        }
        EquipmentSetsContainer::SelectSet(0);
    }

    // A room made by a bare client with these lobby properties.
    void BareRoom(const std::string& name, net::Properties props, const std::string& nick = "") {
        bareClients.push_back(std::make_unique<net::NetworkClient>(Settings(nick.empty() ? name : nick),
                                                                   network.ClientFactory()));
        net::NetworkClient& c = *bareClients.back();
        c.Connect();
        ASSERT_TRUE(FramesUntil([&] { return c.State() == net::ClientState::ConnectedToMaster; }));
        net::RoomOptions o;
        o.maxPlayers = 8;
        o.customRoomProperties = std::move(props);
        o.customRoomPropertiesForLobby = NetworkLauncher::LobbyKeys();
        c.CreateRoom(name, o);
        ASSERT_TRUE(FramesUntil([&] { return c.InRoom(); })) << name;
    }
    static net::Properties Props(std::uint8_t levelCap = 0) {
        NetworkLauncher::RoomSettings s;
        s.sceneId = 1;
        s.modeId = 1;
        s.difficulty = 1;
        s.levelCapId = levelCap;
        return NetworkLauncher::BuildRoomProperties(s);
    }
    // Rooms quick play must never join: another tag, another version, a password.
    void Decoys() {
        net::Properties tag = Props(), version = Props();
        tag["g"] = net::Value(std::uint8_t{2});
        version["v"] = net::Value(std::int16_t{39});
        BareRoom("tag2", tag);
        BareRoom("v39", version);
        NetworkLauncher::RoomSettings s;
        s.sceneId = 1;
        s.modeId = 1;
        s.password = "pw";
        BareRoom("locked", NetworkLauncher::BuildRoomProperties(s));
    }
};

TEST_F(LauncherTest, QuickPlayJoinsTheOneOpenRoomOfThisBuildAndTag) {
    Decoys();
    BareRoom("fits", Props(0));
    Online();
    Characters({});
    launcher->QuickPlay();
    ASSERT_TRUE(FramesUntil([&] { return Client().InRoom(); }));
    EXPECT_EQ(Client().CurrentRoom()->name, "fits");
    EXPECT_EQ(loads, 1);
}

TEST_F(LauncherTest, QuickPlayWithoutACharacterSearchesCapZeroThenMakesARoomWithIt) {
    Decoys();
    Online();
    Characters({});
    ASSERT_EQ(launcher->BuildLevelCapSearchList(), 1);
    EXPECT_EQ(launcher->levelCapSearchList, (std::vector<std::uint8_t>{0}));
    launcher->QuickPlay();
    ASSERT_TRUE(FramesUntil([&] { return Client().InRoom(); }));
    const net::Room& room = *Client().CurrentRoom();
    for (const char* decoy : {"tag2", "v39", "locked"}) EXPECT_NE(room.name, decoy);
    const auto props = NetworkLauncher::ReadRoomProperties(room.customProperties);
    EXPECT_EQ(props.levelCapId, 0);
    EXPECT_EQ(props.tag, 1);
    EXPECT_FALSE(props.locked);
    EXPECT_EQ(props.bots, true);
    EXPECT_EQ(loads, 1);
}

// The selected character's cap first, then every created character's, lowest first; without a
// selected character the lowest leads. The search walks them all before making a room with the first.
TEST_F(LauncherTest, QuickPlayWalksTheCharactersCapsThenMakesARoomWithTheFirst) {
    Online();
    Characters({-1, 25, 5});
    // Rooms open to every level come last.
    EXPECT_EQ(launcher->BuildLevelCapSearchList(), 3);
    EXPECT_EQ(launcher->levelCapSearchList, (std::vector<std::uint8_t>{1, 3, 0}));
    EXPECT_EQ(launcher->preferredLevelCap, 1);

    Characters({15, 25, 5});  // levels only rise
    ASSERT_EQ(launcher->BuildLevelCapSearchList(), 5);
    EXPECT_EQ(launcher->levelCapSearchList, (std::vector<std::uint8_t>{2, 1, 2, 3, 0}));
    BareRoom("three", Props(3));
    launcher->QuickPlay();
    ASSERT_TRUE(FramesUntil([&] { return Client().InRoom(); }));
    EXPECT_EQ(Client().CurrentRoom()->name, "three") << "the last of the characters' caps";
    {
        Network::Scope scope(*Network::Sessions().front());
        Client().LeaveRoom();
    }
    ASSERT_TRUE(FramesUntil([&] { return Client().State() == net::ClientState::ConnectedToMaster; }));
    bareClients.back()->LeaveRoom();
    Frames(5);
    launcher->QuickPlay();
    ASSERT_TRUE(FramesUntil([&] { return Client().InRoom(); }));
    EXPECT_NE(Client().CurrentRoom()->name, "three");
    EXPECT_EQ(NetworkLauncher::ReadRoomProperties(Client().CurrentRoom()->customProperties).levelCapId, 2);
}

// The create panel with every control, as the menu lays it out.
MultiplayerUIServerCreate* FullCreatePanel() {
    GameObject* panel = UiObject("FullCreatePanel", nullptr);
    panel->SetActive(false);
    auto* c = panel->AddComponent<MultiplayerUIServerCreate>();
    c->buttonCreate = Add<engine::Button>("Create", panel);
    c->passwordInput = Add<engine::InputField>("Password", panel);
    c->mapDropdown = Add<engine::Dropdown>("Map", panel);
    c->modeDropdown = Add<engine::Dropdown>("Mode", panel);
    c->difficultyDropdown = Add<engine::Dropdown>("Difficulty", panel);
    c->playersSlider = Add<engine::Slider>("Players", panel);
    c->knockoutsToggle = Add<engine::Toggle>("Knockouts", panel);
    c->botsToggle = Add<engine::Toggle>("Bots", panel);
    c->roomIdText = Add<engine::Text>("RoomId", panel);
    panel->SetActive(true);
    return c;
}

int IndexOfMode(const MultiplayerUIServerCreate& c, int id) {
    for (std::size_t i = 0; i < c.listedModes.size(); ++i)
        if (c.listedModes[i]->id == id) return static_cast<int>(i);
    return -1;
}

// Royal hunt (a team mode of 10 without knockouts) on an 8-player map: the slider counts teams of
// two up to 4; a difficulty-independent mode sends difficulty 0 and knockouts follow the mode.
// Every choice comes back on the next visit, the password from the protected store.
TEST_F(LauncherTest, TheCreatePanelSendsItsChoicesAndTheNextVisitKeepsThem) {
    Online();
    auto* hunt = const_cast<GameModeData*>(GameModeDataContainer::GetGameModeData(3));
    ASSERT_TRUE(hunt && hunt->teamBasedGameMode && !hunt->knockouts);
    hunt->difficultyIndependent = true;
    MultiplayerUIServerCreate* c = FullCreatePanel();
    Frames(1);
    ASSERT_EQ(c->mapScenes.size(), 2u);
    c->mapDropdown->SetValue(1);
    const int huntIndex = IndexOfMode(*c, 3);
    ASSERT_GE(huntIndex, 0);
    c->modeDropdown->SetValue(huntIndex);
    EXPECT_EQ(c->playersSlider->minValue(), 1);
    EXPECT_EQ(c->playersSlider->maxValue(), 4);
    c->playersSlider->SetValue(3);
    EXPECT_EQ(c->playersCount, 6);
    c->difficultyDropdown->SetValue(2);
    c->knockoutsToggle->SetIsOn(true);
    c->passwordInput->onEndEdit.Invoke("pw");
    c->buttonCreate->Press();
    ASSERT_TRUE(FramesUntil([&] { return Client().InRoom(); }));
    const net::Room& room = *Client().CurrentRoom();
    const auto p = NetworkLauncher::ReadRoomProperties(room.customProperties);
    EXPECT_EQ(p.sceneId, c->mapScenes[1]->id);
    EXPECT_EQ(p.modeId, 3);
    EXPECT_EQ(p.difficulty, 0);
    EXPECT_EQ(p.knockouts, false);
    EXPECT_EQ(p.maxScore, hunt->maxScore);
    EXPECT_TRUE(p.locked);
    EXPECT_EQ(room.maxPlayers, 6);
    hunt->difficultyIndependent = false;

    // The next visit: a new panel reads back what was chosen.
    engine::DestroyImmediate(c->gameObject());
    MultiplayerUIServerCreate* again = FullCreatePanel();
    Frames(1);
    EXPECT_EQ(again->serverMapSelectedId, 1);
    EXPECT_EQ(again->gameModeId, 3);
    EXPECT_EQ(again->playersCount, 6);
    EXPECT_EQ(again->playersSlider->value(), 3);
    EXPECT_EQ(again->difficultyDropdown->value(), 2);
    EXPECT_TRUE(again->knockoutsToggle->isOn());
    EXPECT_EQ(again->passwordInput->text(), "pw");
    EXPECT_EQ(engine::ProtectedStore::Get("ServerPassword"), "pw");
    EXPECT_EQ(engine::Prefs::GetString("ServerPassword", "none"), "none");

    // A mode of single players counts them one by one, from 2 up to the map's 8.
    again->modeDropdown->SetValue(IndexOfMode(*again, 0));
    EXPECT_EQ(again->playersSlider->minValue(), 2);
    EXPECT_EQ(again->playersSlider->maxValue(), 8);
}

// A team mode's limit counts whole teams of two: 9 gives the slider 1..4, so 2 to 8 players, on a
// map that would take more.
TEST_F(LauncherTest, ATeamModeOfNineOffersTeamsOfTwoUpToEight) {
    Online();
    auto* hunt = const_cast<GameModeData*>(GameModeDataContainer::GetGameModeData(3));
    ASSERT_TRUE(hunt && hunt->teamBasedGameMode);
    MultiplayerUIServerCreate* c = FullCreatePanel();
    Frames(1);
    ASSERT_EQ(c->mapScenes.size(), 2u);
    auto* map = const_cast<SceneData*>(c->mapScenes[1]);
    struct Restore {
        GameModeData* mode;
        SceneData* scene;
        int modeLimit, mapLimit;
        ~Restore() {
            mode->maxPlayers = modeLimit;
            scene->maxPlayersMultiplayer = mapLimit;
        }
    } restore{hunt, map, hunt->maxPlayers, map->maxPlayersMultiplayer};
    map->maxPlayersMultiplayer = 12;
    c->mapDropdown->SetValue(1);
    const int huntIndex = IndexOfMode(*c, 3);
    ASSERT_GE(huntIndex, 0);

    struct Case {
        int modeLimit, sliderMax;
        std::vector<std::pair<int, int>> slidToPlayers;
    };
    const Case cases[] = {
        {9, 4, {{1, 2}, {2, 4}, {4, 8}, {5, 8}}},
        {10, 5, {{1, 2}, {5, 10}}},
    };
    for (const Case& k : cases) {
        hunt->maxPlayers = k.modeLimit;
        c->modeDropdown->SetValue(huntIndex == 0 ? 1 : 0);  // away and back: the slider is rebuilt
        c->modeDropdown->SetValue(huntIndex);
        EXPECT_EQ(c->playersSlider->minValue(), 1) << k.modeLimit;
        EXPECT_EQ(c->playersSlider->maxValue(), k.sliderMax) << k.modeLimit;
        for (const auto& [slid, players] : k.slidToPlayers) {
            c->playersSlider->SetValue(static_cast<float>(slid));
            EXPECT_EQ(c->playersCount, players) << "limit " << k.modeLimit << ", slid to " << slid;
        }
    }
}

TEST_F(LauncherTest, UnderARoomBanQuickPlayMakesARandomRoomWithoutSearching) {
    BareRoom("fits", Props(0));
    engine::Prefs::SetString(GameConstants::BANNED_ROOMS_DATA,
                             "{\"brl\": [{\"rid\": \"elsewhere\", \"bt\": " +
                                 std::to_string(NetworkLauncher::SecondsSince2020() + 600) + "}]}");
    RelationsManager::LoadBans();  // as the game does at start-up
    Online();
    launcher->QuickPlay();
    ASSERT_TRUE(FramesUntil([&] { return Client().InRoom(); }));
    EXPECT_NE(Client().CurrentRoom()->name, "fits");
    EXPECT_EQ(Client().CurrentRoom()->players.size(), 1u);
    engine::Prefs::DeleteKey(GameConstants::BANNED_ROOMS_DATA);
}

// A room whose map, mode or difficulty is no byte, or names nothing this game has: left at once,
// said in the log with the field.
TEST_F(LauncherTest, AJoinedRoomThisGameCannotPlayIsLeftAndLogged) {
    const struct {
        const char* room;
        const char* key;
        net::Value value;
        const char* logged;
    } cases[] = {
        {"s-int", "s", net::Value(std::int32_t{1}), "\"s\" (the map) is missing or no byte"},
        {"s-200", "s", net::Value(std::uint8_t{200}), "\"s\" names map 200"},
        {"m-200", "m", net::Value(std::uint8_t{200}), "\"m\" names game mode 200"},
        {"d-text", "d", net::Value(std::string("1")), "\"d\" (the difficulty) is missing or no byte"},
        {"d-200", "d", net::Value(std::uint8_t{200}), "\"d\" names difficulty 200"},
    };
    for (const auto& c : cases) {
        net::Properties p = Props();
        p[c.key] = c.value;
        BareRoom(c.room, p);
    }
    Online();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        launcher->SetSelectedRoom(NetworkLauncher::NETWORK_VERSION, c.room, "", "", true);
        launcher->TryJoinSelectedRoom();
        ASSERT_TRUE(FramesUntil([&] { return Logged(c.logged); }));
        EXPECT_TRUE(Logged(std::string("room '") + c.room + "'"));
        ASSERT_TRUE(
            FramesUntil([&] { return !Client().InRoom() && Client().State() != net::ClientState::Joining; }));
        ASSERT_TRUE(FramesUntil([&] {
            return Client().State() == net::ClientState::ConnectedToMaster ||
                   Client().State() == net::ClientState::InLobby;
        }));
    }
    EXPECT_EQ(loads, 0);
}

// Going online opens the multiplayer screen once connected; cancelled while connecting, the menu
// stays on its start screen and no lobby opens later.
TEST_F(LauncherTest, CancelWhileConnectingEndsOnTheStartScreenAndNoLobbyOpensLater) {
    GameObject* root = uitest::UiObject("MenuUI", nullptr);
    uitest::AddScreen(root, ScreenId::MainMenu, true);
    uitest::AddScreen(root, ScreenId::Multiplayer);
    auto* ui = root->AddComponent<UIManagerMenu>();
    Network::Configure(Settings("Ann"), network.ClientFactory());
    MakeLobby();
    Frames(20);
    ASSERT_EQ(ui->CurrentScreenId(), ScreenId::MainMenu);

    launcher->Connect();
    EXPECT_TRUE(launcher->onlineRequested);
    ASSERT_NE(Client().State(), net::ClientState::Disconnected);
    launcher->CancelConnection();
    EXPECT_FALSE(launcher->onlineRequested);
    Frames(100);
    EXPECT_EQ(Client().State(), net::ClientState::Disconnected);
    EXPECT_EQ(ui->CurrentScreenId(), ScreenId::MainMenu);

    launcher->Connect();
    ASSERT_TRUE(FramesUntil([&] { return Client().State() == net::ClientState::InLobby; }));
    Frames(20);
    EXPECT_EQ(ui->CurrentScreenId(), ScreenId::Multiplayer);
}

// The stored room bans as the lobby reads them: loaded at start-up, ended ones dropped and the
// rest stored back in the bans' own form.
TEST_F(LauncherTest, RoomBansDropEndedAndBrokenEntriesAndKeepTheRest) {
    const std::string key(GameConstants::BANNED_ROOMS_DATA);
    const double now = NetworkLauncher::SecondsSince2020();
    engine::Prefs::SetString(key, "{\"brl\": [{\"rid\": \"kept\", \"bt\": " + std::to_string(now + 600) +
                                      "}, {\"rid\": \"ended\", \"bt\": " + std::to_string(now - 1) +
                                      "}, {\"rid\": 5, \"bt\": 1}, {\"rid\": \"x\", \"bt\": \"soon\"}, 7]}");
    RelationsManager::LoadBans();
    EXPECT_TRUE(RelationsManager::HasBans());
    EXPECT_TRUE(RelationsManager::IsRoomBanned("kept"));
    EXPECT_FALSE(RelationsManager::IsRoomBanned("ended"));
    EXPECT_TRUE(Logged("\"" + key + "\": ban 2 dropped"));
    const std::string stored = engine::Prefs::GetString(key);
    EXPECT_EQ(stored.rfind("{\"brl\":[{\"rid\":\"kept\"", 0), 0u) << stored;
    EXPECT_EQ(stored.find("ended"), std::string::npos) << stored;
}

// The room server's resume token is kept in the protected store for the server that gave it: the
// next run's connection gets the same user id; another server is never sent it.
TEST_F(LauncherTest, TheResumeTokenGivesTheSameUserIdAfterARestart) {
    Online();
    const std::string id = Client().UserId();
    ASSERT_FALSE(id.empty());
    const std::optional<std::string> kept = engine::ProtectedStore::Get(ResumeTokenStore::kKey);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->find(Client().ResumeToken()), kept->size() - Client().ResumeToken().size());
    Client().Disconnect();
    Frames(2);

    engine::Prefs::Flush();
    engine::Runtime::Reset();
    Online();
    EXPECT_EQ(Client().UserId(), id);

    // A token stored for another server stays home.
    net::NetworkClient other(Settings("Ann"), network.ClientFactory());
    other.SetServer("127.0.0.2", kPort);
    ResumeTokenStore::Restore(other);
    EXPECT_EQ(other.ResumeToken(), "");
    engine::ProtectedStore::Set(ResumeTokenStore::kKey, "not a token");
    ResumeTokenStore::Restore(other);
    EXPECT_TRUE(Logged("\"RESUME_TOKEN\": not a server and a resume token"));
}

// "BANNED_END_TIME": a double of UTC seconds since 2020 counts down; older builds' text still
// reads; a non-finite value holds no ban and is dropped, logged.
TEST_F(LauncherTest, TheOnlineBanReadsADoubleAndDropsANonFiniteOne) {
    const std::string key(GameConstants::BANNED_END_TIME);
    const double now = NetworkLauncher::SecondsSince2020();
    engine::Prefs::SetDouble(key, now + 90.25);
    EXPECT_GT(NetworkLauncher::OnlineBanSecondsLeft(), 89);
    EXPECT_EQ(engine::Prefs::GetDouble(key), now + 90.25) << "kept exactly";
    for (double bad : {NAN, INFINITY}) {
        engine::Prefs::SetDouble(key, bad);
        EXPECT_EQ(NetworkLauncher::OnlineBanSecondsLeft(), 0);
        EXPECT_FALSE(engine::Prefs::HasKey(key));
    }
    EXPECT_TRUE(Logged("\"BANNED_END_TIME\": not a finite number"));
    engine::Prefs::SetString(key, std::to_string(now + 60));
    EXPECT_GT(NetworkLauncher::OnlineBanSecondsLeft(), 0);
    engine::Prefs::DeleteKey(key);
}

}  // namespace
}  // namespace lobbytest

// One game client of the game manager's two-process test, over the real UDP link:
//   vdr_gm_peer host|guest PORT ROOM
// Both play the shipped Colosseum in a team room of 10 with bots. The guest opens the arena first;
// the host's (master's) start then clears the room and asks it to reload. The guest tries a forged
// reload and a team that is no team, the host a reload of scenes that are not the room's; both
// are refused. The host leaves and ends in the menu; the guest, master now, takes the bots without
// a second fill and lowers the limit, then pauses and ends in the menu. Each prints "key value"
// lines of what it saw; exits 0 when it got through.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/GameConstants.h"
#include "game/match/BotSpawner.h"
#include "game/match/Director.h"
#include "game/match/PlayerSpawner.h"
#include "game/match/ScoreCounter.h"
#include "game/network/NetworkLauncher.h"
#include "game/session/GameManager.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/system/Prefs.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkView.h"
#include "platform/net/NetworkClient.h"
#include "tests/support/PeerProcess.h"

using multiplayer::Network;
using namespace VDR;
using peersupport::Fail;
using peersupport::Say;

namespace {

constexpr double kFrame = 1.0 / 30;
std::vector<std::string> logs;
int sceneLoads = 0;

template <class Pred>
bool RunUntil(Pred done, double seconds = 30) {
    return peersupport::StepUntil(kFrame, done, seconds);
}
void Run(double seconds) {
    RunUntil([] { return false; }, seconds);
}

int Logged(const std::string& part) {
    int n = 0;
    for (const auto& l : logs) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
}

std::string ActiveScene() {
    return engine::SceneManager::GetActiveScene().name();
}

const net::Player* Other(const net::NetworkClient& client) {
    for (const net::Player* p : client.CurrentRoom()->PlayerList())
        if (p->actorNr != client.LocalActorNr()) return p;
    return nullptr;
}

// The other player's own score counter, as this client has it.
ScoreCounter* CounterOf(const net::Player& player) {
    for (const auto& ref : ScoreCounter::allCounters) {
        ScoreCounter* c = ref.TryGet();
        if (c && !c->isBot && c->networkView() && c->networkView()->ownerActorNr() == player.actorNr)
            return c;
    }
    return nullptr;
}

int Host(net::NetworkClient& client) {
    // The guest has its arena up once it has published its team.
    if (!RunUntil([&] {
            const net::Player* p = client.InRoom() ? Other(client) : nullptr;
            return p && p->Get<std::int32_t>(std::string(GameConstants::PLAYER_PROPS_TEAM_ID));
        }))
        return Fail("the guest's arena did not start");
    if (!engine::SceneManager::LoadScene("ArenaColosseum")) return Fail("the arena did not load");
    Run(1.0);
    GameManager* m = GameManager::GetInstance();
    if (!m || !Director::Instance()) return Fail("no director");
    Say("started master " + std::to_string(client.IsMasterClient()) + " bots " +
        std::to_string(m->activeBotSpawner() != nullptr) + " counters " +
        std::to_string(ScoreCounter::botCounters.size()));

    // The guest's forged reload and its team 7 come; then ours for scenes that are not the room's.
    if (!RunUntil([] { return Logged("not the master client") > 0 && Logged("published team 7") > 0; }))
        return Fail("the guest's forgeries did not come");
    const net::Player* guest = Other(client);
    ScoreCounter* guestCounter = guest ? CounterOf(*guest) : nullptr;
    Say("refused reload " + std::to_string(Logged("not the master client")) + " team " +
        std::to_string(guestCounter ? guestCounter->teamId : -1) + " scene " + ActiveScene() + " director " +
        std::to_string(Director::Instance() != nullptr));
    m->networkView()->RPC(GameManager::kReloadSceneRpc, net::RpcTarget::Others, std::string("ArenaNowhere"));
    m->networkView()->RPC(GameManager::kReloadSceneRpc, net::RpcTarget::Others,
                          std::string("ArenaFrostpeak"));

    // Leave once the guest has seen those refused.
    if (!RunUntil([&] {
            const net::Player* p = Other(client);
            return p && p->Get<bool>("done").value_or(false);
        }))
        return Fail("the guest did not finish");
    client.LeaveRoom();
    if (!RunUntil([] { return ActiveScene() == "Menu"; }, 20)) return Fail("not back in the menu");
    Say("left menu 1");
    engine::Runtime::Reset();
    return 0;
}

int Guest(net::NetworkClient& client) {
    if (!engine::SceneManager::LoadScene("ArenaColosseum")) return Fail("the arena did not load");
    const int token = engine::SceneManager::SubscribeSceneLoaded(
        [](engine::Scene, engine::LoadSceneMode) { ++sceneLoads; });
    if (!RunUntil([] {
            return Logged("ReloadSceneRPC recieved") > 0 && sceneLoads > 0 && Director::Instance() &&
                   PlayerSpawner::LocalScoreCounter();
        }))
        return Fail("no reload on the master's start");
    Run(2.0);
    Say("reloaded calls " + std::to_string(Logged("ReloadSceneRPC recieved")) + " loads " +
        std::to_string(sceneLoads) + " master " + std::to_string(client.IsMasterClient()) + " queue " +
        std::to_string(client.IsMessageQueueRunning()));
    engine::SceneManager::UnsubscribeSceneLoaded(token);

    GameManager* m = GameManager::GetInstance();
    m->networkView()->RPC(GameManager::kReloadSceneRpc, net::RpcTarget::Others,
                          std::string("ArenaColosseum"));
    client.SetLocalPlayerProperties(
        {{std::string(GameConstants::PLAYER_PROPS_TEAM_ID), net::Value(std::int32_t{7})}});
    if (!RunUntil([] { return Logged("not the room's match scene") >= 2; })) return Fail("no bad scene came");
    Run(0.5);
    Say("refused scenes " + std::to_string(Logged("not the room's match scene")) + " scene " + ActiveScene() +
        " queue " + std::to_string(client.IsMessageQueueRunning()) + " same " +
        std::to_string(GameManager::GetInstance() == m));

    const std::size_t bots = ScoreCounter::botCounters.size();
    client.SetLocalPlayerProperties({{"done", net::Value(true)}});
    if (!RunUntil([&] { return client.IsMasterClient(); })) return Fail("no master switch");
    Run(1.5);
    Say("master bots " + std::to_string(m->activeBotSpawner() != nullptr) + " before " +
        std::to_string(bots) + " after " + std::to_string(ScoreCounter::botCounters.size()) + " limit " +
        std::to_string(int(client.CurrentRoom()->maxPlayers)));

    engine::Prefs::SetInt(GameConstants::DISCONNECT_REASON_ID, 0);
    engine::Runtime::Pause(true);
    if (!RunUntil([] { return ActiveScene() == "Menu"; }, 20)) return Fail("not back in the menu");
    Say("paused reason " + std::to_string(engine::Prefs::GetInt(GameConstants::DISCONNECT_REASON_ID)) +
        " menu 1");
    engine::Runtime::Reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: vdr_gm_peer host|guest PORT ROOM\n");
        return 2;
    }
    setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
    const std::string role = argv[1];
    const int port = std::atoi(argv[2]);
    if (port <= 0 || port > 65535) {
        std::fprintf(stderr, "vdr_gm_peer: bad port '%s'\n", argv[2]);
        return 2;
    }
    engine::Paths::SetDataDir(std::filesystem::temp_directory_path() /
                              ("vdr-gm-peer-" + role + "-" + std::to_string(getpid())));
    engine::Runtime::Reset();
    engine::Debug::SetSink([](engine::LogType, std::string_view m) { logs.emplace_back(m); });
    net::ClientSettings settings;
    settings.serializationRate = 10;
    auto& s = Network::Configure(settings);
    net::NetworkClient& client = s.client();
    if (role == "host") {
        client.SetServer("127.0.0.1", std::uint16_t(port));
        client.SetNickname("host");
        if (!client.Connect()) return Fail("connect");
        if (!RunUntil([&] { return client.State() == net::ClientState::ConnectedToMaster; }))
            return Fail("connect");
        NetworkLauncher::RoomSettings room;
        room.sceneId = 1;  // the Colosseum, 8 players online
        room.modeId = 1;   // team deathmatch, 12 players
        room.difficulty = 1;
        room.maxScore = 50;
        room.bots = true;
        room.knockouts = true;
        net::RoomOptions options;
        options.maxPlayers = 10;
        options.publishUserId = true;
        options.customRoomProperties = NetworkLauncher::BuildRoomProperties(room);
        options.customRoomPropertiesForLobby = NetworkLauncher::LobbyKeys();
        if (!client.CreateRoom(std::string(argv[3]), options)) return Fail("create");
    } else if (!s.ConnectAndJoin("127.0.0.1", std::uint16_t(port), role, argv[3])) {
        return Fail("connect");
    }
    if (!RunUntil([&] { return client.InRoom(); })) return Fail("join");
    Say("joined as " + std::to_string(client.LocalActorNr()));
    return role == "host" ? Host(client) : Guest(client);
}

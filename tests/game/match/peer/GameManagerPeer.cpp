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
#include "game/ui/framework/UIManager.h"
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
bool RunUntil(Pred done) {
    return peersupport::Await(done);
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

int Host(multiplayer::NetworkSession& s) {
    net::NetworkClient& client = s.client();
    // The guest has its arena up once it has published its team.
    if (!RunUntil([&] {
            const net::Player* p = client.InRoom() ? Other(client) : nullptr;
            return p && p->Get<std::int32_t>(std::string(GameConstants::PLAYER_PROPS_TEAM_ID));
        }))
        return Fail("the guest's arena did not start");
    if (!engine::SceneManager::LoadScene("ArenaColosseum")) return Fail("the arena did not load");
    GameManager* m = nullptr;
    if (!RunUntil([&] {
            return (m = GameManager::GetInstance()) && Director::Instance() && m->activeBotSpawner();
        }))
        return Fail("no director");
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
    if (!RunUntil([] { return ActiveScene() == "Menu"; })) return Fail("not back in the menu");
    Say("left menu 1");
    engine::Runtime::Reset();
    return 0;
}

int Guest(multiplayer::NetworkSession& s) {
    net::NetworkClient& client = s.client();
    if (!engine::SceneManager::LoadScene("ArenaColosseum")) return Fail("the arena did not load");
    const int token = engine::SceneManager::SubscribeSceneLoaded(
        [](engine::Scene, engine::LoadSceneMode) { ++sceneLoads; });
    if (!RunUntil([] {
            return Logged("ReloadSceneRPC recieved") > 0 && sceneLoads > 0 && Director::Instance() &&
                   PlayerSpawner::LocalScoreCounter();
        }))
        return Fail("no reload on the master's start");
    // A second reload would have come before the master's answer.
    if (!peersupport::Sync()) return Fail("the master did not answer");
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
    if (!peersupport::Sync()) return Fail("the master did not answer");
    Say("refused scenes " + std::to_string(Logged("not the room's match scene")) + " scene " + ActiveScene() +
        " queue " + std::to_string(client.IsMessageQueueRunning()) + " same " +
        std::to_string(GameManager::GetInstance() == m));

    const std::size_t bots = ScoreCounter::botCounters.size();
    client.SetLocalPlayerProperties({{"done", net::Value(true)}});
    if (!RunUntil([&] { return client.IsMasterClient() && client.CurrentRoom()->maxPlayers == 8; }))
        return Fail("no master switch");
    // A second fill would come within the bot spawner's first ticks.
    peersupport::Frames(45);
    Say("master bots " + std::to_string(m->activeBotSpawner() != nullptr) + " before " +
        std::to_string(bots) + " after " + std::to_string(ScoreCounter::botCounters.size()) + " limit " +
        std::to_string(int(client.CurrentRoom()->maxPlayers)));

    engine::Prefs::SetInt(GameConstants::DISCONNECT_REASON_ID, 0);
    engine::Runtime::Pause(true);
    if (!RunUntil([] { return ActiveScene() == "Menu"; })) return Fail("not back in the menu");
    // The menu tells why the match ended and consumes the stored reason.
    UIManager* menu = UIManager::Instance();
    const bool notice = menu && menu->confirmDialog && menu->confirmDialog->IsShown();
    Say("paused notice " + std::to_string(notice) + " reason " +
        std::to_string(engine::Prefs::GetInt(GameConstants::DISCONNECT_REASON_ID)) + " menu 1");
    engine::Runtime::Reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    peersupport::PeerSetup setup{"vdr_gm_peer"};
    setup.frame = kFrame;
    setup.serializationRate = 10;
    NetworkLauncher::RoomSettings room;
    room.sceneId = 1;  // the Colosseum, 8 players online
    room.modeId = 1;   // team deathmatch, 12 players
    room.difficulty = 1;
    room.maxScore = 50;
    room.bots = true;
    room.knockouts = true;
    setup.hostRoom = net::RoomOptions{};
    setup.hostRoom->maxPlayers = 10;
    setup.hostRoom->publishUserId = true;
    setup.hostRoom->customRoomProperties = NetworkLauncher::BuildRoomProperties(room);
    setup.hostRoom->customRoomPropertiesForLobby = NetworkLauncher::LobbyKeys();
    setup.log = [](std::string_view m) { logs.emplace_back(m); };
    return peersupport::RunPeer(argc, argv, setup, {{"host", Host}, {"guest", Guest}});
}

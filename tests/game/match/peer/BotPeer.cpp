// One client process of the bot spawner's master-switch test, over the real UDP link:
//   vdr_bot_peer host|guest PORT ROOM
// The host makes a room of 4, fills it with bots, gives two of them scores and leaves; the guest
// becomes the master and carries on with the same bots. Each prints one "bot" line per counter
// (id, name, level, class, items, score, active) as it sees them: the host before it leaves, the
// guest before and after the switch. Exits 0 when all held.
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "game/actor/ActorData.h"
#include "game/actor/EquipmentSet.h"
#include "game/data/GameModeDataContainer.h"
#include "game/match/BotSpawnerOneTeam.h"
#include "game/match/ScoreCounter.h"
#include "game/match/SpawnPoint.h"
#include "game/match/SpawnPointsManager.h"
#include "game/session/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"
#include "platform/multiplayer/Network.h"
#include "platform/net/NetworkClient.h"
#include "tests/support/PeerProcess.h"

using multiplayer::Network;
using Clock = std::chrono::steady_clock;
using namespace VDR;
using engine::GameObject;

namespace {

using peersupport::Fail;

constexpr double kFrame = 1.0 / 30;
BotSpawner* spawner = nullptr;

// Steps the engine (the bot spawner ticked each frame) until `done`.
template <class Pred>
bool RunUntil(Pred done) {
    return peersupport::Await(done, [] {
        if (spawner) spawner->Tick();
    });
}

void PrintBots(const char* tag) {
    for (const auto& ref : ScoreCounter::botCounters) {
        const ScoreCounter& c = *ref;
        const EquipmentSet& s = *c.appearance;
        std::printf("%s %d %s %d %d %d.%d.%d %d %d\n", tag, c.playerId, c.playerName.c_str(), int(c.level),
                    s.cl, s.b, s.wp0, s.str, c.score, c.active ? 1 : 0);
    }
    std::fflush(stdout);
}

int BotCharacters() {
    int n = 0;
    for (const auto& a : ActorData::allActors) n += a && a->playerId <= -1000000 ? 1 : 0;
    return n;
}

bool Scene() {
    GameModeDataContainer::SetActiveGameMode(0);
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({100, 1, 100});
    GameObject::Create("GameManager")->AddComponent<GameManager>();
    auto* points = GameObject::Create("SpawnPoints")->AddComponent<SpawnPointsManager>();
    for (float x : {-6.0f, 0.0f, 6.0f}) {
        GameObject* go = GameObject::Create("SpawnPoint");
        go->transform()->SetPosition({x, 0, 0});
        points->spawnPoints.emplace_back(go->AddComponent<SpawnPoint>());
    }
    spawner = GameObject::Create("Bots")->AddComponent<BotSpawnerOneTeam>();
    spawner->playerPrefabMale = engine::Resources::LoadOrThrow("CharacterMale");
    spawner->playerPrefabFemale = engine::Resources::LoadOrThrow("CharacterFemale");
    return true;
}

int Host(multiplayer::NetworkSession& s) {
    net::NetworkClient& client = s.client();
    if (!RunUntil([&] { return client.CurrentRoom() && client.CurrentRoom()->PlayerCount() >= 2; }))
        return Fail("no guest came");
    spawner->Initialize(true);
    if (ScoreCounter::botCounters.size() != 4) return Fail("four bot counters");
    // Two humans in a room of 4: two bots in play.
    if (!RunUntil([] { return BotCharacters() == 2; })) return Fail("two bots in play");
    ScoreCounter::AddScore(ScoreCounter::botCounters[0]->playerId, 30);
    ScoreCounter::AddScore(ScoreCounter::botCounters[1]->playerId, 10);
    // The streams carry the scores; the guest says when it has them.
    if (!peersupport::AwaitSignal("scored")) return Fail("the guest did not see the scores");
    PrintBots("host");
    peersupport::Leave(client);
    peersupport::Say("left");
    engine::Runtime::Reset();
    return 0;
}

int Guest(multiplayer::NetworkSession& s) {
    net::NetworkClient& client = s.client();
    auto scored = [] {
        return ScoreCounter::botCounters.size() == 4 && ScoreCounter::botCounters[0]->score == 30 &&
               ScoreCounter::botCounters[1]->score == 10;
    };
    if (!RunUntil(scored)) return Fail("the host's bots and scores did not come");
    PrintBots("before");
    peersupport::Signal("scored");
    if (!RunUntil([&] { return client.IsMasterClient(); })) return Fail("no master switch");
    spawner->Initialize(false);
    // Alone now: three bots in play, the same counters, the third switched on by the new master.
    if (!RunUntil([] { return BotCharacters() == 3; })) return Fail("the new master did not fill the room");
    PrintBots("after");
    engine::Runtime::Reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    peersupport::PeerSetup setup{"vdr_bot_peer"};
    setup.frame = kFrame;
    setup.serializationRate = 10;
    setup.hostRoom = net::RoomOptions{};
    setup.hostRoom->maxPlayers = 4;
    setup.scene = Scene;
    return peersupport::RunPeer(argc, argv, setup, {{"host", Host}, {"guest", Guest}});
}

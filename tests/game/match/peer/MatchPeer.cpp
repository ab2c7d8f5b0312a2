// One game client of the two-client match test, over the real UDP link to valdrune-server:
//   vdr_match_peer host|guest|late PORT ROOM DATA_DIR
// Each runs the deathmatch arena with its director and score counters as the game does; the
// host creates the room and the director, the guest wins and takes over as master when the host
// leaves, the late joiner comes after the end. In a room named "final-...", the host ends the match
// while the guest's last counts have not streamed. Prints what it saw, one line each; exits 0 when everything
// held.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "game/actor/ActorData.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/Hit.h"
#include "game/data/GameModeDataContainer.h"
#include "game/match/ActorSpawnData.h"
#include "game/match/Director.h"
#include "game/match/ScoreCounter.h"
#include "game/progress/LightBakingManager.h"
#include "game/progress/PhysicsStaticManager.h"
#include "game/session/GameManager.h"
#include "game/session/Timer.h"
#include "game/ui/hud/NotificationsManager.h"
#include "game/ui/hud/ScoreBarManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkView.h"
#include "platform/net/NetworkClient.h"
#include "tests/support/ArenaScene.h"
#include "tests/support/PeerProcess.h"

using namespace VDR;
using multiplayer::Network;
using Clock = std::chrono::steady_clock;

namespace {

// A blow of `playerId`'s on `victim` as this game sees it land, which a kill credited to that
// player needs first (the fighter's id names none here: one gone since, as a mine's maker).
void HitBy(ActorData& victim, std::int32_t playerId) {
    victim.statsManager->ApplyDamage(VDR::Hit{.attackerActorId = 999999,
                                              .attackerPlayerId = playerId,
                                              .attackerTeamId = playerId,
                                              .damage = 1,
                                              .direction = engine::Vector3(0, 0, -1)});
}

constexpr std::int16_t kMaxScore = 3;
std::vector<std::string> logs;
std::string role;

template <class... A>
void Say(const char* format, A... args) {
    std::printf("%s: ", role.c_str());
    std::printf(format, args...);
    std::printf("\n");
    std::fflush(stdout);
}

int Fail(const std::string& what) {
    Say("failed: %s", what.c_str());
    engine::Runtime::Reset();
    return 1;
}

template <class Pred>
bool RunUntil(Pred done) {
    return peersupport::Await(done);
}

bool Logged(const std::string& part) {
    for (const auto& l : logs)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

std::int32_t LocalId() {
    return std::atoi(Network::Client().UserId().c_str());
}

// The arena and the match's managers, as the match scene has them.
bool Arena() {
    // The peer plays the game manager's part itself: the scene's would set up a match of its own.
    if (!testsupport::LoadArenaWithoutMatch("ArenaColosseum")) return false;
    engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    engine::GameObject::Create("HUD")->AddComponent<ScoreBarManager>();
    // The arena's HUD brings the notifications.
    GameModeDataContainer::SetActiveGameMode(0);
    LightBakingManager::Instance()->levelMultipliers.clear();
    return Timer::Instance() != nullptr;
}

ScoreCounter* CounterOf(std::int32_t playerId) {
    ScoreCounter* c = ScoreCounter::FindByPlayerId(playerId);
    return c && c->active ? c : nullptr;
}

ScoreCounter* OwnCounter() {
    engine::GameObject* go = Network::Instantiate("ScoreCounter", engine::Vector3::zero,
                                                  engine::Quaternion::identity, {false, LocalId()});
    return go ? go->GetComponent<ScoreCounter>() : nullptr;
}

net::ValueArray BotData(std::int32_t id) {
    net::ValueArray d{true, id, std::int32_t(0), std::string("forged"), std::uint8_t(1), true};
    for (int i = 0; i < 10; ++i) d.emplace_back(std::uint8_t(1));
    for (int i = 0; i < 11; ++i) d.emplace_back(std::int32_t(0));
    for (int i = 0; i < 7; ++i) d.emplace_back(std::int16_t(0));
    for (int i = 0; i < 4; ++i) d.emplace_back(std::uint8_t(1));
    return d;
}

int Host(multiplayer::NetworkSession&) {
    net::NetworkClient& client = Network::Client();
    GameManager::SetLocalPlayerId(LocalId());
    auto* director = [] {
        engine::GameObject* go = Network::InstantiateRoomObject("DirectorDeathmatch", engine::Vector3::zero,
                                                                engine::Quaternion::identity);
        return go ? go->GetComponent<Director>() : nullptr;
    }();
    ScoreCounter* mine = OwnCounter();
    if (!director || !mine) return Fail("director and counter");
    // What the counter puts on the wire: its record comes first in each write of its view.
    std::vector<int> flags;
    mine->networkView()->view()->AddObserver({[&](net::StreamWriter& w) {
                                                  if (w.Count() > 0 && w.values()[0].Is<std::uint8_t>())
                                                      flags.push_back(w.values()[0].Get<std::uint8_t>());
                                              },
                                              nullptr});
    Say("ready as player %d", LocalId());

    if (!RunUntil([&] { return client.CurrentRoom()->PlayerCount() >= 2 && ScoreCounter::activeCount >= 2; }))
        return Fail("no guest counter");
    if (!peersupport::AwaitSignal("forged")) return Fail("the guest did not forge");
    // The win: the guest kills the host's character, once per respawn, as in play; its kills
    // reach the host's win test as the host saw them credited.
    std::int32_t guestId = 0;
    for (const auto& [nr, p] : client.CurrentRoom()->players)
        if (nr != client.LocalActorNr()) guestId = std::atoi(p.userId.c_str());
    const double cooldown = GameModeDataContainer::GetActiveGameMode()->respawnCooldown;
    for (int i = 0; i < kMaxScore && !director->gameOver; ++i) {
        ActorSpawnData record;
        record.displayName = "host";
        record.levelInitial = 1;
        record.playerId = LocalId();
        record.teamId = LocalId();
        record.equipment = ActorSpawnData::Equipment{};
        engine::GameObject* character = Network::Instantiate("ActorPlayer", engine::Vector3(float(i), 0, 5),
                                                             engine::Quaternion::identity, record.Write());
        if (!character) return Fail("no character");
        if (!peersupport::Sync()) return Fail("the guest did not answer");
        const double diedAt = client.ServerTime();
        HitBy(*character->GetComponent<ActorData>(), guestId);
        character->GetComponent<ActorData>()->statsManager->DieKilledBy(guestId);
        if (!RunUntil([&] { return director->gameOver || client.ServerTime() > diedAt + cooldown + 0.1; }))
            return Fail("no respawn");
    }
    if (!RunUntil([&] { return director->gameOver; })) return Fail("no winner");
    std::string written;
    for (std::size_t i = 0; i < flags.size() && i < 6; ++i) written += " " + std::to_string(flags[i]);
    Say("counter writes%s", written.c_str());
    int refused = 0;
    for (engine::GameObject* go : engine::Runtime::AllObjects())
        if (ScoreCounter* c = go->GetComponent<ScoreCounter>(); c && c->refused()) ++refused;
    Say("game over; own score %d, refused counters %d, forged game over refused %d, forged score refused %d",
        mine->score, refused, Logged("GameOverRPC from player") ? 1 : 0,
        Logged("AddScoreRPC from player") ? 1 : 0);

    // Leave mid-countdown once the late joiner has seen the end.
    if (!peersupport::AwaitSignal("seen-end")) return Fail("no late joiner");
    Say("leaving with restart in %d", int(director->timeUntillRestart));
    peersupport::Leave(client);
    engine::Runtime::Reset();
    return 0;
}

// The room's director and the host's counter as this client has them.
Director* JoinedMatch() {
    GameManager::SetLocalPlayerId(LocalId());
    Director* d = nullptr;
    RunUntil([&] { return (d = Director::Instance()) != nullptr; });
    return d;
}

int Guest(multiplayer::NetworkSession&) {
    net::NetworkClient& client = Network::Client();
    Director* director = JoinedMatch();
    if (!director) return Fail("no director");
    const std::int32_t host = client.CurrentRoom()->masterClientId;
    ScoreCounter* hostCounter = nullptr;
    std::int32_t hostId = 0;
    if (const net::Player* p = client.CurrentRoom()->GetPlayer(host)) hostId = std::atoi(p->userId.c_str());
    if (!RunUntil([&] { return (hostCounter = CounterOf(hostId)) != nullptr; }))
        return Fail("no host counter");
    Say("host counter '%s' active", hostCounter->playerName.c_str());
    ScoreCounter* mine = OwnCounter();
    if (!mine || !RunUntil([&] { return CounterOf(LocalId()) == mine; })) return Fail("own counter");

    // What a cheating client might send: none of it may take.
    director->networkView()->RPC("GameOverRPC", net::RpcTarget::AllViaServer, true, std::int32_t(0));
    hostCounter->networkView()->RpcToPlayer(host, "AddScoreRPC", std::int32_t(500));
    engine::GameObject* asBot = Network::Instantiate("ScoreCounter", engine::Vector3::zero,
                                                     engine::Quaternion::identity, BotData(-1000001));
    engine::GameObject* asHost = Network::Instantiate("ScoreCounter", engine::Vector3::zero,
                                                      engine::Quaternion::identity, {false, hostId});
    if (!asBot || !asHost || !asBot->GetComponent<ScoreCounter>()->refused() ||
        !asHost->GetComponent<ScoreCounter>()->refused())
        return Fail("a forged counter was taken here");
    // The host has handled the forgeries, and the forged game over's echo came before its answer.
    if (!peersupport::Sync()) return Fail("the host did not answer");
    if (director->gameOver || director->gameOverHandled) return Fail("a forged game over was taken");

    // Kills it claims for itself are not taken either: the host holds it to those it saw credited.
    const int before = PhysicsStaticManager::Instance()->GetBalance();
    mine->kills = kMaxScore;
    GameManager::MarkPlayersChanged();
    peersupport::Signal("forged");
    // The win: the host's character killed by this one, once per respawn, each after this one's
    // blow on it.
    std::vector<const ActorData*> struck;
    if (!RunUntil([&] {
            for (const engine::Ref<ActorData>& r : ActorData::allActors)
                if (ActorData* a = r.TryGet(); a && a->playerId == hostId &&
                                               std::find(struck.begin(), struck.end(), a) == struck.end()) {
                    HitBy(*a, LocalId());
                    struck.push_back(a);
                }
            return director->gameOverHandled;
        }))
        return Fail("no game over");
    Say("game over, won %d, reward %d", director->lastWon ? 1 : 0,
        PhysicsStaticManager::Instance()->GetBalance() - before);

    // The host leaves mid-countdown: this client drives the director on from what it streamed.
    int streamed = -1;
    // Master once the director has taken over (its switch callback comes after the client's own).
    if (!RunUntil([&] {
            if (client.IsMasterClient() && director->localControl) return true;
            if (!client.IsMasterClient()) streamed = director->timeUntillRestart;
            return false;
        }))
        return Fail("never became master");
    Timer* timer = Timer::Instance();
    Say("master now; streamed restart %d, countdown %.2f, driving %d", streamed,
        timer ? timer->restartTimeLeft : -1.0f, director->localControl ? 1 : 0);
    engine::Runtime::Reset();
    return 0;
}

int Late(multiplayer::NetworkSession&) {
    Director* director = JoinedMatch();
    if (!director) return Fail("no director");
    if (!RunUntil([&] { return director->gameOver; })) return Fail("the stream did not say game over");
    // Whatever the room held for a joiner came before the others' answers.
    if (!peersupport::Sync()) return Fail("the others did not answer");
    Say("game over seen; handled %d, balance %d", director->gameOverHandled ? 1 : 0,
        PhysicsStaticManager::Instance()->GetBalance());
    // The host leaves on this signal; stay until it has seen it.
    peersupport::Signal("seen-end");
    if (!peersupport::Sync()) return Fail("the others did not answer");
    engine::Runtime::Reset();
    return 0;
}

// Game over while the guest's last counts are still its own: its board values come from its
// final word, which no record sent before or after it changes.
int FinalHost(multiplayer::NetworkSession&) {
    net::NetworkClient& client = Network::Client();
    GameManager::SetLocalPlayerId(LocalId());
    engine::GameObject* go = Network::InstantiateRoomObject("DirectorDeathmatch", engine::Vector3::zero,
                                                            engine::Quaternion::identity);
    Director* director = go ? go->GetComponent<Director>() : nullptr;
    ScoreCounter* mine = OwnCounter();
    if (!director || !mine) return Fail("director and counter");
    Say("ready as player %d", LocalId());
    std::int32_t guestId = 0;
    ScoreCounter* guest = nullptr;
    if (!RunUntil([&] {
            for (const auto& [nr, p] : client.CurrentRoom()->players)
                if (nr != client.LocalActorNr()) guestId = std::atoi(p.userId.c_str());
            return (guest = CounterOf(guestId)) != nullptr;
        }))
        return Fail("no guest counter");
    mine->score = 30;
    if (!peersupport::AwaitSignal("held")) return Fail("the guest did not hold its counts");
    Say("before game over: guest score %d", guest->score);
    director->DeclareGameOver(true, LocalId());
    if (!RunUntil([&] { return director->TeamScoresFinal() && ScoreCounter::AllActiveFinal(); }))
        return Fail("the board never became final");
    Say("board final: guest score %d, kills %d, deaths %d, level %d", guest->score, int(guest->kills),
        int(guest->deaths), int(guest->level));
    // The guest has streamed other counts since and forged this client's final word.
    if (!peersupport::AwaitSignal("after")) return Fail("the guest did not go on");
    Say("after the final word: guest score %d, own score %d, forged final refused %d", guest->score,
        mine->score, Logged("FinalCountRPC (") ? 1 : 0);
    peersupport::Signal("done");
    if (!peersupport::Sync()) return Fail("the guest did not answer");
    engine::Runtime::Reset();
    return 0;
}

int FinalGuest(multiplayer::NetworkSession&) {
    net::NetworkClient& client = Network::Client();
    Director* director = JoinedMatch();
    if (!director) return Fail("no director");
    ScoreCounter* mine = OwnCounter();
    if (!mine || !RunUntil([&] { return CounterOf(LocalId()) == mine; })) return Fail("own counter");
    ScoreCounter* host = nullptr;
    const net::Player* master = client.CurrentRoom()->GetPlayer(client.CurrentRoom()->masterClientId);
    if (!master ||
        !RunUntil([&] { return (host = CounterOf(std::atoi(master->userId.c_str()))) != nullptr; }))
        return Fail("no host counter");
    mine->score = 5;
    mine->level = 2;
    // Written, then handled by the host: its board has these before game over.
    if (!RunUntil([&] { return mine->sentScore == 5; }) || !peersupport::Sync())
        return Fail("the host did not answer");
    // Counts the stream has not carried yet, as when a stalled client's last write is late:
    // marked as sent, they never stream. Kills it never made are claimed among them.
    mine->score = 42, mine->sentScore = 42;
    mine->deaths = 3, mine->sentDeaths = 3;
    mine->kills = 2, mine->sentKills = 2;
    peersupport::Signal("held");
    if (!RunUntil([&] { return director->gameOverHandled; })) return Fail("no game over");
    Say("own counts at game over: score %d, final %d", mine->score, mine->IsFinal() ? 1 : 0);
    // After the final word: a record of other counts, and a final word forged for the host.
    mine->score = 99;
    ScoreCounter::AddScore(LocalId(), 10);
    host->networkView()->RPC("FinalCountRPC", net::RpcTarget::Others, std::uint8_t(9), std::int32_t(1000),
                             std::int16_t(50), std::int16_t(0));
    if (!peersupport::Sync()) return Fail("the host did not answer");
    Say("own score after game over %d", mine->score);
    peersupport::Signal("after");
    if (!peersupport::AwaitSignal("done")) return Fail("the host did not finish");
    engine::Runtime::Reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) role = argv[1];
    const bool finalCounts = argc > 3 && std::string(argv[3]).rfind("final-", 0) == 0;
    peersupport::PeerSetup setup{"vdr_match_peer"};
    // The restart countdown runs in game time and streams on the wall clock's grid: game time
    // must not outrun the wall clock, or one send interval would hold seconds of it.
    setup.paced = true;
    setup.serializationRate = 10;
    setup.hostRoom = net::RoomOptions{};
    setup.hostRoom->publishUserId = true;
    setup.hostRoom->customRoomProperties["ms"] = net::Value(kMaxScore);
    setup.log = [](std::string_view m) { logs.emplace_back(m); };
    setup.scene = Arena;
    return peersupport::RunPeer(argc, argv, setup,
                                {{"host", finalCounts ? FinalHost : Host},
                                 {"guest", finalCounts ? FinalGuest : Guest},
                                 {"late", Late}});
}

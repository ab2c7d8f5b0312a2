// One process of the actor networking test over the real UDP link to valdrune-server:
//   vdr_actor_peer host|guest|forger PORT ROOM DATA_DIR
// host: makes the room and a bot, drives the bot's record, events and a shot, watches the guest's
// character die, then quits (the master leaves). guest: brings its character, reports what it sees
// of the bot, has its character die, and takes the bot over.
// forger: a bare client that sends forged calls of every kind and a forged player record.
// Prints "key value..." lines; exits 0 when its part held.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/actor/Actor.h"
#include "game/actor/ActorController.h"
#include "game/actor/ActorData.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/NetworkTransformSync.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/effects/ActorEffectsManager.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/core/EventsManager.h"
#include "game/match/ActorSpawnData.h"
#include "game/network/ActorNetworkAgent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkView.h"
#include "platform/net/NetworkClient.h"
#include "tests/game/abilities/AbilityKit.h"
#include "tests/game/network/ForgedCalls.h"
#include "tests/support/PeerProcess.h"

using namespace VDR;
using multiplayer::Network;
using multiplayer::NetworkView;

namespace {

using peersupport::AwaitSignal;
using peersupport::Fail;
using peersupport::Say;
using peersupport::Signal;
using peersupport::Signalled;

constexpr std::int32_t kBotId = -1000000;
constexpr int kBotWound = 9, kBotTeam = 1, kBow = 11;
int dropped = 0;

template <class Pred>
bool RunUntil(Pred done) {
    return peersupport::Await(done);
}

ActorSpawnData Record(bool bot, std::int32_t playerId, std::int32_t team) {
    ActorSpawnData r;
    r.aiDriven = bot;
    r.displayName = bot ? "Bot" : "Guest";
    r.levelInitial = 3;
    r.playerId = playerId;
    r.teamId = team;
    r.equipment = ActorSpawnData::Equipment{};
    return r;
}

// The first character on this client that is a room object (true) or a player object (false).
ActorData* Find(bool roomObject) {
    for (auto* go : engine::Runtime::AllObjects()) {
        auto* v = go->GetComponent<NetworkView>();
        auto* d = go->GetComponent<ActorData>();
        if (v && d && v->bound() && v->isRoomObject() == roomObject && go->activeSelf()) return d;
    }
    return nullptr;
}

// Deaths of the character with one player id, as this client's events report them.
struct DeathCounter {
    std::int32_t playerId = 0;
    int deaths = 0;
    void OnKilled(ActorData& victim, int /*killer*/) { deaths += victim.playerId == playerId; }
} deaths;

std::string Describe(ActorData& d) {
    ActorNetworkAgent& a = *d.networkAgent.As<ActorNetworkAgent>();
    return "health " + std::to_string(int(d.GetHealth())) + " team " + std::to_string(d.teamId) + " weapon " +
           std::to_string(a.weaponPrimaryId) + " yaw " + std::to_string(a.GetRotationHorizontal()) +
           " player " + std::to_string(d.playerId);
}

int PlayerCount(net::NetworkClient& c) {
    return c.CurrentRoom() ? c.CurrentRoom()->PlayerCount() : 0;
}

int Host(multiplayer::NetworkSession& s) {
    net::NetworkClient& client = s.client();
    if (!RunUntil([&] { return PlayerCount(client) >= 2; })) return Fail("no guest came");
    engine::GameObject* bot = s.InstantiateRoomObject("ActorBot", {3, 0, 0}, engine::Quaternion::identity,
                                                      Record(true, kBotId, 0).Write());
    if (!bot) return Fail("no bot");
    ActorData& d = *bot->GetComponent<ActorData>();
    if (!RunUntil([&] { return d.isStarted(); })) return Fail("the bot did not start");
    peersupport::Frames(25);  // its first frames' set-up is over before the values below
    // The bot holds still, so the values set here are the ones it streams (its AI would steer).
    if (d.actor) d.actor->SetEnabled(false);
    d.SetHealth(d.GetHealthMax() - kBotWound);
    d.SetTeam(kBotTeam);
    d.networkAgent->SetDrawnWeapons(kBow, 2);
    d.networkAgent->SetRotationHorizontal(45);
    // Once the bow is drawn on the copy and no action holds its body, the shot plays there.
    if (!AwaitSignal("bow")) return Fail("the guest did not draw the bow");
    d.networkAgent.As<ActorNetworkAgent>()->SendShootAnimation(kBow);
    if (!AwaitSignal("shot")) return Fail("the guest did not play the shot");
    d.networkAgent.As<ActorNetworkAgent>()->SendEffect(7, 1, 3, 2.5f, 1, 4, 0.5f);
    d.networkAgent->SendMovement(1);
    d.networkAgent->SendAbility(1);
    Say("host bot " + Describe(d));
    if (!RunUntil([&] { return Find(false) && Find(false)->GetHealth() < Find(false)->GetHealthMax(); }))
        return Fail("the guest's character did not come: " +
                    (Find(false)
                         ? Describe(*Find(false)) + " max " + std::to_string(int(Find(false)->GetHealthMax()))
                         : std::string("none")) +
                    " unknown-view streams " + std::to_string(client.Stats().droppedForUnknownView));
    Say("host guest " + Describe(*Find(false)));
    deaths.playerId = Find(false)->playerId;
    EventsManager::AddActorKilledListener({&deaths, &DeathCounter::OnKilled});
    // The forger comes and goes; then the master quits.
    if (!RunUntil([&] { return PlayerCount(client) >= 3; })) return Fail("no forger came");
    const std::int32_t forgerNr = client.CurrentRoom()->players.rbegin()->first;
    ActorData* forged = nullptr;
    RunUntil([&] {
        for (auto* go : engine::Runtime::AllObjects())
            if (auto* v = go->GetComponent<NetworkView>(); v && v->bound() && v->creatorActorNr() == forgerNr)
                forged = go->GetComponent<ActorData>();
        return forged != nullptr;
    });
    if (forged) Say("host forged " + Describe(*forged) + " human " + std::to_string(forged->isHuman));
    // The forger leaves once both of us have handled what it sent.
    if (!RunUntil([&] { return PlayerCount(client) == 2; })) return Fail("the forger stayed");
    // The guest's character may be gone already: its death can come in the frame that hears the
    // forger leave. The fields stay in pairs either way.
    ActorData* guest = Find(false);
    Say("host after dropped " + std::to_string(dropped) + " " +
        (guest ? Describe(*guest) : std::string("guest gone")));
    // The guest's character dies; the master stays until its copy is gone and all the guest sent
    // about it (its signal comes after) is here.
    const bool gone = RunUntil([&] { return !Find(false) && Signalled(client, "died"); });
    EventsManager::RemoveActorKilledListener({&deaths, &DeathCounter::OnKilled});
    Say("host death gone " + std::to_string(gone) + " deaths " + std::to_string(deaths.deaths));
    client.Disconnect();
    engine::Runtime::Reset();
    return 0;
}

int Guest(multiplayer::NetworkSession& s) {
    net::NetworkClient& client = s.client();
    engine::GameObject* mine = s.Instantiate("ActorPlayer", {-3, 0, 0}, engine::Quaternion::identity,
                                             Record(false, -1000000, 5).Write());
    if (!mine) return Fail("no character");
    ActorData& me = *mine->GetComponent<ActorData>();
    if (!RunUntil([&] { return me.isStarted(); })) return Fail("the character did not start");
    peersupport::Frames(15);  // its first frames' set-up is over before the values below
    me.SetHealth(me.GetHealthMax() - 5);
    me.networkAgent->SetDrawnWeapons(12, 0);
    // The bot's copy holds ability 1 from its arrival, so the owner's "AbilityRPC" finds it.
    abilitytest::AbilityKit kit;
    const ItemDataAbility& abilityItem = kit.Item(1);
    Ability* ability = nullptr;
    ActorData* copy = nullptr;
    if (!RunUntil([&] {
            copy = Find(true);
            if (copy && !ability) ability = &abilitytest::AbilityKit::Give(*copy, abilityItem);
            const Weapon* bow = copy ? copy->components->weaponsManager->primaryWeapon() : nullptr;
            return bow && bow->id() == kBow;
        }))
        return Fail("the bot's bow was not drawn");
    ActorData& bot = *copy;
    const ActorNetworkAgent& botAgent = *bot.networkAgent.As<ActorNetworkAgent>();
    Signal("bow");
    if (!RunUntil([&] { return bot.components->weaponsManager->attackAnimationsStarted() > 0; }))
        return Fail("the bot's shot did not play");
    Signal("shot");
    // What its owner set and sent: the streamed values, and the calls after the shot, which may be
    // over before the next stream write comes (so they count once seen).
    std::size_t effects = 0;
    bool abilityRan = false;
    if (!RunUntil([&] {
            effects = std::max(effects, bot.components->effectsManager->effects().size());
            abilityRan = abilityRan || bot.components->abilitiesManager->currentAbility == ability;
            return bot.networkAgent->GetRotationHorizontal() > 40 && bot.teamId == kBotTeam &&
                   int(bot.GetHealth()) == int(bot.GetHealthMax()) - kBotWound && effects > 0 &&
                   botAgent.jumpsReplayed > 0 && abilityRan;
        }))
        return Fail("the bot's record did not come: " + Describe(bot) + " unknown-view streams " +
                    std::to_string(client.Stats().droppedForUnknownView) + " effects " +
                    std::to_string(effects) + " jumps " + std::to_string(botAgent.jumpsReplayed) +
                    " ability " + std::to_string(abilityRan));
    Say("guest bot " + Describe(bot) + " effects " + std::to_string(effects) + " jumps " +
        std::to_string(botAgent.jumpsReplayed) + " abilities " + std::to_string(abilityRan) + " shots " +
        std::to_string(bot.components->weaponsManager->attackAnimationsStarted()));
    const float health = bot.GetHealth();
    if (!RunUntil([&] { return PlayerCount(client) >= 3; })) return Fail("no forger came");
    if (!RunUntil([&] { return PlayerCount(client) == 2; })) return Fail("the forger stayed");
    Say("guest after " + Describe(bot) + " dead " + std::to_string(bot.actor->isDead()) + " dropped " +
        std::to_string(dropped) + " unchanged " + std::to_string(bot.GetHealth() == health));
    // This character dies, asked twice; the master sees it die once.
    me.statsManager->Die();
    me.statsManager->Die();
    Signal("died");
    // The master quits: this client takes its bot.
    if (!RunUntil([&] { return client.IsMasterClient() && bot.isMine; }))
        return Fail("the bot was not taken over");
    Say("guest took buffer " + std::to_string(bot.components->transformSync->Buffer().Count()) + " use " +
        std::to_string(bot.components->abilitiesManager->CurrentUse()));
    peersupport::Leave(client);
    engine::Runtime::Reset();
    return 0;
}

int Forger(net::NetworkClient& c, const std::string& room) {
    if (!peersupport::JoinBare(c, room)) return Fail("forger did not join");
    int sent = 0;
    for (const net::ViewPtr& v : c.Views()) {
        if (v->IsSceneView()) continue;
        const auto calls = nettest::ForgedActorCalls(1);
        for (const auto& [method, args] : calls)
            sent += c.Rpc(*v, method, net::RpcTarget::Others, args) ? 1 : 0;
    }
    // A player record claiming to be the bot, on another team.
    ActorSpawnData forged = Record(true, kBotId, 9);
    const bool made =
        c.Instantiate("ActorPlayer", {0, 0, 8}, engine::Quaternion::identity, forged.Write()) != nullptr;
    if (!peersupport::SyncBare(c)) return Fail("the others did not answer");
    Say("forger sent " + std::to_string(sent) + " record " + std::to_string(made));
    peersupport::Leave(c);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return peersupport::RunPeer(argc, argv, peersupport::ActorRoomSetup("vdr_actor_peer", dropped),
                                {{"host", Host}, {"guest", Guest}}, {{"forger", Forger}});
}

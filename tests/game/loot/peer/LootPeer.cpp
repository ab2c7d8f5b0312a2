// One process of the two-client loot test over the real link to valdrune-server:
//   vdr_loot_peer host|guest|forger PORT ROOM DATA_DIR
// host: makes the room and an NPC of the room, and kills it for its own player once the forged
// death was refused. guest: its copy of the NPC sees its player's assist and the death the host
// announces. forger: a bare client that announces the NPC's death in the host player's name, then
// watches what goes on the wire about the real one.
// Each game process rolls the death for its own player and says what it made on one line;
// exits 0 when its part held.
#include <cmath>
#include <string>
#include <vector>

#include "game/actor/Actor.h"
#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/DamageReciever.h"
#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/Session.h"
#include "game/loot/LootCur.h"
#include "game/loot/LootManager.h"
#include "game/loot/LootSpawner.h"
#include "game/match/ActorSpawnData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkView.h"
#include "platform/net/NetworkClient.h"
#include "tests/support/PeerProcess.h"

using namespace VDR;
using multiplayer::NetworkView;

namespace {

using peersupport::AwaitSignal;
using peersupport::Fail;
using peersupport::Say;
using peersupport::Signal;

// The two game processes' players, and actors of theirs that are not in this room.
constexpr std::int32_t kHostPlayer = 7, kGuestPlayer = 8;
constexpr std::int32_t kHostActor = 900007, kGuestActor = 900008;
int dropped = 0;

template <class Pred>
bool RunUntil(Pred done) {
    return peersupport::Await(done);
}

int Coins() {
    return static_cast<int>(engine::FindObjectsOfType<LootCur>().size());
}

// This client's copy of the room's NPC, once it has started.
ActorData* Npc() {
    for (auto* go : engine::Runtime::AllObjects()) {
        auto* v = go->GetComponent<NetworkView>();
        auto* d = go->GetComponent<ActorData>();
        if (v && d && v->bound() && v->isRoomObject() && d->isStarted() && go->activeSelf()) return d;
    }
    return nullptr;
}

void Hit(ActorData& npc, std::int32_t player, std::int32_t actor, float damage) {
    npc.transform()
        ->Find("HitBoxes/Body")
        ->gameObject()
        ->GetComponent<DamageReciever>()
        ->ApplyDamage(VDR::Hit{.attackerActorId = actor,
                               .attackerPlayerId = player,
                               .attackerTeamId = 0,
                               .damage = damage,
                               .direction = {0, 0, -1}});
}

// Both players' hits as every client sees them: the guest's player takes a third, the host's
// player the rest and the kill.
void Hits(ActorData& npc) {
    const float health = npc.GetHealthMax();
    Hit(npc, kGuestPlayer, kGuestActor, 0.5f * health);
    Hit(npc, kHostPlayer, kHostActor, health);
}

// What this client rolled when the NPC died here, read as its death is told.
struct Roll {
    bool died = false;
    float share = 0;
    int drops = 0, coins = 0, piles = 0;
    void OnKilled(ActorData& victim, int /*killer*/) {
        if (!victim.components || !victim.components->lootSpawner) return;
        const LootSpawner& spawner = *victim.components->lootSpawner;
        died = true;
        share = spawner.lastShare;
        drops = spawner.drops;
        coins = Coins();
        piles = (victim.GetLootValue(LootManager::CurrentClassLevel()) + LootSpawner::kPileSize - 1) /
                LootSpawner::kPileSize;
    }
    std::string Describe() const {
        return "drops " + std::to_string(drops) + " share " + std::to_string(std::lround(share * 600)) +
               " coins " + std::to_string(coins) + " piles " + std::to_string(piles);
    }
} roll;

// The forged death left both the NPC and the loot alone here.
std::string Untouched(const ActorData& npc) {
    return "dead " + std::to_string(npc.actor->isDead()) + " drops " +
           std::to_string(npc.components->lootSpawner->drops) + " coins " + std::to_string(Coins()) +
           " dropped " + std::to_string(dropped);
}

int Host(multiplayer::NetworkSession& s) {
    Session::SetLocalPlayerId(kHostPlayer);
    net::NetworkClient& client = s.client();
    if (!RunUntil([&] { return client.CurrentRoom()->PlayerCount() >= 2; })) return Fail("no guest came");
    ActorSpawnData record;
    record.aiDriven = true;
    record.displayName = "Npc";
    record.levelInitial = 3;
    record.playerId = GameConstants::ENEMY_PLAYER_ID;
    record.teamId = GameConstants::ENEMY_TEAM_ID;
    record.equipment = ActorSpawnData::Equipment{};
    if (!s.InstantiateRoomObject("ActorNpcEnemy", {0, 1, 0}, engine::Quaternion::identity, record.Write()))
        return Fail("instantiate");
    if (!RunUntil([] { return Npc() != nullptr; })) return Fail("the NPC did not start");
    ActorData& npc = *Npc();
    if (!AwaitSignal("copy")) return Fail("the guest's copy did not start");
    Say("host npc " + std::to_string(npc.GetComponent<NetworkView>()->viewId()));
    if (!AwaitSignal("forged")) return Fail("no forged death came");
    Say("host forged " + Untouched(npc));
    // The guest has its hits on its copy before the death reaches it.
    if (!AwaitSignal("hit")) return Fail("the guest did not hit");
    EventsManager::AddActorKilledListener({&roll, &Roll::OnKilled});
    Hits(npc);
    EventsManager::RemoveActorKilledListener({&roll, &Roll::OnKilled});
    if (!roll.died) return Fail("the NPC did not die");
    Say("host rolled " + roll.Describe());
    // The others handle the death before the room goes.
    RunUntil([&] { return client.CurrentRoom()->PlayerCount() < 2; });
    client.Disconnect();
    engine::Runtime::Reset();
    return 0;
}

int Guest(multiplayer::NetworkSession& s) {
    Session::SetLocalPlayerId(kGuestPlayer);
    if (!RunUntil([] { return Npc() != nullptr; })) return Fail("the NPC did not come");
    engine::Ref<ActorData> npc(Npc());
    if (npc->isMine) return Fail("the NPC runs here");
    Signal("copy");
    if (!AwaitSignal("forged")) return Fail("no forged death came");
    Say("guest forged " + Untouched(*npc));
    EventsManager::AddActorKilledListener({&roll, &Roll::OnKilled});
    Hits(*npc);
    const bool alive = !npc->actor->isDead();
    Signal("hit");
    const bool gone = RunUntil([&] { return !npc.IsLive(); });
    EventsManager::RemoveActorKilledListener({&roll, &Roll::OnKilled});
    if (!gone || !roll.died) return Fail("the death did not come");
    Say("guest rolled " + roll.Describe() + " aliveAfterHits " + std::to_string(alive));
    peersupport::Leave(s.client());
    engine::Runtime::Reset();
    return 0;
}

int Forger(net::NetworkClient& c, const std::string& room) {
    if (!peersupport::JoinBare(c, room)) return Fail("forger did not join");
    net::ViewPtr npc;
    for (const net::ViewPtr& v : c.Views())
        if (!v->IsSceneView()) npc = v;
    if (!npc) return Fail("no NPC view");
    const std::int32_t id = npc->ViewId();
    // From here on, what the others send about the NPC and any object they make.
    std::vector<std::string> calls;
    int made = 0;
    c.SetInstantiateHandler([&](const net::ViewPtr&) { ++made; });
    npc->SetRpcHandler([&](const net::RpcCall& call) { calls.push_back(call.method); });
    if (!c.Rpc(*npc, "ActorDeathRPC", net::RpcTarget::Others, {net::Value(kHostPlayer)}))
        return Fail("the forged call was not sent");
    // Both game processes have handled it before they hear of it.
    if (!peersupport::SyncBare(c)) return Fail("the others did not answer");
    c.SetLocalPlayerProperties({{"peer.forged", net::Value(true)}});
    if (!peersupport::ServiceUntil(c, [&] { return !c.GetView(id); })) return Fail("the NPC did not go");
    if (!peersupport::SyncBare(c)) return Fail("the others did not answer");
    std::string loot;
    for (const std::string& m : calls)
        if (m.find("Loot") != std::string::npos) loot += m + ",";
    std::string names;
    for (const std::string& m : calls) names += (names.empty() ? "" : ",") + m;
    Say("forger saw calls " + (names.empty() ? std::string("none") : names) + " made " +
        std::to_string(made) + " loot " + (loot.empty() ? std::string("none") : loot));
    peersupport::Leave(c);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return peersupport::RunPeer(argc, argv, peersupport::ActorRoomSetup("vdr_loot_peer", dropped),
                                {{"host", Host}, {"guest", Guest}}, {{"forger", Forger}});
}

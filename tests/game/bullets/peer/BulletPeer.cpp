// One client of the two-client bullet test, over the real UDP link to valdrune-server:
//   vdr_bullet_peer host|guest PORT ROOM CONTENT_DIR
// The host owns the actors, a frozen magic bolt whose weapon id it syncs before the guest joins,
// and a chain bullet; the guest checks what arrived and then forges data and calls, which the
// host must refuse. Both print what they saw; exit 0 when everything held.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "game/actor/ActorData.h"
#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/bullets/networked/BulletProjectileNetworked.h"
#include "game/combat/bullets/projectiles/BulletChainNetworked.h"
#include "game/combat/weapons/ProjectileSpawnData.h"
#include "game/core/ObjectPool.h"
#include "game/match/ActorSpawnData.h"
#include "game/network/ActorNetworkAgent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkView.h"
#include "tests/game/bullets/peer/RoomActors.h"
#include "tests/support/PeerProcess.h"

using multiplayer::Network;
using multiplayer::NetworkView;
using Clock = std::chrono::steady_clock;
using namespace VDR;

namespace {

using peersupport::Await;
using peersupport::AwaitSignal;
using peersupport::Fail;
using peersupport::Say;
using peersupport::Signal;
using peersupport::Signalled;
using roomactors::Actors;
using roomactors::All;
using roomactors::MakeActor;

constexpr int kWeapon = 21;  // the apprentice staff: damage 11

// A null entry counts as not started, so an actor that could not be made ends in the same failure
// as one that never starts. An empty list passes at once.
bool Started(const std::vector<ActorData*>& actors) {
    for (ActorData* a : actors)
        if (!a || !a->isStarted()) return false;
    return true;
}

// The host's bolt and the guest's creations share this shot. Damage 17.9 and stop force 2.57 are
// not whole numbers, so the round trip line the guest prints shows any rounding on the way.
ProjectileSpawnData Shot(const ActorData& owner, int player) {
    ProjectileSpawnData d = roomactors::WeaponShot(owner, player, kWeapon);
    d.damage = 17.9f;
    d.stopForce = 2.57f;
    d.range = 30;
    d.damageType = 2;
    d.ownerLevel = 3;
    d.launchParameter = 1.5f;
    return d;
}

std::string Join(const std::vector<float>& v) {
    std::string s;
    for (float f : v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s%.8g", s.empty() ? "" : " ", f);
        s += buf;
    }
    return s;
}

// The order matters: the weapon id is synced before "host ready" is printed, and the chain is made
// after the guest's actor has come. A step that fails ends the run there with its own message.
int Host(multiplayer::NetworkSession& s) {
    const int me = s.client().LocalActorNr();
    ActorData* own = MakeActor(s, {0, 0, 0}, 0, me);
    std::vector<ActorData*> enemies;
    // The enemies stand in a line at z 5, 9, 13 and 17, with players 100 to 103. Their order in
    // this list is the order the chain is later expected to take.
    for (int i = 0; i < 4; ++i) enemies.push_back(MakeActor(s, {0, 0, 5.0f + 4.0f * i}, 1, 100 + i));
    std::vector<ActorData*> mine = enemies;
    mine.push_back(own);
    // Once this has passed, no pointer in the list is null, so the host's actor and the enemies
    // can be used below without further checks.
    if (!Await([&] { return Started(mine); })) return Fail("the actors did not start");
    Actors();

    // A bolt held still high above, its weapon id synced before anybody else is here.
    engine::GameObject* bolt = s.Instantiate("Projectile_MagicBolt", {0, 40, 0},
                                             engine::Quaternion::Euler(-90, 0, 0), Shot(*own, me).Write());
    if (!bolt) return Fail("bolt");
    auto* boltAgent = bolt->GetComponent<BulletNetworkAgent>();
    auto* boltProjectile = bolt->GetComponent<BulletProjectileNetworked>();
    if (!boltAgent->spawnData) return Fail("the host refused its own bolt");
    boltProjectile->isFlying = false;
    // The guest recognises the bolt by this 12, and the host looks for the same 12 again after the
    // forged call that sends 99. Changing it means changing all three places.
    boltAgent->SyncWeaponId(12);
    Say("host ready");

    // The guest's own actor says it has checked the bolt.
    if (!Await([&] {
            for (ActorData* a : Actors())
                if (auto* v = a->GetComponent<NetworkView>(); v->ownerActorNr() != me) return true;
            return false;
        }))
        return Fail("no guest actor");

    ProjectileSpawnData c = Shot(*own, me);
    c.damage = 40;
    c.stopForce = 1;
    c.range = 20;
    // The shot names the enemy at z 5, the first in the list, so the links are expected to run
    // outward from there.
    c.targetActorId = enemies[0]->actorId;
    c.launchParameter = 0;
    engine::GameObject* chainObject =
        s.Instantiate("Bullet_ChainLightning", {0, 1, 0}, engine::Quaternion::identity, c.Write());
    auto* chain = chainObject ? chainObject->GetComponent<BulletChainNetworked>() : nullptr;
    if (!chain) return Fail("chain");
    std::string ids;
    // The links are read straight after the creation with no wait between, so the chain must have
    // been worked out while the object was made. Joining the ids in order lets one comparison
    // catch a missing, extra or misplaced link: "4 6 5" differs from "4 5 6".
    for (const auto& link : chain->chain) ids += (ids.empty() ? "" : " ") + std::to_string(link.first);
    std::string expected;
    for (ActorData* e : enemies) expected += (expected.empty() ? "" : " ") + std::to_string(e->actorId);
    Say("chain " + std::string(ids == expected ? "in order" : "wrong: " + ids + " not " + expected) +
        ", factors " + Join(chain->appliedFactors) + ", links shown " +
        std::to_string(ObjectPool::CountSpawned(PoolTemplate(chain->chainElement))));

    // The guest's forgeries: five creations and the calls on the bolt.
    const float ownHealth = own->GetHealth();
    // Counted anew on each poll. Agents under the host's own number are left out, so the count
    // covers what the other client created.
    auto forged = [&] {
        int inert = 0;
        for (auto* a : All<BulletNetworkAgent>())
            if (a->inert && a->networkView()->ownerActorNr() != me) ++inert;
        return inert;
    };
    // The guest's signal comes after its forgeries.
    if (!Await(
            [&] { return forged() >= 5 && boltAgent->droppedCalls >= 3 && Signalled(s.client(), "forged"); }))
        return Fail("forgeries: " + std::to_string(forged()) + " inert, " +
                    std::to_string(boltAgent->droppedCalls) + " calls dropped");
    // The health is compared exactly, since nothing in this stretch should touch it. The weapon id
    // must still be 12, not the forged 99.
    const bool unchanged = bolt->activeInHierarchy() && boltProjectile->syncedWeaponId == 12 &&
                           !boltAgent->detonated && own->GetHealth() == ownHealth;
    Say("forgeries refused: " + std::to_string(forged()) + " inert, " +
        std::to_string(boltAgent->droppedCalls) + " calls dropped, " +
        (unchanged ? "nothing changed" : "something changed"));
    Signal("checked");
    // The host stays in the room until the guest has gone. The result is dropped, so a guest that
    // lingers does not turn a finished check into a failure.
    Await([&] { return s.client().CurrentRoom()->PlayerCount() < 2; });
    peersupport::Leave(s.client());
    engine::Runtime::Reset();
    return 0;
}

int Guest(multiplayer::NetworkSession& s) {
    const int me = s.client().LocalActorNr();
    BulletProjectileNetworked* bolt = nullptr;
    // The bolt is sought by its synced weapon id, not by name, so finding it already proves that
    // the id reached a client that joined later. Five actors are the host's own and its four
    // enemies.
    if (!Await([&] {
            Actors();
            for (auto* b : All<BulletProjectileNetworked>())
                if (b->syncedWeaponId == 12) bolt = b;
            return bolt && Actors().size() >= 5;
        }))
        return Fail("the host's actors and bolt did not come");
    auto* agent = bolt->GetComponent<BulletNetworkAgent>();
    if (!agent->spawnData) return Fail("the bolt's data was refused");
    const ProjectileSpawnData& d = *agent->spawnData;
    const net::ValueArray& raw = bolt->GetComponent<NetworkView>()->instantiationData();
    char line[200];
    // Force and damage come from the decoded shot, while "sent" is read from the raw array, so the
    // line shows both sides of the conversion.
    std::snprintf(line, sizeof line, "round trip force %g damage %g lifetime %g sent %d, weapon id %d late",
                  d.stopForce, d.damage, agent->lifetime, int(raw[13].Get<std::int16_t>()),
                  bolt->syncedWeaponId);
    Say(line);
    ActorData* hostActor = nullptr;
    // The host's actor is the one made with team 0; the enemies have 1 and the guest's own gets 2.
    // It is kept for the forged shot in the host's name.
    for (ActorData* a : Actors())
        if (a->teamId == 0) hostActor = a;
    // This actor is what the host waits for before it makes the chain, so it must come after the
    // bolt's check and before the wait for the chain.
    ActorData* own = MakeActor(s, {8, 0, 0}, 2, me);
    if (!Await([&] { return Started({own}); })) return Fail("the actor did not start");
    Actors();

    engine::Ref<BulletChainNetworked> chain;
    if (!Await([&] {
            // Four ids means one for each enemy. The reference is tested for life because the
            // chain may be removed between frames.
            for (auto* c : All<BulletChainNetworked>())
                if (c->receivedIds.size() == 4) chain = c;
            return chain.IsLive();
        }))
        return Fail("no chain ids came");
    Say("chain seen: " + std::to_string(chain->receivedIds.size()) + " ids, links shown " +
        std::to_string(ObjectPool::CountSpawned(PoolTemplate(chain->chainElement))) + ", damage applied " +
        std::to_string(chain->appliedFactors.size()));
    // A forged id list from a client that does not own the chain (and longer than it holds).
    {
        net::ValueArray many;
        for (int i = 0; i < 100; ++i) many.emplace_back(std::int32_t(i));
        chain->GetComponent<NetworkView>()->RPC("SyncChainRPC", net::RpcTarget::Others, many);
    }

    // Forged creations.
    const engine::Vector3 far(0, 60, 60);
    const engine::Quaternion up = engine::Quaternion::Euler(-90, 0, 0);
    // This shot carries the host's actor and player, though the guest creates the object.
    ProjectileSpawnData other = Shot(*hostActor, hostActor->playerId);
    s.Instantiate("Projectile_MagicBolt", far, up, other.Write());
    ProjectileSpawnData huge = Shot(*own, me);
    huge.damage = 32767;
    s.Instantiate("Projectile_MagicBolt", far, up, huge.Write());
    // One value fewer than a written shot has; the rest is left as it was.
    net::ValueArray short13 = Shot(*own, me).Write();
    short13.pop_back();
    s.Instantiate("Projectile_MagicBolt", far, up, short13);
    net::ValueArray wide = Shot(*own, me).Write();
    // 70000 does not fit in sixteen bits: cut down to them it would read 4464, a different but
    // plausible number.
    wide[2] = net::Value(std::int32_t(70000));
    s.Instantiate("Projectile_MagicBolt", far, up, wide);
    // The data here is the guest's ordinary shot, so the template's name is what sets this
    // creation apart. It is the fifth, and the host waits for five inert agents.
    s.Instantiate("Projectile_Unlisted", far, up, Shot(*own, me).Write());
    // Forged calls on the host's bolt.
    auto* view = bolt->GetComponent<NetworkView>();
    // These three calls match the three dropped calls the host waits for on the bolt's agent. The
    // id list sent to the chain goes to another object.
    view->RPC("PreDestroyRPC", net::RpcTarget::All);
    view->RPC("DetonateRPC", net::RpcTarget::All, engine::Vector3(0, 0, 0), engine::Quaternion::identity,
              true);
    view->RPC("SyncWeaponIdRPC", net::RpcTarget::All, std::int16_t(99));
    Signal("forged");
    // The forged creations go with this client: it stays until the host has looked at them.
    if (!AwaitSignal("checked")) return Fail("the host did not check");
    Say("guest done");
    peersupport::Leave(s.client());
    engine::Runtime::Reset();
    return 0;
}

}  // namespace

// Both roles run from this one program with the same frame step and floor; the role name given at
// the start selects Host or Guest.
int main(int argc, char** argv) {
    peersupport::PeerSetup setup{"vdr_bullet_peer"};
    setup.frame = 0.02;
    setup.dirIsContent = true;
    setup.serializationRate = 10;
    setup.scene = [] {
        peersupport::Floor(0, 200);
        return true;
    };
    return peersupport::RunPeer(argc, argv, setup, {{"host", Host}, {"guest", Guest}});
}

// One client of the two-client networked projectile test, over the real UDP link to valdrune-server:
//   vdr_networked_bullet_peer host|guest PORT ROOM CONTENT_DIR
// The host owns the actors and a bot; before the guest joins it syncs a weapon look onto a thrown
// blade held still. Then it fires a bolt at the bot, sends a NaN and a repeated detonation of a
// second bolt, shoots the bot's orb and quits, so the guest, the new master, ends the orb. Each
// prints a line for every state the test waits for; exit 0 when everything held.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "game/actor/ActorData.h"
#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/bullets/networked/BulletProjectileNetworked.h"
#include "game/combat/bullets/networked/BulletProjectileNetworkedDamageOverTime.h"
#include "game/combat/bullets/networked/BulletProjectileNetworkedRotationgBladePhysical.h"
#include "game/combat/weapons/ProjectileSpawnData.h"
#include "game/match/ActorSpawnData.h"
#include "game/network/ActorNetworkAgent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Mesh.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkView.h"
#include "tests/game/bullets/peer/RoomActors.h"
#include "tests/support/PeerProcess.h"

using multiplayer::Network;
using multiplayer::NetworkView;
using namespace VDR;

namespace {

using peersupport::Await;
using peersupport::Fail;
using peersupport::Say;
using roomactors::Actors;
using roomactors::All;
using roomactors::MakeActor;

constexpr int kStaff = 21;
constexpr int kDagger = 13;
constexpr int kBotPlayer = 100;

// The first object of the template's name made by someone else.
template <class T>
T* Arrived(const std::string& templateName) {
    for (T* c : All<T>())
        if (c->gameObject()->name().rfind(templateName, 0) == 0 &&
            !c->template GetComponent<NetworkView>()->isMine())
            return c;
    return nullptr;
}

net::ValueArray Shot(const ActorData& owner, int player) {
    ProjectileSpawnData d = roomactors::WeaponShot(owner, player, kStaff);
    d.damage = 11;
    d.range = 30;
    return d.Write();
}

std::string Pose(const engine::Vector3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.3f %.3f %.3f", v.x, v.y, v.z);
    return buf;
}

// The guest's player property "phase": how far its checks have got.
int GuestPhase(multiplayer::NetworkSession& s) {
    const net::Room* room = s.client().CurrentRoom();
    if (!room) return 0;
    for (const auto& [nr, p] : room->players)
        if (!p.isLocal)
            if (auto phase = p.Get<std::int32_t>("phase")) return *phase;
    return 0;
}

// What a copy had played when it was removed: its owner's detonation and removal can reach this
// client in one datagram and be handled in one frame, before anything between frames sees it.
struct Played {
    int detonations = 0;
    engine::Vector3 pose;
    bool removed = false;
};
class PlayedWatch : public engine::Behaviour {
public:
    // Its neighbours are still there while the object goes, but no longer found by type.
    BulletProjectileNetworked* projectile = nullptr;
    Played* into = nullptr;
    void Read() {
        into->detonations = projectile->detonationsPlayed;
        into->pose = projectile->detonationPosition;
    }
    void OnDestroy() override {
        Read();
        into->removed = true;
    }
};
// Watches the projectile on `go` until it goes.
PlayedWatch* Watch(engine::GameObject* go, Played& into) {
    auto* w = go->AddComponent<PlayedWatch>();
    w->projectile = go->GetComponent<BulletProjectileNetworked>();
    w->into = &into;
    return w;
}

// Held still where nothing reaches it: no flight, no end.
void Hold(engine::GameObject* go) {
    auto* p = go->GetComponent<BulletProjectileNetworked>();
    p->isFlying = false;
    if (auto* body = p->body.TryGet()) body->isKinematic = true;
}

int Host(multiplayer::NetworkSession& s) {
    const int me = s.client().LocalActorNr();
    peersupport::Floor(0, 200);
    ActorData* own = MakeActor(s, {0, 0, 0}, 0, me);
    ActorData* bot = MakeActor(s, {0, 0, 8}, 1, kBotPlayer);
    if (!own || !bot) return Fail("actors");
    peersupport::Frames(5);
    Actors();

    engine::GameObject* blade =
        s.Instantiate("Projectile_ThrownBlade", {0, 40, 0}, engine::Quaternion::identity, Shot(*own, me));
    if (!blade) return Fail("blade");
    Hold(blade);
    blade->GetComponent<BulletNetworkAgent>()->SyncWeaponId(kDagger);
    Say("host ready");

    if (!Await([&] {
            for (ActorData* a : Actors())
                if (a->GetComponent<NetworkView>()->ownerActorNr() != me) return true;
            return false;
        }))
        return Fail("no guest actor");

    // A bolt at the bot: its contact detonates it, and every client plays it at this pose.
    engine::GameObject* boltObject =
        s.Instantiate("Projectile_MagicBolt", {0, 1.2f, 1}, engine::Quaternion::identity, Shot(*own, me));
    if (!boltObject) return Fail("bolt");
    auto* bolt = boltObject->GetComponent<BulletProjectileNetworked>();
    engine::Ref<engine::GameObject> boltRef(boltObject);
    if (!Await([&] { return bolt->detonationsPlayed > 0; })) return Fail("the bolt did not detonate");
    Say("bolt detonated at " + Pose(bolt->detonationPosition) +
        (bolt->detonationsPlayed == 1 ? " once" : ""));
    if (!Await([&] { return !boltRef.IsLive(); })) return Fail("the bolt was not removed");

    // A second bolt held still: its owner's NaN detonation, then a real one twice.
    engine::GameObject* held =
        s.Instantiate("Projectile_MagicBolt", {0, 30, 30}, engine::Quaternion::identity, Shot(*own, me));
    if (!held) return Fail("held bolt");
    Hold(held);
    if (!Await([&] { return GuestPhase(s) >= 1; })) return Fail("the guest did not see the bolts");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto* view = held->GetComponent<NetworkView>();
    view->RPC("DetonateRPC", net::RpcTarget::Others, engine::Vector3(nan, 0, 0), engine::Quaternion::identity,
              true);
    for (int i = 0; i < 2; ++i)
        view->RPC("DetonateRPC", net::RpcTarget::Others, engine::Vector3(0, 30, 30),
                  engine::Quaternion::identity, true);
    peersupport::Signal("called");  // after the calls on the same ordered channel
    if (!Await([&] { return GuestPhase(s) >= 2; })) return Fail("the guest did not check the calls");

    // The bot's orb, a room object; then the master leaves it to the guest.
    engine::GameObject* orb = s.InstantiateRoomObject("Projectile_PlagueOrb", {0, 5, 20},
                                                      engine::Quaternion::identity, Shot(*bot, kBotPlayer));
    if (!orb || !orb->GetComponent<BulletNetworkAgent>()->spawnData) return Fail("the bot's orb");
    peersupport::Sync();
    Say("host leaving");
    peersupport::Leave(s.client());
    engine::Runtime::Reset();
    return 0;
}

int Guest(multiplayer::NetworkSession& s) {
    const int me = s.client().LocalActorNr();
    peersupport::Floor(0, 200);
    BulletProjectileNetworkedRotationgBladePhysical* blade = nullptr;
    if (!Await([&] {
            Actors();
            blade = Arrived<BulletProjectileNetworkedRotationgBladePhysical>("Projectile_ThrownBlade");
            return blade && Actors().size() >= 2;
        }))
        return Fail("the host's actors and blade did not come");
    // The buffered look has come with the blade.
    if (!Await([&] { return blade->syncedWeaponId == kDagger; })) return Fail("no weapon look came");
    const auto* mesh = blade->meshFilter->sharedMesh.get();
    Say(std::string("late joiner wears weapon ") + std::to_string(blade->syncedWeaponId) +
        (mesh && mesh->name == "blade" ? " with its mesh" : " without its mesh"));
    // A forged detonation from a client that does not own the blade changes nothing there.
    blade->GetComponent<NetworkView>()->RPC("DetonateRPC", net::RpcTarget::All, engine::Vector3(0, 0, 0),
                                            engine::Quaternion::identity, true);
    MakeActor(s, {-8, 0, 0}, 2, me);

    // The bolt may be gone in the frame its detonation comes: what it played is read as it goes.
    engine::Ref<BulletProjectileNetworked> bolt;
    Played boltPlayed;
    if (!Await([&] {
            if (auto* b = Arrived<BulletProjectileNetworked>("Projectile_MagicBolt")) bolt = b;
            return bolt.IsLive();
        }))
        return Fail("no bolt came");
    PlayedWatch* boltWatch = Watch(bolt->gameObject(), boltPlayed);
    Say("bolt copy caught up " + std::to_string(bolt->catchUpSteps) + " steps");
    if (!Await([&] {
            if (!boltPlayed.removed) boltWatch->Read();
            return boltPlayed.detonations > 0 || boltPlayed.removed;
        }) ||
        boltPlayed.detonations == 0)
        return Fail("the bolt's detonation did not come");
    Say("bolt detonated at " + Pose(boltPlayed.pose) + (boltPlayed.detonations == 1 ? " once" : ""));

    BulletProjectileNetworked* held = nullptr;
    if (!Await([&] {
            for (auto* b : All<BulletProjectileNetworked>())
                if (b->gameObject()->name().rfind("Projectile_MagicBolt", 0) == 0 &&
                    b->transform()->position().y > 20)
                    held = b;
            return held != nullptr;
        }))
        return Fail("no held bolt came");
    Hold(held->gameObject());
    s.client().SetLocalPlayerProperties({{"phase", net::Value(std::int32_t(1))}});
    // The NaN call is refused (by the link or by the bolt), the first real one plays, the repeat is refused.
    if (!Await([&] { return held->detonationsPlayed == 1 && held->detonationsRefused >= 1; }))
        return Fail("the held bolt's calls did not come");
    // Everything the host sent before its signal has been handled: a repeat that slipped through
    // has played by now.
    if (!peersupport::AwaitSignal("called")) return Fail("the host did not say it called");
    Say("held bolt played " + std::to_string(held->detonationsPlayed) + " at " +
        Pose(held->detonationPosition) + ", refused " + std::to_string(held->detonationsRefused) +
        "; blade detonations " + std::to_string(blade->detonationsPlayed));
    s.client().SetLocalPlayerProperties({{"phase", net::Value(std::int32_t(2))}});

    engine::Ref<engine::GameObject> orb;
    if (!Await([&] {
            if (auto* o = Arrived<BulletProjectileNetworkedDamageOverTime>("Projectile_PlagueOrb"))
                orb = o->gameObject();
            return orb.IsLive();
        }))
        return Fail("no orb came");
    Played orbPlayed;
    Watch(orb.Get(), orbPlayed);
    if (!Await([&] { return orbPlayed.removed; })) return Fail("the orb was not removed");
    Say(std::string(s.client().IsMasterClient() ? "new master" : "guest") + " detonated the bot's orb " +
        std::to_string(orbPlayed.detonations) + " time and destroyed it");
    peersupport::Leave(s.client());
    engine::Runtime::Reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    peersupport::PeerSetup setup{"vdr_networked_bullet_peer"};
    setup.frame = 0.02;
    setup.dirIsContent = true;
    setup.serializationRate = 10;
    return peersupport::RunPeer(argc, argv, setup, {{"host", Host}, {"guest", Guest}});
}

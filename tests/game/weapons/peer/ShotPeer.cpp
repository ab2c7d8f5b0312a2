// One client of the networked shot tests over the real UDP link to valdrune-server:
//   vdr_shot_peer host|guest|ammo-host|ammo-guest PORT ROOM DATA_DIR
// host: brings its character with a staff whose bolts are networked, fires once through the
// weapon and once through the agent with fractional values, then checks that the guest's forged
// calls and creations changed nothing. guest: counts the bolts that arrive, reports their values,
// and forges. ammo-host: brings a crossbow character and announces its ammunition twice, once
// while the guest is not reading (the states reach the copy before it starts) and once after the
// copy started. ammo-guest: reports the copy's ammunition after each. Prints "key value..."
// lines; exits 0 when its part held.
#include <cstdio>
#include <set>
#include <string>

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/bullets/Bullet.h"
#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/ProjectileSpawnData.h"
#include "game/combat/weapons/WeaponProjectile.h"
#include "game/data/ItemDataWeapon.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/match/ActorSpawnData.h"
#include "game/network/ActorNetworkAgent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/system/Paths.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkView.h"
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

constexpr int kStaff = 21;

// Every bolt view seen on this client, by id, with its values when first seen.
struct Seen {
    int viewId;
    int owner;
    bool inert;
    float damage, force;
};
std::vector<Seen> seen;

void Watch() {
    for (auto* go : engine::Runtime::AllObjects()) {
        auto* agent = go->GetComponent<BulletNetworkAgent>();
        auto* view = go->GetComponent<NetworkView>();
        if (!agent || !view || !view->bound()) continue;
        bool known = false;
        for (const Seen& s : seen) known = known || s.viewId == view->viewId();
        if (known) continue;
        const Bullet* b = go->GetComponent<Bullet>();
        seen.push_back(Seen{view->viewId(), view->ownerActorNr(), agent->inert || !agent->spawnData,
                            b ? b->damage : -1, b ? b->force : -1});
    }
}

// Steps until `done`, every bolt that came noted after each step.
template <class Pred>
bool RunUntil(Pred done) {
    return peersupport::Await([&] {
        Watch();
        return done();
    });
}

int PlayerCount(net::NetworkClient& c) {
    return c.CurrentRoom() ? c.CurrentRoom()->PlayerCount() : 0;
}

int Live(int owner) {
    int n = 0;
    for (const Seen& s : seen) n += s.owner == owner && !s.inert ? 1 : 0;
    return n;
}

std::string Values(int owner) {
    std::string out;
    for (const Seen& s : seen) {
        if (s.owner != owner || s.inert) continue;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s%g/%g", out.empty() ? "" : ",", s.damage, s.force);
        out += buf;
    }
    return out.empty() ? "none" : out;
}

ActorData* Character(bool mine) {
    for (auto* go : engine::Runtime::AllObjects()) {
        auto* v = go->GetComponent<NetworkView>();
        auto* d = go->GetComponent<ActorData>();
        if (v && d && v->bound() && v->isMine() == mine && go->activeSelf()) return d;
    }
    return nullptr;
}

int Host(multiplayer::NetworkSession& s) {
    net::NetworkClient& client = s.client();
    const int me = client.LocalActorNr();
    if (!RunUntil([&] { return PlayerCount(client) >= 2; })) return Fail("no guest came");
    ActorSpawnData record;
    record.displayName = "Host";
    record.levelInitial = 3;
    record.equipment = ActorSpawnData::Equipment{};
    // High above the floor, so the bolts fly out their range.
    engine::GameObject* go =
        s.Instantiate("ActorPlayer", {0, 20, 0}, engine::Quaternion::identity, record.Write());
    if (!go) return Fail("no character");
    ActorData& d = *go->GetComponent<ActorData>();
    // The shots come once the guest's copy of the character is up.
    if (!RunUntil([&] { return d.isStarted() && d.components && d.components->weaponsManager; }) ||
        !RunUntil([] { return Signalled(Network::Client(), "copy"); }))
        return Fail("the character did not start");
    // It fell while the guest's copy came up: back high above the floor for the shots.
    go->transform()->SetPosition({0, 20, 0});
    ActorWeaponsManager& manager = *d.components->weaponsManager;
    const auto* item =
        dynamic_cast<const ItemDataWeapon*>(ItemsStatsContainer::GetItem(ItemType::Weapon, kStaff));
    if (!item) return Fail("no staff item");
    // Made by the character's own manager, so it is set up with the character's agent and data.
    auto* staff = dynamic_cast<WeaponProjectile*>(manager.CreateWeapon(item, WeaponHand::Primary));
    if (!staff) return Fail("no staff");
    if (!staff->isNetworked()) return Fail("the staff's bolts are not networked");
    staff->stopForce = 2.55f;
    staff->UpdateDamage();
    staff->ConsumeShot();

    ProjectileSpawnData shot;
    shot.sourceItemType = ProjectileSpawnData::kSourceWeapon;
    shot.weaponId = kStaff;
    shot.ownerActorId = d.actorId;
    shot.ownerPlayerId = d.playerId;
    shot.ownerTeamId = d.teamId;
    shot.damage = 29.9f;
    shot.stopForce = 2.55f;
    shot.range = 30;
    shot.targetActorId = -1;
    d.networkAgent->NetworkInstantiate(staff->projectilePrefab,
                                       go->transform()->position() + engine::Vector3(0, 2, 0),
                                       engine::Quaternion::identity, shot.Write());
    if (!RunUntil([] { return Live(Network::Client().LocalActorNr()) >= 2; }))
        return Fail("the host's bolts: " + Values(me));
    Signal("shot");
    char line[160];
    std::snprintf(line, sizeof line, "host shots %d values %s weapon %d", Live(me), Values(me).c_str(),
                  int(staff->EffectiveDamage()));
    Say(line);

    // The guest forges; nothing here may change. Its signal comes after its forgeries.
    const int ammo = staff->GetAmmo();
    const int instantiations = d.networkAgent.As<ActorNetworkAgent>()->networkInstantiations;
    const float health = d.GetHealth();
    if (!RunUntil([] { return Signalled(Network::Client(), "forged"); }) || seen.size() < 3)
        return Fail("no forged bolt came");
    const bool unchanged = Live(me) == 2 && staff->GetAmmo() == ammo &&
                           d.networkAgent.As<ActorNetworkAgent>()->networkInstantiations == instantiations &&
                           d.GetHealth() == health;
    int forged = 0;
    for (const Seen& x : seen) forged += x.owner != me && x.inert ? 1 : 0;
    Say("host after-shots " + std::to_string(Live(me)) + " forged-inert " + std::to_string(forged) +
        " unchanged " + std::to_string(unchanged));
    Signal("checked");
    RunUntil([&] { return PlayerCount(client) < 2; });
    peersupport::Leave(client);
    engine::Runtime::Reset();
    return 0;
}

int Guest(multiplayer::NetworkSession& s) {
    net::NetworkClient& client = s.client();
    const int me = client.LocalActorNr();
    int host = 0;
    ActorData* hostActor = nullptr;
    if (!RunUntil([&] { return Character(false) && Character(false)->isStarted(); }))
        return Fail("the host's character did not come");
    Signal("copy");
    if (!RunUntil([&] {
            hostActor = Character(false);
            for (const Seen& x : seen)
                if (x.owner != me) host = x.owner;
            return hostActor && host && Live(host) >= 2;
        }))
        return Fail("the host's bolts did not come");
    // Everything the host sent before its signal is here: anything more is a second copy of a shot.
    if (!RunUntil([] { return Signalled(Network::Client(), "shot"); }))
        return Fail("the host did not say it shot");
    Say("guest shots " + std::to_string(Live(host)) + " values " + Values(host));

    // Forged calls on the host's character, and a bolt claiming to be its shot.
    auto* view = hostActor->GetComponent<NetworkView>();
    view->RPC("ShootAnimRPC", net::RpcTarget::Others, std::int32_t(kStaff));
    view->RPC("WeaponsSetRPC", net::RpcTarget::Others,
              net::ValueMap{{net::Value(std::uint8_t(21)), net::Value(std::uint8_t(0))}});
    view->RPC("ProjSpawnRPC", net::RpcTarget::Others, false, std::int16_t(kStaff), std::int32_t(-1),
              std::int16_t(0), std::int16_t(2000), std::int16_t(0), std::int16_t(0), std::int16_t(0),
              std::int16_t(0));
    ProjectileSpawnData claim;
    claim.sourceItemType = ProjectileSpawnData::kSourceWeapon;
    claim.weaponId = kStaff;
    claim.ownerActorId = hostActor->actorId;
    claim.ownerPlayerId = hostActor->playerId;
    claim.ownerTeamId = hostActor->teamId;
    claim.damage = 20;
    claim.range = 30;
    s.Instantiate("Projectile_MagicBolt", {0, 60, 0}, engine::Quaternion::identity, claim.Write());
    Signal("forged");
    // Whatever the host made of the forgeries came before its answer.
    if (!RunUntil([] { return Signalled(Network::Client(), "checked"); }))
        return Fail("the host did not check");
    Say("guest done-shots " + std::to_string(Live(host)));
    peersupport::Leave(client);
    engine::Runtime::Reset();
    return 0;
}

constexpr int kCrossbow = 12;

ActorWeaponsManager* Weapons(ActorData* d) {
    return d && d->components ? d->components->weaponsManager.Get() : nullptr;
}

int AmmoHost(multiplayer::NetworkSession& s) {
    net::NetworkClient& client = s.client();
    if (!RunUntil([&] { return PlayerCount(client) >= 2; })) return Fail("no guest came");
    ActorSpawnData record;
    record.displayName = "Host";
    record.levelInitial = 3;
    record.equipment = ActorSpawnData::Equipment{};
    record.equipment->slots[0] = kCrossbow;
    engine::GameObject* go =
        s.Instantiate("ActorPlayer", {0, 1, 0}, engine::Quaternion::identity, record.Write());
    if (!go) return Fail("no character");
    ActorData& d = *go->GetComponent<ActorData>();
    ActorWeaponsManager* m = Weapons(&d);
    if (!m) return Fail("no weapons manager");
    if (!RunUntil([&] { return m->weaponsReady && m->primaryWeapon(); })) return Fail("no crossbow drawn");
    Weapon& crossbow = *m->primaryWeapon();
    if (crossbow.id() != kCrossbow || crossbow.infiniteAmmo) return Fail("the crossbow counts no bolts");
    // Sent before the guest runs a frame: its copy gets the states before it starts.
    crossbow.SetAmmo(7);
    d.networkAgent.As<ActorNetworkAgent>()->SendWeaponsAmmo();
    Signal("announced");
    Say("host start-ammo " + std::to_string(crossbow.startAmmo) + " first-ammo " +
        std::to_string(crossbow.GetAmmo()));
    // After the guest's copy started.
    if (!AwaitSignal("started")) return Fail("the guest's copy did not start");
    crossbow.SetAmmo(4);
    d.networkAgent.As<ActorNetworkAgent>()->SendWeaponsAmmo();
    Say("host second-ammo " + std::to_string(crossbow.GetAmmo()));
    RunUntil([&] { return PlayerCount(client) < 2; });
    peersupport::Leave(client);
    engine::Runtime::Reset();
    return 0;
}

int AmmoGuest(multiplayer::NetworkSession& s) {
    // Only the network is read until the host's character and its first states are here (its signal
    // comes after them), no frame runs: whatever arrived is handled before the copy can start.
    ActorWeaponsManager* m = nullptr;
    if (!peersupport::AwaitNetworkOnly(s, [&] {
            m = Weapons(Character(false));
            return m && !m->PendingWeaponStates().empty() && Signalled(s.client(), "announced");
        }))
        return Fail("the host's character and its states did not come");
    const bool statesBeforeStart = !m->weaponsReady && !m->PendingWeaponStates().empty();
    if (!RunUntil([&] { return m->weaponsReady && m->primaryWeapon(); }))
        return Fail("the copy drew nothing");
    Weapon& crossbow = *m->primaryWeapon();
    Say("guest states-first " + std::to_string(statesBeforeStart) + " first-ammo " +
        std::to_string(crossbow.GetAmmo()));
    Signal("started");
    // The second count; leaving on any other would leave before the host saw the signal.
    const bool changed = RunUntil([&] { return crossbow.GetAmmo() == 4; });
    Say("guest second-ammo " + std::to_string(crossbow.GetAmmo()) + " pending " +
        std::to_string(m->PendingWeaponStates().size()));
    if (!changed) return Fail("the second states did not come");
    peersupport::Leave(Network::Client());
    engine::Runtime::Reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    peersupport::PeerSetup setup{"vdr_shot_peer"};
    setup.serializationRate = 10;
    setup.scene = [] {
        peersupport::Floor(0.5f, 200);
        return true;
    };
    return peersupport::RunPeer(
        argc, argv, setup,
        {{"host", Host}, {"guest", Guest}, {"ammo-host", AmmoHost}, {"ammo-guest", AmmoGuest}});
}

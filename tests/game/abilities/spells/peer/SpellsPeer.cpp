// One process of the spells networking test over the real UDP link to valdrune-server:
//   vdr_spells_peer host|guest|forger PORT ROOM DATA_DIR
// host: makes the room and a bot holding the local and networked projectile spells and the local
// area spell, casts each (the fireball from a barrel pitched 30 degrees, then a second time from the
// world origin, unrotated; the networked orb from a pitched barrel it ignores), then the navmesh-only
// area spell beside a patch of mesh under a camera rig turned away from the bot, and sends the
// replays the copies must refuse: outside a use, repeated, far off, for the networked spell and
// for a spell the bot does not hold. guest: holds the same spells on its copy of the bot and
// reports what it replayed and refused, then its own character casts the fireball. forger: a
// bare client that sends a forged start and spawn on each character.
// Prints "key value..." lines; exits 0 when its part held.
#include <cstdio>
#include <string>

#include "game/actor/Actor.h"
#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/abilities/AbilityNetwork.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/abilities/spells/AbilityMagicArealBullet.h"
#include "game/combat/abilities/spells/AbilityMagicProjectile.h"
#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/match/ActorSpawnData.h"
#include "game/network/ActorNetworkAgent.h"
#include "game/ui/camera/GameCamera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/nav/NavMesh.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkView.h"
#include "platform/net/NetworkClient.h"
#include "tests/support/PeerProcess.h"

using namespace VDR;
using engine::Quaternion;
using engine::Vector3;
using multiplayer::NetworkView;

namespace {

using peersupport::AwaitSignal;
using peersupport::Fail;
using peersupport::Say;
using peersupport::Signal;

constexpr std::int32_t kFireball = 21, kOrb = 24, kEmberRain = 26, kFrostField = 27, kNotHeld = 29;
// The camera rig's heading on the bot's own client, away from the bot's -90.
constexpr float kRigYaw = 40;
int forged = 0;   // calls refused as sent by someone who does not control the actor
int notHeld = 0;  // replays of a spell the copy does not hold

template <class Pred>
bool RunUntil(Pred done) {
    return peersupport::Await(done);
}

// The first character here that is a room object (the bot) or a player's (false).
ActorData* FindActor(bool roomObject) {
    for (auto* go : engine::Runtime::AllObjects()) {
        auto* v = go->GetComponent<NetworkView>();
        auto* d = go->GetComponent<ActorData>();
        if (v && d && v->bound() && v->isRoomObject() == roomObject && go->activeSelf()) return d;
    }
    return nullptr;
}
ActorData* FindBot() {
    return FindActor(true);
}

int PlayerCount(net::NetworkClient& c) {
    return c.CurrentRoom() ? c.CurrentRoom()->PlayerCount() : 0;
}

ActorSpawnData Record(bool bot) {
    ActorSpawnData r;
    r.aiDriven = bot;
    r.displayName = bot ? "Bot" : "Guest";
    r.levelInitial = 3;
    r.playerId = bot ? -1000000 : 7;
    r.teamId = bot ? 0 : 1;
    r.equipment = ActorSpawnData::Equipment{};
    return r;
}

struct Spells {
    AbilityMagicProjectile* fireball = nullptr;
    AbilityMagicProjectile* orb = nullptr;
    AbilityMagicArealBullet* rain = nullptr;
    AbilityMagicArealBullet* frost = nullptr;  // spawns on the navigation mesh only
};

// The bot's loadout, made from the spells' templates.
bool Hold(ActorData& bot, Spells& s) {
    ActorAbilitiesManager& m = *bot.components->abilitiesManager;
    s.fireball = dynamic_cast<AbilityMagicProjectile*>(m.GetAbility(kFireball, true));
    s.orb = dynamic_cast<AbilityMagicProjectile*>(m.GetAbility(kOrb, true));
    s.rain = dynamic_cast<AbilityMagicArealBullet*>(m.GetAbility(kEmberRain, true));
    s.frost = dynamic_cast<AbilityMagicArealBullet*>(m.GetAbility(kFrostField, true));
    return s.fireball && s.orb && s.rain && s.frost;
}

std::string Pose(const Vector3& p, const Vector3& forward) {
    return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + " " +
           std::to_string(forward.x) + " " + std::to_string(forward.y) + " " + std::to_string(forward.z);
}

std::string PoseOf(const engine::GameObject* go) {
    return go ? Pose(go->transform()->position(), go->transform()->forward()) : "none";
}

// This client's camera rig turned to kRigYaw, and a patch of navigation mesh on the floor from
// x = -40 to -25.
bool FrostSetting() {
    auto rigTemplate = engine::Resources::Load("GameCameraRig");
    if (!rigTemplate) return false;
    engine::GameObject* go = engine::Instantiate(*rigTemplate);
    auto* camera = go ? go->GetComponent<GameCamera>() : nullptr;
    if (!camera || !camera->pivotTransform.TryGet()) return false;
    camera->transform()->SetPositionAndRotation({3, 4, 6}, Quaternion::Euler(0, kRigYaw, 0));
    camera->pivotTransform->SetLocalRotation(Quaternion::Euler(20, 0, 0));
    if (engine::Transform* view = camera->cameraTransform.TryGet(); view && view != camera->transform())
        view->SetLocalRotation(Quaternion::identity);
    GameCamera::GetOrFindInstance();
    engine::NavMeshBuildSource patch;
    patch.vertices = {{-40, 0.5f, -10}, {-40, 0.5f, 10}, {-25, 0.5f, 10}, {-25, 0.5f, -10}};
    patch.triangles = {0, 1, 2, 0, 2, 3};
    return engine::NavMesh::Build({}, {patch});
}

int Host(multiplayer::NetworkSession& s) {
    net::NetworkClient& client = s.client();
    if (!RunUntil([&] { return PlayerCount(client) >= 2; })) return Fail("no guest came");
    engine::GameObject* go =
        s.InstantiateRoomObject("ActorBot", {3, 0.5f, 0}, Quaternion::Euler(0, -90, 0), Record(true).Write());
    if (!go) return Fail("no bot");
    ActorData& bot = *go->GetComponent<ActorData>();
    if (!RunUntil([&] { return bot.isStarted(); })) return Fail("the bot did not start");
    if (bot.actor) bot.actor->SetEnabled(false);  // held still: only the casts below act
    Spells spells;
    if (!Hold(bot, spells)) return Fail("the bot holds no spells");
    ActorAbilitiesManager& m = *bot.components->abilitiesManager;
    AbilityMagicProjectile& fireball = *spells.fireball;
    engine::Transform& barrel = *fireball.barrelEndTransform;
    // Pitched down: the local fireball leaves along the barrel, the networked orb along the bot.
    barrel.SetLocalRotation(Quaternion::Euler(30, 0, 0));
    spells.orb->barrelEndTransform->SetLocalRotation(Quaternion::Euler(30, 0, 0));
    if (!AwaitSignal("copy")) return Fail("the guest's copy did not come");

    // Before any use.
    abilitynet::SendSpawn(fireball, barrel.position(), barrel.rotation(), -1);
    // The fireball, then the same spawn again.
    if (!m.ActivateAbility(fireball)) return Fail("fireball refused");
    fireball.BeginAction();
    fireball.Fire();
    Say("host fireball " + PoseOf(fireball.lastSpawnedObject.TryGet()));
    abilitynet::SendSpawn(fireball, barrel.position(), barrel.rotation(), -1);
    m.ResetActiveAbilities();
    // The guest notes this replay before the next one overwrites it.
    if (!AwaitSignal("fireball")) return Fail("the guest did not replay the fireball");
    // Far from the caster, then from the world origin, unrotated.
    if (!m.ActivateAbility(fireball)) return Fail("second fireball refused");
    abilitynet::SendSpawn(fireball, barrel.position() + Vector3(400, 0, 0), barrel.rotation(), -1);
    barrel.SetPositionAndRotation(Vector3::zero, Quaternion::identity);
    fireball.BeginAction();
    fireball.Fire();
    Say("host origin " + PoseOf(fireball.lastSpawnedObject.TryGet()));
    m.ResetActiveAbilities();
    // The networked orb: its record makes it; a replay of it counts for nothing.
    if (!m.ActivateAbility(*spells.orb)) return Fail("orb refused");
    spells.orb->BeginAction();
    spells.orb->Fire();
    Say("host orb " + PoseOf(spells.orb->lastSpawnedObject.TryGet()));
    Say("host bot " + Pose(bot.transform()->position(), bot.transform()->forward()));
    abilitynet::SendSpawn(*spells.orb, bot.transform()->position(), Quaternion::identity, -1);
    m.ResetActiveAbilities();
    // The area spell, aimed by the bot's controller.
    if (!m.ActivateAbility(*spells.rain)) return Fail("ember rain refused");
    spells.rain->BeginAction();
    spells.rain->Fire();
    Say("host rain " + PoseOf(spells.rain->lastSpawnedObject.TryGet()));
    m.ResetActiveAbilities();
    // The navmesh-only spell: the bot aims 25 out along its facing, 3.5 short of a patch of mesh
    // (its edge eroded by the agent's radius), so the spawn snaps onto the mesh, turned to the
    // bot's own heading whatever this client's camera rig shows.
    if (!FrostSetting()) return Fail("no camera rig or mesh for the navmesh-only spell");
    if (!m.ActivateAbility(*spells.frost)) return Fail("frost field refused");
    spells.frost->BeginAction();
    spells.frost->Fire();
    Say("host frost " + PoseOf(spells.frost->lastSpawnedObject.TryGet()));
    Say("host frostAim " + Pose(spells.frost->aimPoint, spells.frost->projectileRotation * Vector3::forward));
    m.ResetActiveAbilities();
    // A spell the bot does not hold.
    if (ActorNetworkLink* agent = bot.components->networkAgent.TryGet())
        agent->SendProjectileSpawn(true, kNotHeld, bot.transform()->position(), Quaternion::identity, -1);
    Signal("cast");

    // The guest's own character casts its fireball here too.
    Spells player;
    if (!RunUntil([&] {
            ActorData* copy = FindActor(false);
            return copy && copy->isStarted() && Hold(*copy, player);
        }))
        return Fail("the guest's character did not come");
    for (AbilityMagic* a :
         std::initializer_list<AbilityMagic*>{player.fireball, player.orb, player.rain, player.frost})
        a->preparationTime = 60;
    Signal("held");
    if (!RunUntil([&] { return player.fireball->acceptedReplays >= 1; }))
        return Fail("the guest's fireball did not replay here");
    Say("host player " + Pose(player.fireball->lastReplayPosition, Vector3::forward));

    if (!RunUntil([&] { return PlayerCount(client) >= 3; })) return Fail("no forger came");
    if (!RunUntil([&] { return PlayerCount(client) <= 1; })) return Fail("the guest stayed");
    Say("host done forged " + std::to_string(forged));
    client.Disconnect();
    engine::Runtime::Reset();
    return 0;
}

// The live networked bullets of that ability, and the first of them.
int Networked(std::int32_t itemId, engine::GameObject** first = nullptr) {
    int n = 0;
    for (auto* go : engine::Runtime::AllObjects())
        if (const auto* agent = go->GetComponent<BulletNetworkAgent>())
            if (go->activeSelf() && agent->spawnData && agent->spawnData->weaponId == itemId) {
                if (first && n == 0) *first = go;
                ++n;
            }
    return n;
}
int Orbs() {
    return Networked(kOrb);
}

int Guest(multiplayer::NetworkSession& s) {
    net::NetworkClient& client = s.client();
    engine::GameObject* mine =
        s.Instantiate("ActorPlayer", {-3, 0.5f, 2}, Quaternion::identity, Record(false).Write());
    if (!mine) return Fail("no character");
    ActorData& me = *mine->GetComponent<ActorData>();
    Spells spells;
    if (!RunUntil([&] {
            ActorData* b = FindBot();
            if (b && !spells.fireball && b->isStarted()) {
                if (!Hold(*b, spells)) return false;
                // Each use stays open here until the next one starts.
                for (AbilityMagic* a : std::initializer_list<AbilityMagic*>{spells.fireball, spells.orb,
                                                                            spells.rain, spells.frost})
                    a->preparationTime = 60;
            }
            return spells.fireball != nullptr;
        }))
        return Fail("the bot did not come");
    Signal("copy");
    AbilityMagicProjectile& fireball = *spells.fireball;
    std::string firstReplay, originReplay, rainReplay, orbPose, frostPose;
    float rainElapsed = -1;
    const auto replayPose = [&] {
        const engine::GameObject* made = fireball.lastSpawnedObject.TryGet();
        return Pose(fireball.lastReplayPosition, made ? made->transform()->forward() : Vector3::zero);
    };
    if (!RunUntil([&] { return fireball.acceptedReplays >= 1; })) return Fail("no fireball replayed");
    firstReplay = replayPose();
    Signal("fireball");
    int seenFireball = 1;
    if (!RunUntil([&] {
            if (fireball.acceptedReplays > seenFireball) {
                seenFireball = fireball.acceptedReplays;
                originReplay = replayPose();
            }
            // The networked bullets as their records made them, before they fly.
            engine::GameObject* made = nullptr;
            if (orbPose.empty() && Networked(kOrb, &made) >= 1) orbPose = PoseOf(made);
            if (frostPose.empty() && Networked(kFrostField, &made) >= 1) frostPose = PoseOf(made);
            if (spells.rain->acceptedReplays == 1 && rainReplay.empty()) {
                rainReplay = Pose(spells.rain->lastReplayPosition, Vector3::forward);
                rainElapsed = spells.rain->lastReplayElapsed;
            }
            return peersupport::Signalled(client, "cast") && seenFireball >= 2 && !rainReplay.empty() &&
                   !orbPose.empty() && !frostPose.empty() && notHeld >= 1 && fireball.droppedReplays >= 3 &&
                   spells.orb->droppedReplays >= 1;
        }))
        return Fail("the casts did not all arrive: fireball " + std::to_string(fireball.acceptedReplays) +
                    "/" + std::to_string(fireball.droppedReplays) + " orb " + std::to_string(Orbs()) + "/" +
                    std::to_string(spells.orb->droppedReplays) + " rain " +
                    std::to_string(spells.rain->acceptedReplays) + " frost " +
                    std::to_string(Networked(kFrostField)) + " not held " + std::to_string(notHeld));
    peersupport::Frames(10);  // nothing more comes after
    // Then the guest's own character casts its fireball once the host's copy holds it.
    Spells own;
    if (!me.isStarted() || !Hold(me, own)) return Fail("the guest's character holds no spells");
    if (!AwaitSignal("held")) return Fail("the host's copy did not take the spells");
    ActorAbilitiesManager& ownManager = *me.components->abilitiesManager;
    if (!ownManager.ActivateAbility(*own.fireball)) return Fail("the guest's fireball refused");
    own.fireball->BeginAction();
    own.fireball->Fire();
    Say("guest player " + PoseOf(own.fireball->lastSpawnedObject.TryGet()));
    ownManager.ResetActiveAbilities();
    Say("guest fireball " + firstReplay);
    Say("guest origin " + originReplay);
    Say("guest rain " + rainReplay);
    Say("guest orb " + orbPose);
    Say("guest frost " + frostPose);
    Say("guest replays fireball " + std::to_string(fireball.acceptedReplays) + " refused " +
        std::to_string(fireball.droppedReplays) + " orbs " + std::to_string(Orbs()) + " orbReplays " +
        std::to_string(spells.orb->acceptedReplays) + " rain " +
        std::to_string(spells.rain->acceptedReplays) + " transit " + std::to_string(rainElapsed) +
        " notHeld " + std::to_string(notHeld));

    const int acceptedBefore = fireball.acceptedReplays;
    if (!RunUntil([&] { return PlayerCount(client) >= 3; })) return Fail("no forger came");
    if (!RunUntil([&] { return PlayerCount(client) == 2; })) return Fail("the forger stayed");
    Say("guest forged accepted " + std::to_string(fireball.acceptedReplays - acceptedBefore) + " dropped " +
        std::to_string(forged));
    client.Disconnect();
    engine::Runtime::Reset();
    return 0;
}

int Forger(net::NetworkClient& c, const std::string& room) {
    if (!peersupport::JoinBare(c, room)) return Fail("forger did not join");
    int sent = 0;
    for (const net::ViewPtr& v : c.Views()) {
        // The characters only: a spell's networked bullet may still be alive.
        const std::string& made = v->Instantiation().templateName;
        if (v->IsSceneView() || (made != "ActorBot" && made != "ActorPlayer")) continue;
        const net::ValueArray spawn = {true,
                                       std::int16_t(kFireball),
                                       std::int32_t(-1),
                                       std::int16_t(150),
                                       std::int16_t(50),
                                       std::int16_t(0),
                                       std::int16_t(0),
                                       std::int16_t(0),
                                       std::int16_t(0)};
        sent += c.Rpc(*v, "AbilityRPC", net::RpcTarget::Others, {std::int32_t(kFireball)}) ? 1 : 0;
        sent += c.Rpc(*v, "ProjSpawnRPC", net::RpcTarget::Others, spawn) ? 1 : 0;
    }
    if (!peersupport::SyncBare(c)) return Fail("the others did not answer");
    Say("forger sent " + std::to_string(sent));
    peersupport::Leave(c);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    peersupport::PeerSetup setup = peersupport::ActorRoomSetup("vdr_spells_peer", forged);
    setup.log = [](std::string_view m) {
        if (m.find("who does not control it") != std::string_view::npos) ++forged;
        if (m.find("which this actor does not hold") != std::string_view::npos) ++notHeld;
    };
    return peersupport::RunPeer(argc, argv, setup, {{"host", Host}, {"guest", Guest}}, {{"forger", Forger}});
}

// One client of the two-client deferred bullet tests, over the real UDP link to valdrune-server:
//   vdr_deferred_peer host|guest|summoner|watcher PORT ROOM CONTENT_DIR
// Mines (host and guest):
// The host lays five spike mines in a row (the fifth detonates the first), a sixth on the second
// (which goes) while the guest lays one of its own on the third (which stays); the host's own
// team and a neutral actor stand on the fourth; the guest's actor stands on the fifth while the
// host's copy is held, then the host detects it. The guest forges a detonation and the host sends
// one too late. Last, the host holds its copy of a short mine: the guest's copy outlives its life
// until the host's removal, and plays its pre-destroy once.
// Spawners (summoner and watcher): the summoner's portal lays a mine with its own active time and
// another summons a bot of the summoner's; the watcher forges a portal in the summoner's name.
// Each prints a line for every state the test waits for; exit 0 when all held.
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "game/actor/ActorControllerAi.h"
#include "game/actor/ActorData.h"
#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/bullets/RecycleAfterLifetime.h"
#include "game/combat/bullets/deferred/BulletStaticDeferredMine.h"
#include "game/combat/bullets/deferred/BulletStaticDeferredSpawn.h"
#include "game/core/GameConstants.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkView.h"
#include "tests/game/bullets/peer/RoomActors.h"
#include "tests/support/PeerProcess.h"

using multiplayer::NetworkView;
using namespace VDR;

namespace {

using peersupport::Await;
using peersupport::AwaitSignal;
using peersupport::Fail;
using peersupport::Say;
using peersupport::Signal;
using roomactors::Actors;
using roomactors::All;
using roomactors::MakeActor;
using Mine = BulletStaticDeferredMine;

constexpr int kWeapon = 21;  // the apprentice staff
constexpr float kRowZ = 20;
// Enough frames for several of the mines' 0.25 s queries.
constexpr int kQueryFrames = 60;

// The mine copy nearest (x, kRowZ) within half a metre.
Mine* MineAt(float x) {
    for (Mine* m : All<Mine>()) {
        const auto p = m->transform()->position();
        if (std::fabs(p.x - x) < 0.25f && std::fabs(p.z - kRowZ) < 0.25f) return m;
    }
    return nullptr;
}
bool Armed(float x) {
    const Mine* m = MineAt(x);
    return m && !m->acted() && m->phase == BulletStatic::Phase::Active;
}
// Past its warm-up (or gone): a copy's warm-up ends by when it came and the clocks then, so the
// copies of a row need not arm in the order they were laid.
bool PastWarmUp(float x) {
    const Mine* m = MineAt(x);
    return !m || m->phase != BulletStatic::Phase::WarmUp;
}
bool WentOff(float x) {
    const Mine* m = MineAt(x);
    return m && m->acted();
}
float X(int i) {
    return 10.0f * static_cast<float>(i);
}

net::ValueArray Shot(const ActorData& owner, int player, float activeTime) {
    ProjectileSpawnData d = roomactors::WeaponShot(owner, player, kWeapon);
    d.damage = 10;
    d.range = 5;
    d.launchParameter = activeTime;
    return d.Write();
}

Mine* LayMine(multiplayer::NetworkSession& s, const ActorData& owner, float x, float activeTime = 60) {
    engine::GameObject* go = s.Instantiate("Bullet_SpikeMine", {x, 0, kRowZ}, engine::Quaternion::identity,
                                           Shot(owner, s.client().LocalActorNr(), activeTime));
    return go ? go->GetComponent<Mine>() : nullptr;
}

// Adds to `seen` the pre-destroy sparks (short-lived pooled effects) now showing at (x, kRowZ).
void SeeSparks(float x, std::set<const void*>& seen) {
    for (RecycleAfterLifetime* r : All<RecycleAfterLifetime>()) {
        const auto p = r->transform()->position();
        if (r->gameObject()->activeInHierarchy() && std::fabs(p.x - x) < 0.25f &&
            std::fabs(p.z - kRowZ) < 0.25f)
            seen.insert(r);
    }
}

void SendDetonate(Mine& m) {
    m.GetComponent<NetworkView>()->RPC("DetonateRPC", net::RpcTarget::All, m.transform()->position(),
                                       engine::Quaternion::identity, true);
}

int Host(multiplayer::NetworkSession& s) {
    const int me = s.client().LocalActorNr();
    peersupport::Floor(0, 200);
    ActorData* own = MakeActor(s, {0, 0, 0}, 0, me);
    ActorData* neutral = MakeActor(s, {-20, 0, 0}, GameConstants::NEUTRAL_TEAM_ID, 300);
    if (!own || !neutral) return Fail("actors");
    const engine::Ref<ActorData> ownRef(own);
    if (!AwaitSignal("guest ready")) return Fail("no guest");
    Actors();

    for (int i = 0; i < 5; ++i) {
        if (!LayMine(s, *own, X(i))) return Fail("mine " + std::to_string(i));
        peersupport::Frames(2);  // each its own spawn time
    }
    if (!Await([] { return Armed(X(4)); })) return Fail("the fifth never armed");
    Say(std::string("host: the oldest ") + (WentOff(X(0)) ? "went off" : "stayed") + ", " +
        std::to_string(Armed(X(1)) + Armed(X(2)) + Armed(X(3)) + Armed(X(4))) + " armed");
    Signal("row");

    if (!AwaitSignal("guest laid")) return Fail("the guest's mine");
    if (!LayMine(s, *own, X(1) + 0.5f)) return Fail("the sixth");
    peersupport::Frames(2);
    Say(std::string("host: overlapped own mine ") + (WentOff(X(1)) ? "went off" : "stayed") +
        ", beside the guest's " + (Armed(X(2)) ? "armed" : "gone"));
    Signal("overlaps");

    own->transform()->SetPosition({X(3), 0, kRowZ});
    neutral->transform()->SetPosition({X(3), 0, kRowZ + 0.3f});
    peersupport::Frames(kQueryFrames);
    Say(std::string("host: own team and neutral on a mine: ") + (Armed(X(3)) ? "armed" : "went off"));
    // Out of the fifth's blast: the owner lays one more mine at the end.
    own->transform()->SetPosition({0, 0, 0});

    // Hold the owner's copy while the guest's actor stands on the fifth.
    Mine* fifth = MineAt(X(4));
    fifth->SetEnabled(false);
    Signal("held");
    if (!AwaitSignal("enemy waited")) return Fail("the guest's enemy");
    fifth->SetEnabled(true);
    if (!Await([&] { return WentOff(X(4)); })) return Fail("the owner never detected");
    Say("host: detected the enemy");
    if (!AwaitSignal("seen")) return Fail("the guest never saw it");

    // A repeat from the owner itself, after the mine acted.
    const float life = fifth->lifetimeLeft;
    SendDetonate(*fifth);
    if (!peersupport::Sync()) return Fail("sync");
    Say(std::string("host: late detonation ") + (fifth->lifetimeLeft < life ? "ignored" : "acted"));
    Signal("late sent");
    if (!AwaitSignal("forged")) return Fail("the guest's forgery");
    if (!peersupport::Sync()) return Fail("sync");
    Say(std::string("host: forged detonation ") + (Armed(X(3)) ? "dropped" : "acted"));

    // A short mine held here from the start: the guest's copy outlives its own life.
    if (!ownRef.IsLive()) return Fail("the owner's actor is gone");
    Mine* last = LayMine(s, *own, X(6), 0.5f);
    if (!last) return Fail("the short mine");
    last->SetEnabled(false);
    Signal("short laid");
    if (!AwaitSignal("outlived")) return Fail("the guest's copy");
    last->SetEnabled(true);
    if (!AwaitSignal("done")) return Fail("the guest never finished");
    Say("host leaving");
    peersupport::Leave(s.client());
    engine::Runtime::Reset();
    return 0;
}

int Guest(multiplayer::NetworkSession& s) {
    const int me = s.client().LocalActorNr();
    peersupport::Floor(0, 200);
    ActorData* mine = MakeActor(s, {0, 0, -30}, 1, me);
    if (!mine || !Await([] { return Actors().size() >= 3; })) return Fail("actors");
    Signal("guest ready");

    if (!AwaitSignal("row")) return Fail("the row");
    if (!Await([] {
            return WentOff(X(0)) && PastWarmUp(X(1)) && PastWarmUp(X(2)) && PastWarmUp(X(3)) &&
                   PastWarmUp(X(4));
        }))
        return Fail("the oldest never went off here");
    Say("guest: the oldest went off, " +
        std::to_string(Armed(X(1)) + Armed(X(2)) + Armed(X(3)) + Armed(X(4))) + " armed");

    // Its own mine on the host's third.
    if (!s.Instantiate("Bullet_SpikeMine", {X(2) + 0.5f, 0, kRowZ}, engine::Quaternion::identity,
                       Shot(*mine, me, 60)))
        return Fail("own mine");
    Signal("guest laid");
    if (!AwaitSignal("overlaps")) return Fail("overlaps");
    if (!Await([] { return WentOff(X(1)); })) return Fail("the overlapped mine never went off here");
    Say(std::string("guest: overlapped mine went off, another owner's ") + (Armed(X(2)) ? "armed" : "gone"));

    if (!AwaitSignal("held")) return Fail("held");
    mine->transform()->SetPosition({X(4), 0, kRowZ});
    peersupport::Frames(kQueryFrames);
    Say(std::string("guest: enemy on the held mine: ") + (Armed(X(4)) ? "waits for its owner" : "went off"));
    Signal("enemy waited");
    if (!Await([] { return WentOff(X(4)); })) return Fail("the owner's detonation never came");
    Mine* fifth = MineAt(X(4));
    Say("guest: the owner's detonation came");
    const float life = fifth->lifetimeLeft;
    Signal("seen");
    if (!AwaitSignal("late sent")) return Fail("late");
    Say(std::string("guest: late detonation ") + (fifth->lifetimeLeft < life ? "ignored" : "acted"));

    // Not the owner's call: dropped here and there.
    SendDetonate(*MineAt(X(3)));
    if (!peersupport::Sync()) return Fail("sync");
    Say(std::string("guest: forged detonation ") + (Armed(X(3)) ? "dropped" : "acted"));
    Signal("forged");

    // A copy past its life waits for its owner's removal, then plays its pre-destroy once.
    if (!AwaitSignal("short laid")) return Fail("the short mine");
    Mine* last = nullptr;
    if (!Await([&] { return (last = MineAt(X(6))) != nullptr && last->lifetimeLeft < 0; }))
        return Fail("the short mine never ran out here");
    peersupport::Frames(kQueryFrames);
    std::set<const void*> sparks;
    SeeSparks(X(6), sparks);
    engine::Ref<Mine> copy(last);
    Say(std::string("guest: past its life the copy ") + (copy.IsLive() && sparks.empty() ? "waits" : "went"));
    Signal("outlived");
    if (!Await([&] { return !copy.IsLive(); }, [&] { SeeSparks(X(6), sparks); }))
        return Fail("the owner's removal never came");
    peersupport::Frames(2);
    SeeSparks(X(6), sparks);
    Say("guest: removed by its owner with " + std::to_string(sparks.size()) + " pre-destroy");
    Signal("done");
    Await([&] { return s.client().CurrentRoom()->PlayerList().size() < 2; });
    peersupport::Leave(s.client());
    engine::Runtime::Reset();
    return 0;
}

// The active time the blast mines on this client were created with, "none" before one came.
std::string ChildActiveTime() {
    for (auto* m : All<BulletStaticDeferredMine>())
        if (const auto* agent = m->GetComponent<BulletNetworkAgent>(); agent && agent->spawnData) {
            char text[32];
            std::snprintf(text, sizeof text, "%.2f", agent->spawnData->launchParameter);
            return text;
        }
    return "none";
}

// The summoning portal's place; its bot comes up there.
constexpr float kPortalX = 5, kPortalZ = 10;

ActorData* SummonedBot() {
    for (ActorData* a : Actors()) {
        const auto p = a->transform()->position();
        if (std::fabs(p.x - kPortalX) < 1 && std::fabs(p.z - kPortalZ) < 1) return a;
    }
    return nullptr;
}

// The forged mine portal's place, apart from the real one's: a mine of its own would come up there.
constexpr float kForgedX = -5;

// The mines that came up at the forged portal's place. The real portal's mine comes and goes
// with its own lifetime, so only these say what the forgery did.
int ForgedMines() {
    int n = 0;
    for (Mine* m : All<Mine>()) {
        const auto p = m->transform()->position();
        n += std::fabs(p.x - kForgedX) < 1 && std::fabs(p.z - kPortalZ) < 1 ? 1 : 0;
    }
    return n;
}

std::string Describe(ActorData& bot) {
    const auto* ai = bot.GetComponentInChildren<ActorControllerAi>();
    return "player " + std::to_string(bot.playerId) + ", team " + std::to_string(bot.teamId) + ", role " +
           std::to_string(ai ? ai->botRole : -1) + (bot.isHuman ? ", human" : ", AI");
}

int Summoner(multiplayer::NetworkSession& s) {
    const int me = s.client().LocalActorNr();
    peersupport::Floor(0, 200);
    ActorData* own = MakeActor(s, {0, 0, 0}, 0, me);
    if (!own || !AwaitSignal("watcher ready")) return Fail("no watcher");
    Actors();
    if (!s.Instantiate("Bullet_MinePortal", {0, 0, 10}, engine::Quaternion::identity, Shot(*own, me, 3)))
        return Fail("mine portal");
    if (!Await([] { return ChildActiveTime() != "none"; })) return Fail("no mine from the portal");
    Say("summoner: child active time " + ChildActiveTime());
    if (!s.Instantiate("Bullet_SummonPortal", {kPortalX, 0, kPortalZ}, engine::Quaternion::identity,
                       Shot(*own, me, 0)))
        return Fail("summon portal");
    ActorData* bot = nullptr;
    if (!Await([&] { return (bot = SummonedBot()) != nullptr; })) return Fail("no bot");
    peersupport::Frames(2);
    Say("summoner: bot of " + Describe(*bot) + " (me " + std::to_string(me) + ")");
    Signal("summoned");
    // The watcher says it is done once the forged portal's warm-up is over by far: anything it
    // made came before that.
    if (!AwaitSignal("done")) return Fail("the watcher never finished");
    Say("summoner: after the forged portal, " + std::to_string(ForgedMines()) + " mines there");
    peersupport::Leave(s.client());
    engine::Runtime::Reset();
    return 0;
}

int Watcher(multiplayer::NetworkSession& s) {
    const int me = s.client().LocalActorNr();
    peersupport::Floor(0, 200);
    if (!MakeActor(s, {0, 0, -30}, 1, me) || !Await([] { return Actors().size() >= 2; }))
        return Fail("actors");
    Signal("watcher ready");
    if (!Await([] { return ChildActiveTime() != "none"; })) return Fail("no mine from the portal");
    Say("watcher: child active time " + ChildActiveTime());
    if (!AwaitSignal("summoned")) return Fail("no summons");
    ActorData* bot = nullptr;
    if (!Await([&] { return (bot = SummonedBot()) != nullptr; })) return Fail("no bot here");
    peersupport::Frames(2);
    Say("watcher: bot of " + Describe(*bot));
    // A portal in the summoner's name: its actor is not this player's.
    ActorData* theirs = nullptr;
    for (ActorData* a : Actors())
        if (a->playerId != me && a != bot) theirs = a;
    if (!theirs) return Fail("the summoner's actor");
    engine::GameObject* forged =
        s.Instantiate("Bullet_MinePortal", {kForgedX, 0, kPortalZ}, engine::Quaternion::identity,
                      Shot(*theirs, theirs->playerId, 3));
    if (!forged) return Fail("the forged portal");
    // Past its warm-up by far, by the service's clock and in frames.
    const double made = forged->GetComponent<BulletNetworkAgent>()->spawnServerTime;
    const float warmUp = forged->GetComponent<BulletStatic>()->warmUpTime;
    if (!Await([&] { return s.client().ServerTime() > made + warmUp + 1; })) return Fail("server clock");
    peersupport::Frames(150);
    Say("watcher: after the forged portal, " + std::to_string(ForgedMines()) + " mines there");
    Signal("done");
    Await([&] { return s.client().CurrentRoom()->PlayerList().size() < 2; });
    peersupport::Leave(s.client());
    engine::Runtime::Reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    peersupport::PeerSetup setup{"vdr_mine_peer"};
    setup.frame = 0.02;
    setup.dirIsContent = true;
    setup.serializationRate = 10;
    return peersupport::RunPeer(
        argc, argv, setup, {{"host", Host}, {"guest", Guest}, {"summoner", Summoner}, {"watcher", Watcher}});
}

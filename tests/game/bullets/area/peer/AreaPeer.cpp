// One client of the two-client area bullet test, over the real UDP link to valdrune-server:
//   vdr_area_bullet_peer host|guest PORT ROOM CONTENT_DIR
// The host owns the actors and a field of 400 s made before the guest joins; once the guest's
// actor is there it casts networked spikes and a field on its enemies. The guest checks its late
// copy, its own copies' hits and their end, then the removal of every copy when the host leaves.
// Each prints a line for every state the test waits for; exit 0 when everything held.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/actor/ActorData.h"
#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/bullets/area/BulletStaticAreaSpikes.h"
#include "game/combat/bullets/area/BulletStaticDamageOverTimeField.h"
#include "game/combat/weapons/ProjectileSpawnData.h"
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
using namespace VDR;

namespace {

using peersupport::Await;
using peersupport::Fail;
using peersupport::Say;
using roomactors::Actors;
using roomactors::All;
using roomactors::MakeActor;

constexpr int kWeapon = 21;  // the apprentice staff
const char* const kDone = "checked";
const char* const kWaiting = "waiting";

// Whether the other player has set `key` to 1.
bool OtherSaid(multiplayer::NetworkSession& s, const char* key) {
    for (const net::Player* p : s.client().CurrentRoom()->PlayerList())
        if (!p->isLocal && p->Get<std::int32_t>(key).value_or(0) == 1) return true;
    return false;
}

net::ValueArray Shot(const ActorData& owner, int player, float activeTime) {
    ProjectileSpawnData d = roomactors::WeaponShot(owner, player, kWeapon);
    d.damage = 10;
    d.range = 5;
    d.launchParameter = activeTime;
    return d.Write();
}

template <class B>
B* Find(float minActive, float maxActive) {
    for (B* b : All<B>()) {
        const auto* agent = b->template GetComponent<BulletNetworkAgent>();
        if (agent && agent->spawnData && agent->spawnData->launchParameter >= minActive &&
            agent->spawnData->launchParameter <= maxActive)
            return b;
    }
    return nullptr;
}

const char* PhaseName(BulletStatic::Phase p) {
    return p == BulletStatic::Phase::WarmUp   ? "WarmUp"
           : p == BulletStatic::Phase::Active ? "Active"
                                              : "FadeOut";
}

// Steps until the bullet's own tick has struck someone; the number struck in that tick.
template <class B>
int Struck(engine::Ref<B> b) {
    size_t most = 0;
    Await([&] {
        if (B* live = b.TryGet()) most = std::max(most, live->hitActorIds.size());
        return most > 0 || !b.IsLive();
    });
    return static_cast<int>(most);
}

int Host(multiplayer::NetworkSession& s) {
    const int me = s.client().LocalActorNr();
    peersupport::Floor(0, 200);
    ActorData* own = MakeActor(s, {0, 0, 0}, 0, me);
    std::vector<ActorData*> enemies;
    for (int i = 0; i < 3; ++i) enemies.push_back(MakeActor(s, {0, 0, 5.0f + 8.0f * i}, 1, 100 + i));
    peersupport::Frames(5);
    Actors();
    // Longer than the wire carries: it saturates to 327.67 s.
    engine::GameObject* longField =
        s.Instantiate("Bullet_FrostField", {40, 0, 40}, engine::Quaternion::identity, Shot(*own, me, 400));
    if (!longField) return Fail("long field");
    // The guest comes once the field's warm-up is over by the service's clock: its copy is late.
    const double made = longField->GetComponent<BulletNetworkAgent>()->spawnServerTime;
    const float warmUp = longField->GetComponent<BulletStatic>()->warmUpTime;
    if (!Await([&] { return s.client().ServerTime() > made + warmUp + 0.2; })) return Fail("server clock");
    Say("host ready");
    if (!Await([&] {
            for (ActorData* a : Actors())
                if (a->GetComponent<NetworkView>()->ownerActorNr() != me) return true;
            return false;
        }))
        return Fail("no guest actor");

    engine::Ref<BulletStaticAreaSpikes> spikes;
    if (auto* go =
            s.Instantiate("Bullet_EarthSpikes", {0, 0, 3}, engine::Quaternion::identity, Shot(*own, me, 1)))
        spikes = go->GetComponent<BulletStaticAreaSpikes>();
    engine::Ref<BulletStaticDamageOverTimeField> field;
    if (auto* go =
            s.Instantiate("Bullet_FrostField", {0, 0, 13}, engine::Quaternion::identity, Shot(*own, me, 2)))
        field = go->GetComponent<BulletStaticDamageOverTimeField>();
    if (!spikes || !field) return Fail("the host's spikes or field");
    Say("spikes struck " + std::to_string(Struck(spikes)) + " on the host");
    Say("field struck " + std::to_string(Struck(field)) + " on the host");
    // The owner's copy holds its end until the guest's copy has run past its own.
    spikes->SetEnabled(false);
    if (!Await([&] { return OtherSaid(s, kWaiting); })) return Fail("the guest's copy never ran out");
    spikes->SetEnabled(true);
    if (!Await([&] { return OtherSaid(s, kDone); })) return Fail("the guest never checked");
    Say("host leaving");
    peersupport::Leave(s.client());
    engine::Runtime::Reset();
    return 0;
}

int Guest(multiplayer::NetworkSession& s) {
    const int me = s.client().LocalActorNr();
    peersupport::Floor(0, 200);
    BulletStaticDamageOverTimeField* late = nullptr;
    if (!Await([&] {
            late = Find<BulletStaticDamageOverTimeField>(300, 400);
            return late && Actors().size() >= 4;
        }))
        return Fail("the host's actors and field did not come");
    const auto* agent = late->GetComponent<BulletNetworkAgent>();
    char line[200];
    std::snprintf(line, sizeof line, "late field: active time %.2f, phase %s, active left %.2f",
                  agent->spawnData->launchParameter, PhaseName(late->phase), late->activeTimeLeft);
    Say(line);
    MakeActor(s, {8, 0, 0}, 2, me);

    engine::Ref<BulletStaticAreaSpikes> spikes;
    engine::Ref<BulletStaticDamageOverTimeField> field;
    if (!Await([&] {
            Actors();
            spikes = Find<BulletStaticAreaSpikes>(0.5f, 1.5f);
            field = Find<BulletStaticDamageOverTimeField>(1.5f, 2.5f);
            return spikes && field;
        }))
        return Fail("no spikes or field came");
    Say("spikes struck " + std::to_string(Struck(spikes)) + " on the guest");
    Say("field struck " + std::to_string(Struck(field)) + " on the guest");
    // Past its lifetime the copy waits, silent, for its owner's destroy.
    int framesPast = 0;
    bool waited = true;
    Await([&] {
        BulletStaticAreaSpikes* b = spikes.TryGet();
        if (!b) return true;
        if (b->lifetimeLeft < 0) {
            waited &= b->phase == BulletStatic::Phase::FadeOut;
            if (++framesPast == 10)
                s.client().SetLocalPlayerProperties({{kWaiting, net::Value(std::int32_t(1))}});
        }
        return false;
    });
    waited &= framesPast >= 10;
    Say(std::string("spikes ") + (waited ? "waited in fade-out until the destroy" : "did not wait") +
        (spikes.IsLive() ? ", still here" : ", gone"));
    s.client().SetLocalPlayerProperties({{kDone, net::Value(std::int32_t(1))}});
    const bool removed = Await([] { return All<BulletStatic>().empty(); });
    Say("owner left: " + std::to_string(All<BulletStatic>().size()) + " copies " +
        (removed ? "after the removal" : "still ticking"));
    peersupport::Leave(s.client());
    engine::Runtime::Reset();
    return removed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    peersupport::PeerSetup setup{"vdr_area_bullet_peer"};
    setup.frame = 0.02;
    setup.dirIsContent = true;
    setup.serializationRate = 10;
    return peersupport::RunPeer(argc, argv, setup, {{"host", Host}, {"guest", Guest}});
}

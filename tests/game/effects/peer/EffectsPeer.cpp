// One client of the two-client effects test, over the real room server:
//   vdr_effects_peer host|guest|joiner PORT ROOM DATA_DIR
// The host spawns a character and runs a synced stun and a synced instant hit on it; the guest's
// copy must show both, once; a joiner gets the running effects sent to it alone and then forges
// an "EffectRPC" for the host's character, which the guest must drop. Prints progress lines and
// exits 0 when everything held.
#include <string>

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/effects/ActorEffectBase.h"
#include "game/combat/effects/ActorEffectsManager.h"
#include "game/core/EventsManager.h"
#include "game/match/ActorSpawnData.h"
#include "game/network/ActorNetworkAgent.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkView.h"
#include "tests/support/PeerProcess.h"

using namespace VDR;

namespace {

using peersupport::AwaitSignal;
using peersupport::Fail;
using peersupport::Say;
using peersupport::Signal;
using peersupport::Signalled;
constexpr int kStun = 3;      // a synced stun of the shipped records
constexpr int kInstant = 10;  // a synced instant hit
constexpr int kDaze = 20;     // what the joiner forges

template <class Pred>
bool RunUntil(Pred done) {
    return peersupport::Await(done);
}

// The character this client has a copy of (the host's), once it has started.
ActorData* Character() {
    for (auto* go : engine::Runtime::AllObjects())
        if (auto* data = go->GetComponent<ActorData>(); data && data->isStarted() && data->effectsManager)
            return data;
    return nullptr;
}

struct Hits {
    int count = 0;
    Hits() { EventsManager::AddActorDamagedListener({this, &Hits::On}); }
    ~Hits() { EventsManager::RemoveActorDamagedListener({this, &Hits::On}); }
    void On(int, int, int, float amount) {
        if (amount > 0) ++count;
    }
};

ActorEffectActivator Act(int id, float power, float time) {
    ActorEffectActivator a;
    a.actorEffectData = id;
    a.effectPower = power;
    a.effectTimePrimary = time;
    return a;
}

int Host(multiplayer::NetworkSession& s) {
    auto& client = s.client();
    if (!RunUntil([&] { return client.CurrentRoom()->PlayerCount() >= 2; })) return Fail("no guest came");
    // A bot of the room, controlled by the master client (this one).
    ActorSpawnData record;
    record.aiDriven = true;
    record.displayName = "Bot";
    record.levelInitial = 3;
    record.playerId = -1000000;
    record.teamId = 0;
    record.equipment = ActorSpawnData::Equipment{};
    if (!s.InstantiateRoomObject("ActorPlayer", engine::Vector3::zero, engine::Quaternion::identity,
                                 record.Write()))
        return Fail("instantiate");
    if (!RunUntil([] { return Character() != nullptr; })) return Fail("the character did not start");
    ActorData& a = *Character();
    if (!AwaitSignal("guest-copy")) return Fail("the guest's copy did not start");
    a.effectsManager->AddEffect(-1, 900, 5, Act(kInstant, 7, 25));
    a.effectsManager->AddEffect(-1, 900, 5, Act(kStun, 1, 29.97f));
    Say("effects applied " + std::to_string(a.effectsManager->effects().size()));
    // A third player comes in: what runs goes to that player alone.
    if (!AwaitSignal("joiner-copy")) return Fail("no joiner came");
    int joiner = 0;
    for (const auto& [nr, p] : client.CurrentRoom()->players)
        if (nr != client.LocalActorNr() && nr > joiner) joiner = nr;
    a.components->networkAgent.As<ActorNetworkAgent>()->ResendState(
        joiner);  // what the joiner's score counter starting does
    Signal("resent");
    Say("resent to " + std::to_string(joiner));
    RunUntil([&] { return client.CurrentRoom()->PlayerCount() < 2; });
    engine::Runtime::Reset();
    return 0;
}

int Guest(multiplayer::NetworkSession& s) {
    Hits hits;
    if (!RunUntil([] { return Character() != nullptr; })) return Fail("the character did not come");
    Signal("guest-copy");
    if (!RunUntil([] { return Character()->effectsManager->FindEffect(kStun); }))
        return Fail("the stun did not arrive");
    ActorData& a = *Character();
    if (a.isMine) return Fail("the copy is simulated here");
    ActorEffectBase& stun = *a.effectsManager->FindEffect(kStun);
    // Sent as 29.97 s: 299 tenths.
    if (!(stun.EffectTimeLeft() <= 29.9f && stun.EffectTimeLeft() > 29.0f))
        return Fail("stun time " + std::to_string(stun.EffectTimeLeft()));
    if (!a.components->animationManager->stunned) return Fail("the copy is not held");
    if (!a.effectsManager->FindEffect(kInstant) || hits.count != 1)
        return Fail("the instant hit ran " + std::to_string(hits.count) + " times");
    Say("copy stunned, one hit");
    // The joiner's resend and its forged call: the forged one is dropped, no second hit here. Each
    // signal comes after what it follows.
    ActorNetworkAgent& agent = *a.components->networkAgent.As<ActorNetworkAgent>();
    if (!RunUntil([&] { return Signalled(s.client(), "forged") && Signalled(s.client(), "resent"); }))
        return Fail("the forged call did not come");
    if (agent.droppedCalls == 0) return Fail("the forged call was not dropped");
    if (a.effectsManager->FindEffect(kDaze)) return Fail("the forged effect runs");
    if (hits.count != 1) return Fail("a second instant hit: " + std::to_string(hits.count));
    Say("forged call dropped, still one hit");
    peersupport::Leave(s.client());
    engine::Runtime::Reset();
    return 0;
}

int Joiner(multiplayer::NetworkSession& s) {
    Hits hits;
    if (!RunUntil([] { return Character() != nullptr; })) return Fail("the character did not come");
    Signal("joiner-copy");
    if (!RunUntil([] { return Character()->effectsManager->FindEffect(kStun); }))
        return Fail("the running effects did not come");
    ActorData& a = *Character();
    if (!a.effectsManager->FindEffect(kInstant)) return Fail("the instant effect did not come");
    Say("joiner got the running effects");
    // Forge a daze as if this client owned the character.
    auto* view = a.GetComponent<multiplayer::NetworkView>();
    if (!view) return Fail("no view");
    view->RPC("EffectRPC", net::RpcTarget::Others, std::int32_t(1), std::int32_t(1), std::uint8_t(kDaze),
              std::int16_t(50), std::int16_t(0), std::int16_t(10), std::int16_t(0));
    Signal("forged");
    // Stays until the others have seen the signal: once it left, they no longer see its properties.
    if (!peersupport::Sync()) return Fail("the others did not answer");
    peersupport::Leave(s.client());
    engine::Runtime::Reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    peersupport::PeerSetup setup{"vdr_effects_peer"};
    setup.frame = 1.0 / 60;
    setup.scene = [] {
        peersupport::Floor(0, 100);
        return true;
    };
    return peersupport::RunPeer(argc, argv, setup, {{"host", Host}, {"guest", Guest}, {"joiner", Joiner}});
}

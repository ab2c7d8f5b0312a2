// One client process of the two-process test, on the engine side over the real UDP link:
//   vdr_mp_peer host|guest PORT ROOM DATA_DIR
// The host creates the objects and leaves once the guest has seen them; the guest checks what
// arrived and that the room object stays with it. Prints progress lines; exits 0 when all held.
#include <cstdio>
#include <string>

#include "platform/engine/Runtime.h"
#include "platform/multiplayer/Network.h"
#include "platform/multiplayer/NetworkView.h"
#include "tests/platform/multiplayer/Probe.h"
#include "tests/support/PeerProcess.h"

using multiplayer::Network;
using multiplayer::NetworkView;

namespace {

using peersupport::Await;
using peersupport::Fail;

// The first object of the given kind (player object or room object) this client has.
NetworkView* Find(bool roomObject) {
    for (auto* go : engine::Runtime::AllObjects())
        if (auto* v = go->GetComponent<NetworkView>(); v && v->bound() && v->isRoomObject() == roomObject)
            return v;
    return nullptr;
}

int Host(multiplayer::NetworkSession& s) {
    auto& client = s.client();
    if (!Await([&] { return client.CurrentRoom() && client.CurrentRoom()->PlayerCount() >= 2; }))
        return Fail("no guest came");
    engine::GameObject* player =
        s.Instantiate("NetProbe", engine::Vector3(1, 2, 3), engine::Quaternion::identity,
                      {int32_t(42), std::string("host-data")});
    engine::GameObject* room = s.InstantiateRoomObject("NetProbe", engine::Vector3::zero,
                                                       engine::Quaternion::identity, {std::string("room")});
    if (!player || !room) return Fail("instantiate");
    player->GetComponent<mptest::NetProbe>()->health = 77;
    std::printf("created %d %d\n", player->GetComponent<NetworkView>()->viewId(),
                room->GetComponent<NetworkView>()->viewId());
    std::fflush(stdout);
    // The guest answers with a call to the master once it has seen both.
    auto* probe = player->GetComponent<mptest::NetProbe>();
    if (!Await([&] { return !probe->calls.empty(); })) return Fail("no answer from the guest");
    peersupport::Leave(client);
    std::printf("left\n");
    engine::Runtime::Reset();
    return 0;
}

int Guest(multiplayer::NetworkSession& s) {
    auto& client = s.client();
    if (!Await([] { return Find(false) && Find(true); })) return Fail("the host's objects did not come");
    NetworkView* player = Find(false);
    NetworkView* room = Find(true);
    const int32_t host = client.CurrentRoom()->masterClientId;
    if (player->instantiationData() != net::ValueArray{int32_t(42), std::string("host-data")})
        return Fail("the player object's data");
    if (player->instantiationInfo().senderActor != host || player->creatorActorNr() != host)
        return Fail("the player object's sender");
    const double age = client.ServerTime() - player->instantiationInfo().sentServerTime;
    if (!(age >= -0.5 && age < 10)) return Fail("the sent server time");
    if (player->isMine() || room->isMine()) return Fail("ownership before the switch");
    auto* probe = player->gameObject()->GetComponent<mptest::NetProbe>();
    if (!Await([&] { return !probe->readHealth.empty() && probe->readHealth.back() == 77; }))
        return Fail("the player object's stream");
    std::printf("seen data, sender %d, stream\n", host);
    std::fflush(stdout);
    player->RPC("Ping", net::RpcTarget::MasterClient);

    engine::Ref<engine::GameObject> playerObj(player->gameObject());
    engine::Ref<NetworkView> roomView(room);
    auto* roomProbe = room->gameObject()->GetComponent<mptest::NetProbe>();
    if (!Await([&] { return !playerObj.IsLive() && client.IsMasterClient(); }))
        return Fail("the host's player object did not go with it");
    if (!roomView || !roomView->isMine()) return Fail("the room object did not pass to the new master");
    if (roomProbe->masterSwitches.empty() || roomProbe->masterSwitches.back() != client.LocalActorNr())
        return Fail("the room object's component was not told");
    std::printf("room object kept\n");
    engine::Runtime::Reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    peersupport::PeerSetup setup{"vdr_mp_peer"};
    setup.frame = 1.0 / 60;
    setup.content = VDR_SOURCE_DIR "/tests/platform/multiplayer/fixtures";
    setup.serializationRate = 10;
    return peersupport::RunPeer(argc, argv, setup, {{"host", Host}, {"guest", Guest}});
}

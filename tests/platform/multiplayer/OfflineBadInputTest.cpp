// One process with no server, and what peers may send that must not hurt.
#include "tests/platform/multiplayer/MultiplayerTest.h"

namespace mptest {
namespace {

using engine::Quaternion;
using engine::Vector3;

class OfflineTest : public MultiplayerTest {};

TEST_F(OfflineTest, TemplatesCallsAndStreamsRunWithoutAServer) {
    // With no session added, this is the process's own client, and the static Network calls below
    // act on it.
    net::NetworkClient& client = Network::Client();
    ASSERT_TRUE(client.OfflineMode()) << "offline is the default";
    ASSERT_EQ(Network::Instantiate("NetProbe", Vector3::zero, Quaternion::identity), nullptr)
        << "no object outside a room";
    ASSERT_TRUE(client.CreateRoom(std::string("solo"), {}));
    // The engine is stepped directly because Frame() uses the server, and this test starts none.
    engine::Runtime::Step(0.02);

    engine::GameObject* go = Network::Instantiate("NetProbe", Vector3(0, 0, 4), Quaternion::identity,
                                                  {std::string("solo"), int32_t(9)});
    ASSERT_NE(go, nullptr);
    NetProbe* p = ProbeOf(go);
    NetworkView* v = go->GetComponent<NetworkView>();
    EXPECT_TRUE(p->awakeBound);
    EXPECT_EQ(p->awakeDataSize, 2u);
    EXPECT_EQ(p->instantiateCalls, 1);
    EXPECT_TRUE(v->isMine());
    EXPECT_EQ(v->instantiationInfo().senderActor, client.LocalActorNr());

    ASSERT_TRUE(v->RPC("Hit", net::RpcTarget::All, int32_t(3), std::string("me")));
    EXPECT_EQ(p->calls.size(), 1u) << "a call to All runs at once";
    ASSERT_TRUE(v->RPC("Seq", net::RpcTarget::AllViaServer, int32_t(1)));
    // The size is still 1 here: the call waits for the next step even though there is no server to
    // pass through.
    EXPECT_EQ(p->calls.size(), 1u) << "via the server means after the call returns";
    engine::Runtime::Step(0.02);
    ASSERT_EQ(p->calls.size(), 2u);
    EXPECT_EQ(p->calls[1].what, "Seq:1");

    // Fifty steps of 0.02 make one second. About ten writes are expected, and the range of 9 to 11
    // allows for where the first one falls.
    const int writes0 = p->writes;
    engine::Runtime::StepFrames(50, 0.02);
    EXPECT_GE(p->writes - writes0, 9);
    EXPECT_LE(p->writes - writes0, 11);

    engine::Ref<engine::GameObject> ref(go);
    EXPECT_TRUE(Network::Destroy(go));
    engine::Runtime::Step(0.02);
    EXPECT_FALSE(ref.IsLive());
}

class BadInputTest : public MultiplayerTest {
protected:
    // A peer that joined the room "arena" by hand; returns its actor number.
    int32_t JoinRaw(RawPeer& raw) {
        // The hello and the join are sent one at a time with frames between them, so the server
        // has handled each step before the next message arrives.
        Frame();
        raw.Send(net::HelloMsg{"1", net::BuildGameVersion(), "mallory", ""});
        Frames(2);
        raw.Send(net::JoinRoomMsg{"arena", ""});
        Frames(2);
        raw.Drain();
        // The number is fixed, not read from a reply: exactly one client must have joined the room
        // before this peer, as in both tests that call it.
        return 2;
    }
    static net::InstantiateMsg Make(int32_t viewId, const std::string& templ, net::ValueArray data = {}) {
        net::InstantiateMsg m;
        m.viewId = viewId;
        m.templateName = templ;
        // A valid rotation is filled in so that a case is refused only for the part it changes.
        m.rotation = Quaternion::identity;
        m.data = std::move(data);
        return m;
    }
};

TEST_F(BadInputTest, BadInstantiationsAreDroppedAndLoggedWithViewAndSender) {
    NetworkSession& a = Joined("ann");
    RawPeer raw(network, kPort);
    const int32_t m = JoinRaw(raw);
    // With m = 2 the ids start at 200000, so the first case uses view 200001. Each case has its
    // own id, which ties a log line to its message.
    const int32_t base = m * 100000;
    net::InstantiateMsg nan = Make(base + 4, "NetProbe");
    nan.position = Vector3(std::nanf(""), 0, 0);
    struct Case {
        net::InstantiateMsg msg;
        std::string logged;
    };
    const Case cases[] = {
        {Make(base + 1, "Nope"), "unknown template 'Nope'"},
        {Make(base + 2, "../../etc/passwd"), "unknown template '../../etc/passwd'"},
        {Make(base + 3, "NoView"), "template 'NoView' has no NetworkView"},
        {nan, "not a finite pose"},
        {Make(base + 5, "Strict", {std::string("x")}),
         "StrictData rejected the instantiation data of 'Strict'"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.logged);
        // The log is cleared for each case, so a line from an earlier one cannot satisfy this
        // check.
        logs.clear();
        raw.Send(k.msg);
        Frames(3);
        raw.Drain();
        EXPECT_TRUE(Logged(k.logged)) << AllLogs();
        EXPECT_TRUE(Logged("view " + std::to_string(k.msg.viewId) + " from actor " + std::to_string(m)))
            << AllLogs();
    }
    // Ann's client is the only one here that builds objects, so a single probe would mean that the
    // message with the NaN position was built.
    int probes = 0;
    for (auto* go : engine::Runtime::AllObjects())
        if (go->GetComponent<NetProbe>()) ++probes;
    EXPECT_EQ(probes, 0);
    // The rejected data left its object as far as it got; the good data goes through.
    NetworkView* strict = a.FindView(base + 5);
    ASSERT_NE(strict, nullptr);
    // The string in element 0 stops the callback before readAll is set, but the object itself
    // stays and keeps its view.
    EXPECT_FALSE(strict->gameObject()->GetComponent<StrictData>()->readAll);
    raw.Send(Make(base + 6, "Strict", {int32_t(12)}));
    Frames(3);
    ASSERT_NE(a.FindView(base + 6), nullptr);
    EXPECT_EQ(a.FindView(base + 6)->gameObject()->GetComponent<StrictData>()->level, 12);
}

TEST_F(BadInputTest, AnObjectThatDoesNotBuildForItsCreatorIsTakenBackEverywhere) {
    NetworkSession& a = Joined("ann");
    NetworkSession& b = Joined("bob");
    EXPECT_EQ(a.Instantiate("NoView", Vector3::zero, Quaternion::identity), nullptr);
    EXPECT_EQ(a.Instantiate("Nope", Vector3::zero, Quaternion::identity), nullptr);
    // Ann's failures are known at once, but bob needs frames to receive both the creations and
    // their removal.
    Frames(4);
    EXPECT_TRUE(a.client().Views().empty());
    EXPECT_TRUE(b.client().Views().empty()) << "bob was told to drop what ann could not build";
    EXPECT_TRUE(Logged("template 'NoView' has no NetworkView")) << AllLogs();
}

TEST_F(BadInputTest, NoPeerCreatesObjectsBeyondTheRoomsLimit) {
    // The limit must be set before the first Joined, which starts the server with these settings.
    serverSettings.maxObjectsPerRoom = 3;
    NetworkSession& a = Joined("ann");
    RawPeer raw(network, kPort);
    const int32_t m = JoinRaw(raw);
    for (int32_t i = 1; i <= 6; ++i) raw.Send(Make(m * 100000 + i, "NetProbe"));
    Frames(4);
    raw.Drain();
    int probes = 0;
    for (auto* go : engine::Runtime::AllObjects())
        if (go->GetComponent<NetProbe>()) ++probes;
    // Six creations were sent and only ann builds them, so 3 is the limit itself and not a sum
    // over clients.
    EXPECT_EQ(probes, 3);
    // The first three ids, 200001 to 200003, use up the limit, so 200004 is the first one refused.
    EXPECT_EQ(a.FindView(m * 100000 + 4), nullptr);
}

}  // namespace
}  // namespace mptest

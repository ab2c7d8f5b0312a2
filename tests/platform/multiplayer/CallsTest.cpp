// Remote calls to components: targets, local runs, typed arguments, stamped senders.
#include "tests/platform/multiplayer/MultiplayerTest.h"

#include "platform/engine/system/Debug.h"

namespace mptest {
namespace {

using engine::Quaternion;
using engine::Vector3;

// Three sessions share one networked object, and each keeps its own copy of it whose probe records
// the calls that ran there. The tests send through bob's view or a raw peer, step frames so the
// messages travel, then compare the records session by session. Ids and actor numbers come from
// the join order in SetUp, so reordering the joins changes which session is master.
class CallsTest : public MultiplayerTest {
protected:
    // ann (master) owns the object; bob sends; cid watches.
    void SetUp() override {
        MultiplayerTest::SetUp();
        a = &Joined("ann");
        b = &Joined("bob");
        c = &Joined("cid");
        engine::GameObject* go = a->Instantiate("NetProbe", Vector3::zero, Quaternion::identity);
        id = ViewIdOf(go);
        // The tests dereference FindView(id) on bob and cid unchecked, so both copies must exist
        // before any test body runs.
        ASSERT_TRUE(FramesUntil([&] { return b->FindView(id) && c->FindView(id); }));
    }
    size_t Count(NetworkSession& s) { return ProbeOf(s, id)->calls.size(); }
    NetworkSession *a = nullptr, *b = nullptr, *c = nullptr;
    int32_t id = 0;
};

TEST_F(CallsTest, EveryTargetReachesWhomItNamesAndRunsLocallyWhereItSays) {
    struct Case {
        net::RpcTarget target;
        bool atOnceOnSender;  // ran before the call returned
        bool ann, bob, cid;   // reached in the end
    };
    // All and AllViaServer reach the same three sessions and differ only in timing: bob's count is
    // already 1 when RPC returns for All, but still 0 for AllViaServer until frames pass. Everyone
    // has joined already, so buffered targets are expected to reach the same sessions as their
    // unbuffered forms.
    const Case cases[] = {
        {net::RpcTarget::All, true, true, true, true},
        {net::RpcTarget::Others, false, true, false, true},
        {net::RpcTarget::MasterClient, false, true, false, false},
        {net::RpcTarget::AllViaServer, false, true, true, true},
        {net::RpcTarget::AllBuffered, true, true, true, true},
        {net::RpcTarget::OthersBuffered, false, true, false, true},
        {net::RpcTarget::AllBufferedViaServer, false, true, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.target));
        // Records pile up on the same object from case to case, so each case measures growth from
        // its own baseline. An exact growth of 1 also catches a call that ran locally and then a
        // second time after the frames.
        const size_t ann0 = Count(*a), bob0 = Count(*b), cid0 = Count(*c);
        NetworkView* v = b->FindView(id);
        ASSERT_TRUE(v->RPC("Hit", k.target, int32_t(5), std::string("bob")));
        EXPECT_EQ(Count(*b) - bob0, k.atOnceOnSender ? 1u : 0u);
        Frames(4);
        EXPECT_EQ(Count(*a) - ann0, k.ann ? 1u : 0u);
        EXPECT_EQ(Count(*b) - bob0, k.bob ? 1u : 0u);
        EXPECT_EQ(Count(*c) - cid0, k.cid ? 1u : 0u);
        // Without this guard, back() could read an earlier case's call, or an empty record.
        if (k.ann) {
            EXPECT_EQ(ProbeOf(*a, id)->calls.back().sender, b->client().LocalActorNr());
        }
    }
    // One named player, and the local player at once.
    const size_t ann0 = Count(*a), bob0 = Count(*b), cid0 = Count(*c);
    ASSERT_TRUE(b->FindView(id)->RpcToPlayer(c->client().LocalActorNr(), "Ping"));
    ASSERT_TRUE(b->FindView(id)->RpcToPlayer(b->client().LocalActorNr(), "Ping"));
    // Checked before any frame, so a call to oneself must already have run; cid's is counted only
    // after the frames.
    EXPECT_EQ(Count(*b) - bob0, 1u);
    Frames(4);
    EXPECT_EQ(Count(*a) - ann0, 0u);
    EXPECT_EQ(Count(*c) - cid0, 1u);
    // A call reaches every component of the object that declares it.
    EXPECT_GE(a->FindView(id)->gameObject()->GetComponent<NetEcho>()->hits, 6);
}

TEST_F(CallsTest, CallsFromOneSenderArriveInOrderWithTheServersTime) {
    NetworkView* v = b->FindView(id);
    // All twenty go out before a single frame runs. The index travels as the argument, so a swap,
    // loss or repeat shows up as a wrong text such as "Seq:7" at position 8.
    for (int32_t i = 0; i < 20; ++i) v->RPC("Seq", net::RpcTarget::Others, i);
    Frames(4);
    const auto& calls = ProbeOf(*c, id)->calls;
    ASSERT_EQ(calls.size(), 20u);
    for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(calls[size_t(i)].what, "Seq:" + std::to_string(i));
    EXPECT_NEAR(calls.front().time, server->Now(), 0.5);
}

TEST_F(CallsTest, WrongCallsAreDroppedAndLoggedWithMethodAndSender) {
    NetworkView* v = b->FindView(id);
    const std::string from = "from actor " + std::to_string(b->client().LocalActorNr());
    struct Case {
        std::string method;
        net::ValueArray args;
        std::string logged;
    };
    // The cases cover a wrong type, a missing argument, an int16 that is not widened to int32, and
    // an undeclared name.
    const Case cases[] = {
        {"Hit", {std::string("five"), std::string("bob")}, "argument 0 is string, expected int32"},
        {"Hit", {int32_t(5)}, "takes 2 argument(s), got 1"},
        {"Seq", {int16_t(5)}, "argument 0 is int16, expected int32"},
        {"NoSuchMethod", {}, "no component of 'NetProbe(Clone)' declares it"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.method);
        // Two cases use "Hit", so leftover lines from the first could satisfy the second.
        logs.clear();
        // Send returns true even for these calls: the mismatch shows up in the log after the
        // frames, not as a failure at the sender.
        ASSERT_TRUE(v->Send(k.method, net::RpcTarget::Others, 0, k.args));
        Frames(4);
        EXPECT_TRUE(Logged(k.logged)) << AllLogs();
        EXPECT_TRUE(Logged(k.method)) << AllLogs();
        EXPECT_TRUE(Logged(from)) << AllLogs();
        // No baseline is needed, because nothing valid has been sent yet; the size of 1 expected
        // after "Anything" relies on this too.
        EXPECT_TRUE(ProbeOf(*a, id)->calls.empty());
    }
    // Any value is taken where the method asks for one; the process goes on as before.
    v->RPC("Anything", net::RpcTarget::Others, engine::Vector3(1, 2, 3));
    Frames(4);
    ASSERT_EQ(ProbeOf(*a, id)->calls.size(), 1u);
    EXPECT_EQ(ProbeOf(*a, id)->calls[0].what, "Anything:vector3");

    // With the log switched off the drop is still reported (to stderr when no sink captures it).
    engine::Debug::SetEnabled(false);
    logs.clear();
    v->RPC("Seq", net::RpcTarget::Others, std::string("x"));
    Frames(4);
    engine::Debug::SetEnabled(true);
    // The report names the signature the method declares, int32, not the string that was sent.
    EXPECT_TRUE(Logged("dropped remote call NetProbe.Seq(int32) (view " + std::to_string(id) + " " + from))
        << AllLogs();
}

TEST_F(CallsTest, HandlersSeeTheSenderTheServerStampedNotAForgedOne) {
    // A raw peer writes its own messages, so it can fill in a sender field with another player's
    // number.
    RawPeer raw(network, kPort);
    Frame();
    raw.Send(net::HelloMsg{"1", net::BuildGameVersion(), "mallory", ""});
    Frames(2);
    raw.Send(net::JoinRoomMsg{"arena", ""});
    Frames(2);
    const int32_t malloryNr = 4;  // the fourth to join
    // Confirms that the join went through and that 4 is the right number before the sender check
    // relies on it.
    ASSERT_NE(a->client().CurrentRoom()->GetPlayer(malloryNr), nullptr);

    net::RpcMsg forged;
    forged.sender = a->client().LocalActorNr();  // claims to be the master
    forged.viewId = id;
    forged.target = net::RpcTarget::Others;
    forged.method = "Seq";
    forged.args = {int32_t(13)};
    raw.Send(forged);
    // A stream for a view it does not control never reaches anyone.
    net::StreamMsg stream;
    stream.sender = a->client().LocalActorNr();
    // The view belongs to ann, and -1 serves as a marker health that bob's copy must never have
    // read.
    stream.entries.push_back({id, {int32_t(-1), engine::Vector3::zero}});
    raw.Send(stream);
    Frames(4);
    raw.Drain();
    const auto& calls = ProbeOf(*c, id)->calls;
    // The forged call is still delivered once; only its claimed sender is replaced, by mallory's
    // number.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, "Seq:13");
    EXPECT_EQ(calls[0].sender, malloryNr);
    for (int32_t h : ProbeOf(*b, id)->readHealth) EXPECT_NE(h, -1);
}

TEST_F(CallsTest, CallsForViewsThatAreGoneAreDroppedAndLogged) {
    NetworkView* v = b->FindView(id);
    engine::GameObject* copyOnC = c->FindView(id)->gameObject();
    engine::DestroyImmediate(copyOnC);  // gone here only
    logs.clear();
    v->RPC("Seq", net::RpcTarget::Others, int32_t(1));
    Frames(4);
    // Ann's copy still exists, so the call runs there while cid drops it: losing an object in one
    // session does not affect delivery to the others.
    EXPECT_EQ(ProbeOf(*a, id)->calls.size(), 1u);
    EXPECT_TRUE(Logged("dropped remote call 'Seq' (view " + std::to_string(id) + " from actor " +
                       std::to_string(b->client().LocalActorNr()) + "): its object is gone here"))
        << AllLogs();
    // A view no client knows.
    RawPeer raw(network, kPort);
    Frame();
    raw.Send(net::HelloMsg{"1", net::BuildGameVersion(), "mallory", ""});
    Frames(2);
    raw.Send(net::JoinRoomMsg{"arena", ""});
    Frames(2);
    net::RpcMsg ghost;
    ghost.viewId = 424242;
    ghost.method = "Seq";
    ghost.args = {int32_t(2)};
    raw.Send(ghost);
    Frames(4);
    raw.Drain();
    // Still the one call from bob; the call for the unknown view added nothing.
    EXPECT_EQ(ProbeOf(*a, id)->calls.size(), 1u);
}

}  // namespace
}  // namespace mptest

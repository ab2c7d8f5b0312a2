// Networked objects between clients of one room: instantiation with data, ownership, removal.
#include "tests/platform/multiplayer/MultiplayerTest.h"

namespace mptest {
namespace {

using engine::Quaternion;
using engine::Vector3;

class ObjectsTest : public MultiplayerTest {};

TEST_F(ObjectsTest, InstantiationReachesEveryClientWithDataSenderAndTime) {
    NetworkSession& a = Joined("ann");
    NetworkSession& b = Joined("bob");
    // No frame runs between these two reads and Instantiate, so the manual clock stands still and
    // sentAt is a fair reference for the time bob's copy reports.
    const int32_t annNr = a.client().LocalActorNr();
    const double sentAt = a.client().ServerTime();

    engine::GameObject* mine = a.Instantiate("NetProbe", Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0),
                                             {int32_t(7), std::string("red"), uint8_t(3)});
    ASSERT_NE(mine, nullptr);
    NetProbe* own = ProbeOf(mine);
    // The creator's copy: bound before Awake, the callback ran before the call returned, before Start.
    EXPECT_TRUE(own->awakeBound);
    // The three are the int32_t, the string and the uint8_t passed to Instantiate; Awake could
    // already read them.
    EXPECT_EQ(own->awakeDataSize, 3u);
    EXPECT_EQ(own->awakeSender, annNr);
    EXPECT_EQ(own->instantiateCalls, 1);
    EXPECT_TRUE(own->instantiatedBeforeStart);
    EXPECT_TRUE(mine->GetComponent<NetworkView>()->isMine());

    // A view has the same id on every client, so the creator's id is the key for finding bob's
    // copy.
    const int32_t id = ViewIdOf(mine);
    ASSERT_TRUE(FramesUntil([&] { return b.FindView(id) != nullptr; }));
    NetworkView* copy = b.FindView(id);
    NetProbe* theirs = copy->gameObject()->GetComponent<NetProbe>();
    EXPECT_EQ(copy->gameObject()->name(), "NetProbe(Clone)");
    EXPECT_FALSE(copy->isMine());
    EXPECT_FALSE(copy->isRoomObject());
    EXPECT_EQ(copy->ownerActorNr(), annNr);
    EXPECT_EQ(copy->creatorActorNr(), annNr);
    // The expected array is built with the same value types as were sent, so a uint8_t that came
    // back as an int32_t is not what this line asks for.
    EXPECT_EQ(copy->instantiationData(), (net::ValueArray{int32_t(7), std::string("red"), uint8_t(3)}));
    EXPECT_EQ(copy->instantiationInfo().senderActor, annNr);
    // The tolerance of 0.2 is four default frames of 0.05.
    EXPECT_NEAR(copy->instantiationInfo().sentServerTime, sentAt, 0.2);
    EXPECT_TRUE(theirs->awakeBound);
    EXPECT_EQ(theirs->awakeSender, annNr);
    EXPECT_EQ(theirs->instantiateInfo.senderActor, annNr);
    EXPECT_TRUE(theirs->instantiatedBeforeStart);
    // Start may still be pending in the frame that built the copy, so one more frame passes before
    // startBound is read.
    Frame();
    EXPECT_TRUE(theirs->startBound);
    // The pose is compared by distance and angle with small tolerances, since the Euler conversion
    // and the trip to the other client work on floats.
    EXPECT_TRUE(Vector3::Distance(copy->transform()->position(), Vector3(1, 2, 3)) < 1e-5f);
    EXPECT_TRUE(Quaternion::Angle(copy->transform()->rotation(), Quaternion::Euler(0, 90, 0)) < 0.01f);
}

TEST_F(ObjectsTest, RoomObjectOutlivesItsCreatorAndPlayerObjectGoesWithItsOwner) {
    NetworkSession& a = Joined("ann");
    NetworkSession& b = Joined("bob");
    NetworkSession& c = Joined("cid");
    // Ann joined first and is master, which she must be for the room object below.
    ASSERT_TRUE(a.client().IsMasterClient());
    engine::GameObject* roomObj = a.InstantiateRoomObject("NetProbe", Vector3::zero, Quaternion::identity);
    engine::GameObject* playerObj = a.Instantiate("NetProbe", Vector3::zero, Quaternion::identity);
    ASSERT_TRUE(roomObj && playerObj);
    const int32_t roomId = ViewIdOf(roomObj), playerId = ViewIdOf(playerObj);
    // Bob's two views are both awaited because the lines below dereference them without a null
    // check.
    ASSERT_TRUE(
        FramesUntil([&] { return b.FindView(roomId) && b.FindView(playerId) && c.FindView(roomId); }));
    EXPECT_TRUE(b.FindView(roomId)->isRoomObject());
    EXPECT_FALSE(b.FindView(roomId)->isMine());

    // Non-owners may not destroy.
    EXPECT_FALSE(b.Destroy(b.FindView(playerId)->gameObject()));
    EXPECT_TRUE(Logged("not this client's to destroy"));

    const int32_t annNr = a.client().LocalActorNr();
    a.client().LeaveRoom();
    // Leaving has two effects on bob, the removal of ann's player object and the handover of the
    // master role. The wait asks for both, so the checks do not depend on which arrives first.
    ASSERT_TRUE(FramesUntil([&] { return b.FindView(playerId) == nullptr && b.client().IsMasterClient(); }));
    Frame();  // destruction takes effect at the end of the frame
    for (NetworkSession* s : {&b, &c}) {
        NetworkView* room = s->FindView(roomId);
        ASSERT_NE(room, nullptr) << "the room object must survive its creator";
        // A room object's owner number follows the master: it was ann's before, and now both
        // remaining clients report bob's.
        EXPECT_EQ(room->ownerActorNr(), b.client().LocalActorNr());
        EXPECT_EQ(s->FindView(playerId), nullptr);
        // The room object's component heard who took over and who left.
        NetProbe* p = ProbeOf(*s, roomId);
        // Comparing whole vectors also proves that the callback ran exactly once; a repeated call
        // would leave two entries and fail.
        EXPECT_EQ(p->masterSwitches, std::vector<int32_t>{b.client().LocalActorNr()});
        EXPECT_EQ(p->playersLeft, std::vector<int32_t>{annNr});
    }
    EXPECT_TRUE(b.FindView(roomId)->isMine());
    EXPECT_FALSE(c.FindView(roomId)->isMine());
    // All clients share one engine, so AllObjects spans the whole process. Bob's and cid's room
    // copies make 2; any copy left behind by ann, or any remaining player object, would raise the
    // count.
    int live = 0;
    for (auto* go : engine::Runtime::AllObjects())
        if (go->name() == "NetProbe(Clone)") ++live;
    EXPECT_EQ(live, 2) << "one room object on each remaining client";

    // After the switch the new master streams the room object.
    ProbeOf(b, roomId)->health = 55;
    NetProbe* watcher = ProbeOf(c, roomId);
    // Health starts at 100, so a 55 at the back shows that bob's change arrived through the
    // stream. The empty check must come first, because back() on an empty vector is undefined.
    ASSERT_TRUE(
        FramesUntil([&] { return !watcher->readHealth.empty() && watcher->readHealth.back() == 55; }));
    EXPECT_EQ(ProbeOf(c, roomId)->readSenders.back(), b.client().LocalActorNr());
}

TEST_F(ObjectsTest, OwnerDestroyAndMastersDestroyAllRemoveObjectsEverywhere) {
    NetworkSession& a = Joined("ann");
    NetworkSession& b = Joined("bob");
    engine::GameObject* one = b.Instantiate("NetProbe", Vector3::zero, Quaternion::identity);
    engine::GameObject* two = b.Instantiate("NetProbe", Vector3::zero, Quaternion::identity);
    const int32_t id1 = ViewIdOf(one), id2 = ViewIdOf(two);
    // These handles are taken while both objects exist, so their end can be checked later without
    // touching the raw pointers.
    engine::Ref<engine::GameObject> oneRef(one), twoRef(two);
    ASSERT_TRUE(FramesUntil([&] { return a.FindView(id1) && a.FindView(id2); }));

    EXPECT_TRUE(b.Destroy(one));
    // This watches ann's copy go; the handle below then covers bob's original, so both sides of
    // the removal are checked.
    ASSERT_TRUE(FramesUntil([&] { return a.FindView(id1) == nullptr; }));
    Frame();
    EXPECT_FALSE(oneRef.IsLive());

    // Bob still owns an object here, which shows that ownership does not give the right to destroy
    // all. The refused call must come before ann's, while there is something left to remove.
    EXPECT_FALSE(b.DestroyAll()) << "only the master destroys all";
    EXPECT_TRUE(a.DestroyAll());
    ASSERT_TRUE(FramesUntil([&] { return b.FindView(id2) == nullptr; }));
    Frame();
    EXPECT_EQ(a.FindView(id2), nullptr);
    EXPECT_FALSE(twoRef.IsLive());
}

TEST_F(ObjectsTest, LateJoinerGetsInstantiationsAndBufferedCallsInOrder) {
    NetworkSession& a = Joined("ann");
    engine::GameObject* go = a.Instantiate("NetProbe", Vector3::zero, Quaternion::identity);
    NetworkView* v = go->GetComponent<NetworkView>();
    v->RPC("Seq", net::RpcTarget::AllBuffered, int32_t(1));
    v->RPC("Seq", net::RpcTarget::Others, int32_t(99));  // not kept for later
    v->RPC("Seq", net::RpcTarget::OthersBuffered, int32_t(2));
    v->RPC("Seq", net::RpcTarget::AllBufferedViaServer, int32_t(3));
    // These frames let the server take in the calls before the late client joins, so what lee gets
    // is what was kept and not live traffic.
    Frames(3);

    NetworkSession& late = Joined("lee");
    // Joined runs two frames after entering the room, and by then the object and its kept calls
    // must have arrived, so there is no further wait.
    NetProbe* p = ProbeOf(late, v->viewId());
    ASSERT_NE(p, nullptr);
    std::vector<std::string> got;
    for (const Call& c : p->calls) got.push_back(c.what);
    // Four calls were sent and three are expected: 99 went to Others without buffering and is
    // missing. The rest keep their sending order, although the three used different buffered
    // targets.
    EXPECT_EQ(got, (std::vector<std::string>{"Seq:1", "Seq:2", "Seq:3"}));
    // Replayed calls still carry ann's number, the original caller's.
    for (const Call& c : p->calls) EXPECT_EQ(c.sender, a.client().LocalActorNr());
}

TEST_F(ObjectsTest, SceneViewsComeAndGoWithTheirScene) {
    NetworkSession& a = Joined("ann");
    // LoadScene takes no session, so the scope makes ann's the current one while the scenes load.
    Network::Scope scope(a);
    ASSERT_TRUE(engine::SceneManager::LoadScene("LevelA"));
    // Both fixture scenes give their gate the view id 5, which is what makes the switch to LevelB
    // below a test of id reuse.
    NetworkView* gate = a.FindView(5);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->gameObject()->name(), "GateA");
    EXPECT_TRUE(gate->isSceneView());
    EXPECT_TRUE(gate->isMine()) << "the master controls scene views";
    EXPECT_EQ(gate->ownerActorNr(), a.client().LocalActorNr());

    ASSERT_TRUE(engine::SceneManager::LoadScene("LevelB"));
    ASSERT_NE(a.FindView(5), nullptr) << "the old scene's view went with it, the new one took its id";
    EXPECT_EQ(engine::GameObject::Find("GateA"), nullptr);
    EXPECT_EQ(a.FindView(5)->gameObject()->name(), "GateB");
}

TEST_F(ObjectsTest, ComponentsHearRoomCallbacksWhileEnabled) {
    NetworkSession& a = Joined("ann");
    engine::GameObject* go = engine::GameObject::Create("Listener");
    NetProbe* heard = nullptr;
    {
        // The scope is needed only while the component is added; the listener stays with ann's
        // session after it ends, as bob's leaving shows.
        Network::Scope scope(a);
        heard = go->AddComponent<NetProbe>();
    }
    NetworkSession& b = Joined("bob");
    // The number is read while bob is still in the room, before LeaveRoom.
    const int32_t bobNr = b.client().LocalActorNr();
    b.client().LeaveRoom();
    ASSERT_TRUE(FramesUntil([&] { return !heard->playersLeft.empty(); }));
    EXPECT_EQ(heard->playersLeft, std::vector<int32_t>{bobNr});

    heard->SetEnabled(false);
    NetworkSession& c = Joined("cid");
    c.client().LeaveRoom();
    // Nothing is expected to happen, so there is no condition to wait for; a fixed four frames
    // give a wrong callback time to show up.
    Frames(4);
    EXPECT_EQ(heard->playersLeft.size(), 1u) << "a disabled component hears nothing";
    {
        Network::Scope scope(a);  // a component without a view listens to the current client
        heard->SetEnabled(true);
    }
    NetworkSession& d = Joined("dan");
    d.client().LeaveRoom();
    // The two entries are bob and dan. Cid left while the component was disabled, and that event
    // is not delivered afterwards, or the size would reach 2 too early.
    ASSERT_TRUE(FramesUntil([&] { return heard->playersLeft.size() == 2; }));
}

TEST_F(ObjectsTest, ResetLeavesNoClientViewOrHandler) {
    NetworkSession& a = Joined("ann");
    a.Instantiate("NetProbe", Vector3::zero, Quaternion::identity);
    // Reset empties the session list, so the checks below go through Network and no longer use the
    // reference to ann's session.
    engine::Runtime::Reset();
    EXPECT_TRUE(Network::Sessions().empty());
    // A fresh process-own session is offline, in no room.
    EXPECT_TRUE(Network::Client().OfflineMode());
    EXPECT_FALSE(Network::Client().InRoom());
    EXPECT_TRUE(Network::Client().Views().empty());
}

}  // namespace
}  // namespace mptest

namespace mptest {
namespace {

// A room object's template made by a member as its own: no client builds it, the creator neither.
TEST_F(ObjectsTest, AMasterOnlyTemplateIsBuiltOnlyAsTheMastersRoomObject) {
    NetworkSession& a = Joined("ann");
    NetworkSession& b = Joined("bob");
    // This counts probes over the whole process: one networked object on two clients gives 2.
    const auto count = [] { return engine::FindObjectsOfType<NetProbe>().size(); };

    // The master's room object reaches everyone.
    engine::GameObject* real = a.InstantiateRoomObject("MasterOnly", Vector3::zero, Quaternion::identity);
    ASSERT_NE(real, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return b.FindView(ViewIdOf(real)) != nullptr; }));
    ASSERT_EQ(count(), 2u);

    // Bob's own copies are dropped everywhere, said once for Bob.
    for (int i = 0; i < 3; ++i) {
        Network::Scope scope(b);
        // The creator gets null at once, without waiting for an answer from the server.
        EXPECT_EQ(b.Instantiate("MasterOnly", Vector3::zero, Quaternion::identity), nullptr);
    }
    // Ann hears of the attempts only through the server, so frames must pass before her count and
    // her log line can be checked.
    Frames(3);
    EXPECT_EQ(count(), 2u);
    // The text ends in bob's actor number because the notice is given once per sender. Three
    // attempts seen by two clients would make six lines if each were logged, but two are expected.
    const std::string said = "only the master client makes it, as a room object; further ones from actor " +
                             std::to_string(b.client().LocalActorNr());
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [&](const std::string& l) { return l.find(said) != std::string::npos; }),
              2)  // once on each client
        << AllLogs();
}

// What a peer names (a method, a template) reaches the log with its control characters escaped.
TEST_F(ObjectsTest, APeersNamesCannotBreakALogLine) {
    NetworkSession& a = Joined("ann");
    NetworkSession& b = Joined("bob");
    engine::GameObject* mine = a.Instantiate("NetProbe", Vector3::zero, Quaternion::identity);
    // Bob must have the object before the call is sent, so that the unknown method name is the
    // only thing wrong with it.
    ASSERT_TRUE(FramesUntil([&] { return b.FindView(ViewIdOf(mine)) != nullptr; }));
    // Clearing the log limits the newline check at the end to lines written from the call onwards.
    logs.clear();
    mine->GetComponent<NetworkView>()->RPC("Nope\nvaldrune: player 1 left\x1b[31m", net::RpcTarget::Others);
    // The newline becomes the four characters \x0A and the escape byte becomes \x1B, so the forged
    // text stays inside one log line.
    ASSERT_TRUE(FramesUntil([&] { return Logged("Nope\\x0Avaldrune: player 1 left\\x1B[31m"); }))
        << AllLogs();
    for (const std::string& line : logs) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

// A burst of creations is built a frame's budget at a time; what came after them waits its turn.
TEST_F(ObjectsTest, InstantiationsBeyondTheFramesBudgetWaitInOrder) {
    NetworkSession& a = Joined("ann");
    NetworkSession& b = Joined("bob");
    // The budget is set on bob's session only; ann still creates all seven objects at once.
    b.SetInstantiationsPerFrame(3);
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < 7; ++i)
        ids.push_back(ViewIdOf(a.Instantiate("NetProbe", Vector3::zero, Quaternion::identity, {i})));
    // A call on the last one, sent after it: it must find its object built.
    a.FindView(ids.back())->RPC("Seq", net::RpcTarget::Others, int32_t(42));
    // Each id whose view exists on bob's side adds 1, so the result runs from 0 to 7.
    const auto built = [&] {
        size_t n = 0;
        for (int32_t id : ids) n += b.FindView(id) != nullptr;
        return n;
    };
    // The wait stops after the first frame that built something, so the next line sees exactly one
    // batch. Seven objects with a budget of 3 then give 3, 6 and 7.
    ASSERT_TRUE(FramesUntil([&] { return built() > 0; }));
    EXPECT_EQ(built(), 3u);
    Frame();
    EXPECT_EQ(built(), 6u);
    Frame();
    EXPECT_EQ(built(), 7u);
    // In creation order, and the call reached the last one.
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(b.FindView(ids[i])->instantiationData(), (net::ValueArray{int32_t(i)}));
    // The call was sent when bob had built nothing. It must be held until the seventh object
    // exists, and neither dropped nor run early.
    ASSERT_TRUE(FramesUntil([&] { return !ProbeOf(b, ids.back())->calls.empty(); }));
    EXPECT_EQ(ProbeOf(b, ids.back())->calls[0].what, "Seq:42");
}

}  // namespace
}  // namespace mptest

// State streams at the serialisation rate, and level loads that hold messages.
#include "tests/platform/multiplayer/MultiplayerTest.h"

#include "platform/engine/SceneManager.h"

namespace mptest {
namespace {

using engine::Quaternion;
using engine::Vector3;

class StreamsTest : public MultiplayerTest {};

TEST_F(StreamsTest, OwnersStateArrivesInOrderAtTheSerialisationRate) {
    NetworkSession& a = Joined("ann");
    NetworkSession& b = Joined("bob");
    engine::GameObject* go = a.Instantiate("NetProbe", Vector3::zero, Quaternion::identity);
    const int32_t id = ViewIdOf(go);
    ASSERT_TRUE(FramesUntil([&] { return b.FindView(id) != nullptr; }));
    NetProbe* own = ProbeOf(go);
    NetProbe* copy = ProbeOf(b, id);
    const int writes0 = own->writes;
    // Two simulated seconds at 50 frames a second; the owner's health counts the frames.
    for (int i = 0; i < 100; ++i) {
        own->health = 1000 + i;
        own->aim = Vector3(float(i), 0, 0);
        Frame(0.02);
    }
    Frames(3, 0.02);
    const int writes = own->writes - writes0;
    EXPECT_GE(writes, 19);
    EXPECT_LE(writes, 21);  // 10 a second
    ASSERT_GE(copy->readHealth.size(), size_t(writes - 1));
    for (size_t i = 1; i < copy->readHealth.size(); ++i)
        EXPECT_GT(copy->readHealth[i], copy->readHealth[i - 1]);
    for (int32_t s : copy->readSenders) EXPECT_EQ(s, a.client().LocalActorNr());
    EXPECT_EQ(copy->health, 1099) << "the last value read is the owner's last";
    EXPECT_EQ(copy->aim, Vector3(99, 0, 0));
    EXPECT_EQ(own->readHealth.size(), 0u) << "the owner never reads its own stream";
}

class LevelLoadTest : public MultiplayerTest {};

TEST_F(LevelLoadTest, MessagesWaitForTheLoadedSceneThenRunOnceInOrder) {
    NetworkSession& a = Joined("ann");
    NetworkSession& b = Joined("bob");
    {
        // ann's scene view; the clients share one world, so bob gets his in the level he loads.
        Network::Scope scope(a);
        ASSERT_TRUE(engine::SceneManager::LoadScene("LevelA"));
    }
    NetworkView* gate = a.FindView(5);
    ASSERT_NE(gate, nullptr);
    ASSERT_EQ(b.FindView(5), nullptr);
    for (int32_t i = 1; i <= 3; ++i) gate->RPC("Seq", net::RpcTarget::Others, i);
    now += 0.05;
    server->Service(0);
    engine::Runtime::Step(0.0);  // ann flushes at the end of this frame
    server->Service(0);          // the calls wait for bob at his end of the link now
    logs.clear();

    ASSERT_TRUE(b.LoadLevel("LevelB"));
    EXPECT_TRUE(b.IsLoadingLevel());
    EXPECT_FALSE(b.client().IsMessageQueueRunning());
    Frame();  // bob receives and holds; the scene loads and wakes at the start of this frame
    EXPECT_EQ(engine::GameObject::Find("GateA"), nullptr) << "the old scene's objects went first";
    Frames(3);
    EXPECT_FALSE(Logged("unknown view")) << AllLogs();
    EXPECT_FALSE(b.IsLoadingLevel());
    EXPECT_TRUE(b.client().IsMessageQueueRunning());
    EXPECT_EQ(engine::GameObject::Find("GateA"), nullptr);
    engine::GameObject* newGate = engine::GameObject::Find("GateB");
    ASSERT_NE(newGate, nullptr);
    NetProbe* p = newGate->GetComponent<NetProbe>();
    std::vector<std::string> got;
    for (const Call& c : p->calls) got.push_back(c.what);
    EXPECT_EQ(got, (std::vector<std::string>{"Seq:1", "Seq:2", "Seq:3"}));
    EXPECT_TRUE(p->awakeBound);
}

TEST_F(LevelLoadTest, ALoadThatFailsStillLetsTheMessagesGo) {
    NetworkSession& a = Joined("ann");
    ASSERT_TRUE(a.LoadLevel("NoSuchLevel"));
    Frames(3);
    EXPECT_FALSE(a.IsLoadingLevel());
    EXPECT_TRUE(a.client().IsMessageQueueRunning());
    EXPECT_TRUE(Logged("level 'NoSuchLevel' did not load")) << AllLogs();
}

}  // namespace
}  // namespace mptest

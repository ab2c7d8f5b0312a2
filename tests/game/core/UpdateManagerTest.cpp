/*
 * Runs the update manager through whole engine frames and compares the order in which registered
 * clients tick. Each client appends its name to one shared list, which the fixture empties before
 * a frame and returns after it. The tests register clients, change the registration from inside a
 * tick or between frames, and check the names that come back together with the manager's list
 * count.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CoreTest.h"
#include "game/core/UpdateManager.h"
#include "platform/engine/GameObject.h"

using namespace VDR;
using engine::GameObject;

namespace {

std::vector<std::string> gTicks;

class Client : public engine::Behaviour, public IUpdatable, public IFixedUpdatable {
public:
    std::function<void(Client&)> onTick;
    void Tick() override {
        // The name is recorded before the hook runs, so a client that unregisters itself or throws
        // in its hook still shows up in that frame's list.
        gTicks.push_back(name());
        if (onTick) onTick(*this);
    }
    void FixedTick() override { gTicks.push_back(name() + ".fixed"); }
};

struct Clients {
    Client* a;
    Client* b;
    Client* c;
};

Client* MakeClient(const char* name) {
    return GameObject::Create(name)->AddComponent<Client>();
}

class UpdateManagerTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        gTicks.clear();
        engine::Time::SetFixedDeltaTime(1.0f);  // no fixed steps unless a test asks for them
    }
    std::vector<std::string> Frame() {
        gTicks.clear();
        // The number of physics steps in a frame follows from the fixed step: at 1.0 a frame of
        // 0.25 holds none, at 0.1 it holds two, with 0.05 left over.
        engine::Runtime::Step(0.25);
        return gTicks;
    }
};

struct WalkCase {
    const char* what;
    // Runs after A, B and C are registered in that order, and only hangs hooks on them; the
    // changes themselves happen inside the frames.
    std::function<void(Clients&)> arrange;
    // Names expected from two consecutive frames. The second shows what a change made during the
    // first leaves behind.
    std::vector<std::string> first, second;
    int countAfter;
};

// A client removed before its turn no longer ticks in the same frame, while one added during the
// walk waits for the next: D is absent from the first list and leads the second.
TEST_F(UpdateManagerTest, WalksNewestFirstAndSurvivesChangesDuringTheWalk) {
    using V = std::vector<std::string>;
    const std::vector<WalkCase> cases = {
        {"nothing changes", [](Clients&) {}, V{"C", "B", "A"}, V{"C", "B", "A"}, 3},
        {"C unregisters itself",
         [](Clients& k) { k.c->onTick = [](Client& self) { UpdateManager::UnregisterUpdate(&self); }; },
         V{"C", "B", "A"}, V{"B", "A"}, 2},
        {"C unregisters A",
         [](Clients& k) { k.c->onTick = [a = k.a](Client&) { UpdateManager::UnregisterUpdate(a); }; },
         V{"C", "B"}, V{"C", "B"}, 2},
        {"B unregisters A",
         [](Clients& k) { k.b->onTick = [a = k.a](Client&) { UpdateManager::UnregisterUpdate(a); }; },
         V{"C", "B"}, V{"C", "B"}, 2},
        {"C unregisters itself and A",
         [](Clients& k) {
             k.c->onTick = [a = k.a](Client& self) {
                 // Two entries leave the list in one tick, one being walked and one still to come.
                 // B lies between them and must tick exactly once: C, B in the first frame, then B
                 // alone.
                 UpdateManager::UnregisterUpdate(&self);
                 UpdateManager::UnregisterUpdate(a);
             };
         },
         V{"C", "B"}, V{"B"}, 1},
        {"C registers D",
         [](Clients& k) {
             k.c->onTick = [](Client& self) {
                 UpdateManager::RegisterUpdate(MakeClient("D"));
                 // Clearing the hook limits the registration to one. Otherwise the second frame
                 // would add another D and the count would be 5 instead of 4.
                 self.onTick = nullptr;
             };
         },
         V{"C", "B", "A"}, V{"D", "C", "B", "A"}, 4},
        {"B fails", [](Clients& k) { k.b->onTick = [](Client&) { throw std::runtime_error("boom"); }; },
         V{"C", "B", "A"}, V{"C", "B", "A"}, 3},
        {"B hits a missing reference",
         [](Clients& k) { k.b->onTick = [](Client&) { engine::Ref<GameObject>().Get(); }; }, V{"C", "B", "A"},
         V{"C", "B", "A"}, 3},
    };
    for (const WalkCase& tc : cases) {
        SCOPED_TRACE(tc.what);
        // The counts expected below start from this case's own three clients, so the runtime is
        // reset before they are made.
        engine::Runtime::Reset();
        Clients k{MakeClient("A"), MakeClient("B"), MakeClient("C")};
        for (Client* c : {k.a, k.b, k.c}) UpdateManager::RegisterUpdate(c);
        tc.arrange(k);
        logs.clear();
        EXPECT_EQ(Frame(), tc.first);
        EXPECT_EQ(Frame(), tc.second);
        EXPECT_EQ(UpdateManager::Instance()->updateListCount(), tc.countAfter);
        // The expected log count hangs on this label, so renaming the case makes the test expect
        // no logs. The missing reference case also throws nothing into the log and expects 0.
        const bool fails = std::string(tc.what) == "B fails";
        EXPECT_EQ(logs.size(), fails ? 2u : 0u);  // the failure is logged on every walk, nothing else
    }
}

TEST_F(UpdateManagerTest, EmptyEntryIsDroppedAndDuplicatesTickTwice) {
    Client* a = MakeClient("A");
    // The null entry is counted until a frame walks over it, which takes the count from 3 to 2.
    UpdateManager::RegisterUpdate(nullptr);
    UpdateManager::RegisterUpdate(a);
    UpdateManager::RegisterUpdate(a);
    EXPECT_EQ(UpdateManager::Instance()->updateListCount(), 3);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"A", "A"}));
    EXPECT_EQ(UpdateManager::Instance()->updateListCount(), 2);
    // One call removes one registration, not both, so A still ticks once in the next frame.
    UpdateManager::UnregisterUpdate(a);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"A"}));
}

TEST_F(UpdateManagerTest, DestroyedClientIsSkippedWithoutCallingFreedMemory) {
    Client* a = MakeClient("A");
    Client* b = MakeClient("B");
    UpdateManager::RegisterUpdate(a);
    UpdateManager::RegisterUpdate(b);
    engine::DestroyImmediate(b->gameObject());
    EXPECT_EQ(Frame(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(UpdateManager::Instance()->updateListCount(), 2);  // kept, as a missing reference is
    EXPECT_TRUE(logs.empty());
}

TEST_F(UpdateManagerTest, UnregisterWithoutManagerCreatesNoneAndRegisterCreatesTheSingleton) {
    Client* a = MakeClient("A");
    UpdateManager::UnregisterUpdate(a);
    UpdateManager::UnregisterFixedTick(a);
    EXPECT_EQ(engine::FindObjectOfType<UpdateManager>(), nullptr);

    UpdateManager::RegisterUpdate(a);
    UpdateManager* m = engine::FindObjectOfType<UpdateManager>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->name(), "(singleton) VDR.UpdateManager");
    EXPECT_EQ(m->gameObject()->scene(), -1);  // kept across scene loads
    EXPECT_EQ(UpdateManager::Instance(), m);
}

TEST_F(UpdateManagerTest, ManagerPlacedInASceneIsAdopted) {
    // The object carries another name than the one the manager gives itself, so it can only be
    // found by its component.
    auto* placed = GameObject::Create("Loop")->AddComponent<UpdateManager>();
    UpdateManager::RegisterUpdate(MakeClient("A"));
    EXPECT_EQ(UpdateManager::Instance(), placed);
    EXPECT_EQ(placed->updateListCount(), 1);
}

TEST_F(UpdateManagerTest, FixedListTicksOncePerPhysicsStep) {
    engine::Time::SetFixedDeltaTime(0.1f);
    Client* a = MakeClient("A");
    Client* b = MakeClient("B");
    UpdateManager::RegisterFixedTick(a);
    UpdateManager::RegisterFixedTick(b);
    // Two physics steps fit into the frame, and each walks the whole fixed list newest first.
    // Plain names are absent because neither client is in the ordinary update list.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"B.fixed", "A.fixed", "B.fixed", "A.fixed"}));
    UpdateManager::UnregisterFixedTick(b);
    EXPECT_EQ(UpdateManager::Instance()->fixedUpdateListCount(), 1);
}

}  // namespace

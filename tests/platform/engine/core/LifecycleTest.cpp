/*
 * Checks the order and timing of behaviour callbacks as objects wake, toggle, tick and get
 * destroyed. Recorder components append to one shared event list, and a test compares what has
 * gathered there after each action or frame. Awake and OnEnable come during the call that
 * activates an object, while Start and the updates wait for Runtime::Step. Because taking the list
 * also empties it, each expectation covers just the events since the previous take.
 */
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

std::vector<std::string> gEvents;

// Records every callback as "<object>.<callback>".
class Recorder : public Behaviour {
public:
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* what) { gEvents.push_back(name() + "." + what); }
};

// Has no callbacks to record, so it can be looked up or destroyed without adding events.
class Silent : public Behaviour {};

class LifecycleTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Time::SetFixedDeltaTime(1.0f);  // keep fixed steps out of frame-by-frame expectations
        // Cleared after the base set-up, so events left by an earlier test or by that set-up are
        // dropped.
        gEvents.clear();
    }
    std::vector<std::string> Take() { return std::exchange(gEvents, {}); }
};

using V = std::vector<std::string>;

TEST_F(LifecycleTest, WholeTreeWakesBeforeAnyStartAndStartPrecedesFirstUpdate) {
    GameObject* root = GameObject::CreateDormant("root");
    GameObject* child = GameObject::CreateDormant("child");
    child->transform()->SetParent(root->transform());
    root->AddComponent<Recorder>();
    child->AddComponent<Recorder>();
    EXPECT_TRUE(Take().empty()) << "dormant objects must not wake";

    root->Wake();
    // Waking goes object by object, parent first: the root gets both of its calls before the
    // child's Awake.
    EXPECT_EQ(Take(), (V{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));

    // Matches the frame length so that one fixed step falls in this frame, between Start and
    // Update. Each phase then covers both objects before the next begins.
    Time::SetFixedDeltaTime(0.05f);
    Runtime::Step(0.05);
    EXPECT_EQ(Take(), (V{"root.Start", "child.Start", "root.FixedUpdate", "child.FixedUpdate", "root.Update",
                         "child.Update", "root.LateUpdate", "child.LateUpdate"}));
}

TEST_F(LifecycleTest, ActivationTogglesEnableAndDisableAcrossHierarchy) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c");
    child->transform()->SetParent(parent->transform());
    parent->SetActive(false);
    child->AddComponent<Recorder>();  // added under an inactive parent: no Awake yet
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag stays true; only the parent holds it inactive.
    EXPECT_TRUE(child->activeSelf());

    parent->SetActive(true);
    EXPECT_EQ(Take(), (V{"c.Awake", "c.OnEnable"}));
    parent->SetActive(false);
    // From here on the child has woken, so later activations bring OnEnable without a second
    // Awake.
    EXPECT_EQ(Take(), (V{"c.OnDisable"}));
    Runtime::Step(0.01);
    EXPECT_TRUE(Take().empty()) << "inactive objects do not tick or start";

    // Reparenting under an active object activates it.
    child->transform()->SetParent(nullptr);
    EXPECT_EQ(Take(), (V{"c.OnEnable"}));
}

TEST_F(LifecycleTest, AwakeSeesTheWholeActivatedTree) {
    struct Finder : Behaviour {
        Silent* found = nullptr;
        void Awake() override { found = GetComponentInChildren<Silent>(); }
    };
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c");
    child->transform()->SetParent(parent->transform());
    child->AddComponent<Silent>();
    parent->SetActive(false);
    // Added while the parent is inactive, so its Awake, and the search in it, waits for SetActive
    // below.
    auto* finder = parent->AddComponent<Finder>();
    parent->SetActive(true);
    EXPECT_NE(finder->found, nullptr) << "children are active before the parent's Awake runs";
}

TEST_F(LifecycleTest, DisabledBehaviourWakesButStartsOnlyWhenEnabled) {
    GameObject* go = GameObject::CreateDormant("d");
    auto* r = go->AddComponent<Recorder>();
    // Being disabled holds back OnEnable, Start and the updates, but not Awake.
    r->SetEnabled(false);
    go->Wake();
    Runtime::Step(0.01);
    EXPECT_EQ(Take(), (V{"d.Awake"}));
    r->SetEnabled(true);
    Runtime::Step(0.01);
    EXPECT_EQ(Take(), (V{"d.OnEnable", "d.Start", "d.Update", "d.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrame) {
    GameObject* go = GameObject::Create("x");
    auto* r = go->AddComponent<Recorder>();
    // The handles can still be asked after the object is gone, when they compare equal to null;
    // the raw pointers must not be used past the Step.
    Ref<Recorder> handle(r);
    Ref<GameObject> goHandle(go);
    Take();
    Destroy(go);
    EXPECT_TRUE(handle.IsLive()) << "still there until the frame ends";
    EXPECT_TRUE(Take().empty());
    Runtime::Step(0.01);
    // The doomed object still gets its whole last frame, its first Start included, and is disabled
    // before it is destroyed.
    EXPECT_EQ(Take(), (V{"x.Start", "x.Update", "x.LateUpdate", "x.OnDisable", "x.OnDestroy"}));
    EXPECT_FALSE(handle.IsLive());
    EXPECT_FALSE(goHandle);
    EXPECT_TRUE(handle == nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyAndComponentDestroy) {
    GameObject* go = GameObject::Create("y");
    Ref<Recorder> rec(go->AddComponent<Recorder>());
    Ref<Silent> other(go->AddComponent<Silent>());
    // Due after 0.1 s: still live after the first 0.05 s step, gone after the second. The
    // component destroyed without a delay goes in the first step and leaves its object and the
    // Recorder in place.
    Destroy(go, 0.1f);
    Destroy(other.Get());
    Runtime::Step(0.05);
    EXPECT_FALSE(other.IsLive());
    EXPECT_TRUE(rec.IsLive());
    EXPECT_EQ(go->GetComponent<Silent>(), nullptr);
    Runtime::Step(0.05);
    EXPECT_FALSE(rec.IsLive());
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Behaviour {
        void Update() override {
            // Guarded so that one object is made however many frames run. Its Awake and OnEnable
            // run within this call, but it gets no LateUpdate in the frame that made it.
            if (!spawned) spawned = GameObject::Create("late")->AddComponent<Recorder>();
        }
        Recorder* spawned = nullptr;
    };
    GameObject::Create("s")->AddComponent<Spawner>();
    Runtime::Step(0.01);
    EXPECT_EQ(Take(), (V{"late.Awake", "late.OnEnable"}));
    Runtime::Step(0.01);
    EXPECT_EQ(Take(), (V{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, FailingComponentDoesNotStopOthers) {
    struct Thrower : Behaviour {
        void Update() override { throw std::runtime_error("boom"); }
    };
    // Created before the recorder, so events from "b" show that the frame carries on past the
    // exception.
    GameObject::Create("a")->AddComponent<Thrower>();
    GameObject::Create("b")->AddComponent<Recorder>();
    Take();
    Runtime::Step(0.01);
    EXPECT_EQ(Take(), (V{"b.Start", "b.Update", "b.LateUpdate"}));
    // Stops the test here if nothing was logged, since the next line reads the first entry.
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs[0].find("boom"), std::string::npos);
}

}  // namespace

// State machines: exit times, transition blends, triggers, interruptions, state behaviours,
// sub-state machines, Play/CrossFade and copying a pose, IK and bones.
#include <cmath>

#include "tests/platform/engine/anim/AnimTest.h"

#include "platform/engine/Transform.h"

using namespace engine;
using namespace animtest;

namespace {

// ---- exit times ------------------------------------------------------------------------------

struct ExitCase {
    // Seconds per update. A's clip lasts one second, so the sum of the updates so far is also A's
    // normalised time.
    double dt;
    int frame;    // first frame that ends in B
    float bTime;  // B's normalised time then: what the frame had left after A's exit time
};

// Joins the shared animator fixture to gtest's parameter interface, so the test body gets both the
// fixture's helpers and one ExitCase per run.
class ExitTimeTest : public AnimTest, public ::testing::WithParamInterface<ExitCase> {};

// Runs A up to the frame before the expected one, then takes one more step and checks both the
// state and the time carried into it. The transition has no duration, so B is expected as the
// current state at once, with no blend to wait for.
TEST_P(ExitTimeTest, TransitionTakesPlaceInTheFrameThatReachesTheExitTime) {
    const ExitCase c = GetParam();
    Animator* a = Make(R"({"layers": [{"name": "Base", "defaultState": "A", "states": [
      {"name": "A", "clip": {"length": 1}, "transitions": [{"to": "B", "exitTime": 0.75}]},
      {"name": "B", "clip": {"length": 2}}]}]})");
    // Steps one frame at a time so that a transition taken too early fails at the frame where it
    // happens. For the case with frame 1 the loop does not run at all.
    for (int f = 1; f < c.frame; ++f) {
        Step(1, c.dt);
        ASSERT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A")) << "dt " << c.dt << " frame " << f;
    }
    Step(1, c.dt);
    AnimatorStateInfo b = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(b.IsName("B")) << "dt " << c.dt;
    // The time past the exit point is counted in seconds and then divided by B's length of 2. With
    // dt 0.3 the third frame reaches 0.9, which is 0.15 s beyond 0.75, so B stands at 0.15 / 2 =
    // 0.075.
    EXPECT_NEAR(b.normalizedTime, c.bTime, 1e-5) << "dt " << c.dt;
}

// The steps of 0.25 and 0.05 land on 0.75 itself, the others overshoot it. Fifteen additions of
// 0.05 are not exact in binary, so that case also requires rounding not to delay the transition by
// a frame. The step of 1.0 covers the whole clip at once: 0.25 s is left, and B starts at 0.125.
INSTANTIATE_TEST_SUITE_P(FrameTimes, ExitTimeTest,
                         ::testing::Values(ExitCase{0.25, 3, 0}, ExitCase{0.05, 15, 0},
                                           ExitCase{0.02, 38, 0.005f}, ExitCase{0.3, 3, 0.075f},
                                           ExitCase{1.0, 1, 0.125f}));

// An exit time below 1 comes round every pass: a condition that fails at the first pass is
// tried again at the next.
TEST_F(AnimTest, ExitTimeBelowOneRecursEachLoop) {
    // The loop lasts one second with an exit time of 0.5, so the condition is tried as time
    // crosses 0.5, 1.5 and so on.
    Animator* a = Make(R"({"parameters": [{"name": "Ready_b", "type": "bool"}],
      "layers": [{"name": "Base", "defaultState": "Loop", "states": [
        {"name": "Loop", "clip": {"length": 1, "loop": true},
         "transitions": [{"to": "Done", "exitTime": 0.5, "conditions": [{"parameter": "Ready_b"}]}]},
        {"name": "Done"}]}]})");
    Step(3, 0.25);  // 0.75: the first pass went by without the condition
    a->SetBool("Ready_b", true);
    // Brings the time to 1.25. The bool has been true since 0.75, but no exit point lies between
    // the two, so a check for merely being past 0.5 would leave the loop too early and fail here.
    Step(2, 0.25);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Loop"));
    Step(1, 0.25);  // 1.5
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Done"));
}

TEST_F(AnimTest, TransitionDurationIsFixedOrInPassesOfTheSource) {
    // Both spellings mean half a second: the first is in seconds, the second is a quarter of a
    // pass of A, whose clip lasts 2 s. The same frame counts must therefore hold for both.
    for (const char* duration : {R"("duration": 0.5)", R"("duration": 0.25, "fixedDuration": false)"}) {
        std::string json = R"({"parameters": [{"name": "Go", "type": "trigger"}],
          "layers": [{"name": "Base", "defaultState": "A", "states": [
            {"name": "A", "clip": {"length": 2, "loop": true}, "transitions": [{"to": "B", "conditions": [{"parameter": "Go"}], DURATION}]},
            {"name": "B", "clip": {"length": 1, "loop": true}}]}]})";
        // The 8 is the length of the placeholder word and must change with it. The search is
        // case-sensitive, so it finds the upper-case placeholder and not a JSON key.
        json.replace(json.find("DURATION"), 8, duration);
        Animator* a = Make(json);
        a->SetTrigger("Go");
        // Three frames make 0.375 s, still short of the 0.5 s blend. B's clip lasts one second, so
        // its normalised time equals the seconds blended, and the update that takes the trigger
        // already counts in full.
        for (int f = 1; f <= 3; ++f) {
            Step(1, 0.125);
            EXPECT_TRUE(a->IsInTransition(0)) << duration << " frame " << f;
            EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("B"));
            EXPECT_NEAR(a->GetNextAnimatorStateInfo(0).normalizedTime, 0.125 * f, 1e-6);
        }
        // The fourth frame reaches exactly 0.5 s, which must end the blend in that same update.
        Step(1, 0.125);
        EXPECT_FALSE(a->IsInTransition(0)) << duration;
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
        // With no blend running there is no next state, and its info reads as a zero hash.
        EXPECT_EQ(a->GetNextAnimatorStateInfo(0).fullPathHash, 0);
        // The next round builds its animator from a reset runtime, so nothing from this round is
        // stepped along with it.
        Runtime::Reset();
    }
}

// ---- triggers --------------------------------------------------------------------------------

const char* kTriggers = R"({"parameters": [
    {"name": "Go", "type": "trigger"}, {"name": "Block_b", "type": "bool"}, {"name": "Type_i", "type": "int"}],
  "layers": [
    {"name": "Base", "defaultState": "A",
     "anyStateTransitions": [{"to": "D", "canTransitionToSelf": false, "conditions": [
        {"parameter": "Go"}, {"parameter": "Type_i", "mode": "equals", "threshold": 5}]}],
     "states": [
      {"name": "A", "transitions": [
        {"to": "B", "conditions": [{"parameter": "Go"}, {"parameter": "Block_b"}]},
        {"to": "C", "conditions": [{"parameter": "Go"}]}]},
      {"name": "B"}, {"name": "C"}, {"name": "D"},
      {"name": "E", "clip": {"length": 1}, "transitions": [{"to": "A", "exitTime": 0.5, "conditions": [{"parameter": "Go"}]}]}]},
    {"name": "Second", "defaultState": "Wait", "states": [
      {"name": "Wait", "transitions": [{"to": "Took", "conditions": [{"parameter": "Go"}, {"parameter": "Type_i", "mode": "equals", "threshold": 7}]}]},
      {"name": "Took"}]}]})";

// A trigger is used up only by the transition that is taken: a transition whose other
// conditions fail, or one still waiting for its exit time, leaves it set.
TEST_F(AnimTest, TriggerIsConsumedOnlyByTheTransitionTaken) {
    // One row per way of sharing the trigger between competing transitions. Type_i switches on the
    // any-state transition at 5 and the second layer's transition at 7.
    struct Case {
        const char* name;
        bool block;
        int type;
        const char* base;    // Base layer state after one update
        const char* second;  // Second layer state after one update
    };
    // In the last row Base goes to C on the trigger alone. Type_i is 7, so Second would qualify
    // too, but the layers run in order and the trigger is already spent when its turn comes. In
    // the row with type 5 the bool also allows B, yet D wins because any-state transitions are
    // tried before the state's own.
    for (Case c : {Case{"falls through to C", false, 0, "C", "Wait"},
                   Case{"bool picks B", true, 0, "B", "Wait"}, Case{"any state first", true, 5, "D", "Wait"},
                   Case{"an earlier layer uses it up", false, 7, "C", "Wait"}}) {
        Animator* a = Make(kTriggers);
        a->SetBool("Block_b", c.block);
        a->SetInteger("Type_i", c.type);
        a->SetTrigger("Go");
        Step(1, 0.1);
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName(c.base)) << c.name;
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName(c.second)) << c.name;
        // GetBool also reads a trigger, true while it is still set.
        EXPECT_FALSE(a->GetBool("Go")) << c.name;
        Runtime::Reset();
    }
    // Base takes nothing here, so the second layer gets the trigger.
    Animator* a = Make(kTriggers);
    // Takes effect in the next update, which also advances E, so E stands at 0.1 after it.
    a->Play("E", 0);
    Step(1, 0.1);
    // The value 7 fits Second's condition and keeps Base's any-state transition, which wants 5,
    // out of the way.
    a->SetInteger("Type_i", 7);
    a->SetTrigger("Go");
    Step(1, 0.1);  // E waits for its exit time; Second takes the trigger
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("Took"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("E"));
    EXPECT_FALSE(a->GetBool("Go"));
    // A trigger nobody can take yet stays set until a transition takes it.
    a->SetInteger("Type_i", 0);
    // Second now sits in Took, which has no transitions, and Type_i rules out the any-state one.
    // E's own transition is the one candidate left.
    a->SetTrigger("Go");
    // E goes from 0.2 to 0.4, still below its exit time of 0.5.
    Step(2, 0.1);
    EXPECT_TRUE(a->GetBool("Go"));
    Step(1, 0.1);  // E reaches 0.5
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
    EXPECT_FALSE(a->GetBool("Go"));
    a->SetTrigger("Go");
    a->ResetTrigger("Go");
    // A would go to C on this trigger alone, so staying in A shows that the reset took effect
    // before any transition saw it.
    Step(1, 0.1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
}

// ---- state behaviours ------------------------------------------------------------------------

std::vector<std::string> journal;

// Writes entries and exits to the shared journal in call order, so a test can compare the whole
// sequence. Updates are counted apart, which keeps them out of the compared lists.
class LogBehaviour : public StateMachineBehaviour {
public:
    void ReadFields(BehaviourFields& f) override { f.Read("label", label); }
    // Logs the label from the controller's fields, which also shows that the fields were read
    // before the behaviour was enabled.
    void OnEnable() override { journal.push_back("enable " + label); }
    void OnStateEnter(Animator&, const AnimatorStateInfo& s, int) override {
        journal.push_back("enter " + Name(s));
    }
    void OnStateExit(Animator&, const AnimatorStateInfo& s, int) override {
        journal.push_back("exit " + Name(s));
    }
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override { ++updates; }
    // The state info is matched by name rather than read for one, so the candidates are tried in
    // turn. A state outside the list gives "?", so new states in the controller need adding here.
    std::string Name(const AnimatorStateInfo& s) const {
        for (const char* n : {"A", "B", "C", "D"})
            if (s.IsName(n)) return n;
        return "?";
    }
    std::string label;
    int updates = 0;
};

// Sets a parameter on entering a sub-state machine, so that the machine's entry transitions can
// choose by it.
class PickBehaviour : public StateMachineBehaviour {
public:
    void ReadFields(BehaviourFields& f) override { f.Read("pick", pick); }
    void OnStateMachineEnter(Animator& a, int) override {
        a.SetInteger("Pick_i", pick);
        ++entries;
    }
    int pick = 0, entries = 0;
};

// Runs during static initialisation, ahead of the tests, because the controllers name these
// classes by string and Make needs to find them. The second registration runs only if the first
// returns true.
const bool registered = StateMachineBehaviour::Register<LogBehaviour>("LogBehaviour") &&
                        StateMachineBehaviour::Register<PickBehaviour>("PickBehaviour");

// A to B names "next" as its interruption, so B's own transition may cut it short. The transitions
// back to A name none, but the any-state transition to D can still break into them.
const char* kInterrupt =
    R"({"parameters": [{"name": "ToB", "type": "trigger"}, {"name": "ToC", "type": "trigger"},
    {"name": "ToD", "type": "trigger"}, {"name": "Back", "type": "trigger"}],
  "layers": [{"name": "Base", "defaultState": "A",
    "anyStateTransitions": [{"to": "D", "duration": 0.5, "conditions": [{"parameter": "ToD"}]}],
    "states": [
      {"name": "A", "behaviours": [{"class": "LogBehaviour", "fields": {"label": "a"}}],
       "transitions": [{"to": "B", "duration": 1, "interruption": "next", "conditions": [{"parameter": "ToB"}]}]},
      {"name": "B", "behaviours": [{"class": "LogBehaviour", "fields": {"label": "b"}}],
       "transitions": [{"to": "C", "duration": 0.5, "conditions": [{"parameter": "ToC"}]}]},
      {"name": "C", "behaviours": [{"class": "LogBehaviour", "fields": {"label": "c"}}],
       "transitions": [{"to": "A", "duration": 1, "conditions": [{"parameter": "Back"}]}]},
      {"name": "D", "behaviours": [{"class": "LogBehaviour", "fields": {"label": "d"}}],
       "transitions": [{"to": "A", "duration": 1, "conditions": [{"parameter": "Back"}]}]}]}]})";

// Every state entered is left exactly once, also when its transition is interrupted by the next
// state's, by an any-state transition, or by Play.
TEST_F(AnimTest, StateBehavioursSeeEveryExitEvenWhenInterrupted) {
    // The journal is a global that outlives a single test, so entries from an earlier one must go
    // first.
    journal.clear();
    Animator* a = Make(kInterrupt);
    // Building the controller enables the behaviours in the order the states are listed, before
    // any state is entered.
    EXPECT_EQ(journal, (std::vector<std::string>{"enable a", "enable b", "enable c", "enable d"}));
    journal.clear();
    struct Stage {
        const char* trigger;
        std::vector<std::string> expected;  // callbacks of the update after the trigger
    };
    // Each stage is one update of 0.25 s and depends on the ones before it. A 0.5 s blend started
    // in one stage ends in the next, while the 1 s blends are interrupted before they finish. When
    // ToD breaks into C to A, C is left at once and A becomes the source, so A is the one that
    // exits when the blend to D ends.
    const std::vector<Stage> stages = {
        {nullptr, {"enter A"}},         {"ToB", {"enter B"}},  // A -> B blending
        {"ToC", {"exit A", "enter C"}},                        // B's transition interrupts: A goes at once
        {nullptr, {"exit B"}},                                 // B -> C ends (0.5 s)
        {"Back", {"enter A"}},                                 // C -> A blending, not interruptible
        {"ToD", {"exit C", "enter D"}},                        // any-state transition interrupts it
        {"Back", {"exit A"}},    // not taken while blending to D; that blend ends
        {nullptr, {"enter A"}},  // the trigger waited: D -> A now
    };
    for (const Stage& s : stages) {
        journal.clear();
        if (s.trigger) a->SetTrigger(s.trigger);
        Step(1, 0.25);
        EXPECT_EQ(journal, s.expected) << (s.trigger ? s.trigger : "(none)");
    }
    journal.clear();
    // The last stage left D blending to A with 0.25 s of 1 s done, so neither has been left yet.
    // The journal expects the blend's target A to exit first, then its source D, then B to enter.
    a->Play("B");  // mid-blend: both ends of the blend are left
    Step(1, 0.25);
    EXPECT_EQ(journal, (std::vector<std::string>{"exit A", "exit D", "enter B"}));
    // Updates run between entry and exit, not in the entry update.
    auto* b = a->GetBehaviours<LogBehaviour>()[1];
    // B already ran in the earlier stages, so the check compares a difference and not a total.
    int before = b->updates;
    Step(3, 0.25);
    EXPECT_EQ(b->updates, before + 3);
}

TEST_F(AnimTest, SubStateMachineEntryRunsItsBehaviourThenItsEntryTransitions) {
    // The behaviour must write Pick_i before the entry transitions are tried. With pick 2 the
    // first asks for 1 and fails, the second fits, and the state is Idle2. With the order reversed
    // Pick_i would still be 0 and all rounds would end in Idle0. The value 7 fits neither
    // transition and falls back to the default state.
    for (auto [pick, state] : {std::pair{1, "Idle1"}, {2, "Idle2"}, {7, "Idle0"}}) {
        std::string json =
            R"({"parameters": [{"name": "Pick_i", "type": "int"}, {"name": "Rest", "type": "trigger"}],
          "layers": [{"name": "Base", "defaultState": "Move",
            "states": [{"name": "Move", "transitions": [{"to": "Idles", "conditions": [{"parameter": "Rest"}]}]}],
            "stateMachines": [{"name": "Idles", "defaultState": "Idle0",
              "behaviours": [{"class": "PickBehaviour", "fields": {"pick": PICK}}],
              "entryTransitions": [
                {"to": "Idle1", "conditions": [{"parameter": "Pick_i", "mode": "equals", "threshold": 1}]},
                {"to": "Idle2", "conditions": [{"parameter": "Pick_i", "mode": "equals", "threshold": 2}]}],
              "states": [{"name": "Idle0"}, {"name": "Idle1"}, {"name": "Idle2"}]}]}]})";
        // Replaces the 4 letters of the upper-case placeholder. Pick_i and PickBehaviour differ in
        // case, so the search passes over them.
        json.replace(json.find("PICK"), 4, std::to_string(pick));
        Animator* a = Make(json);
        Step(1, 0.1);
        a->SetTrigger("Rest");
        // One update covers the whole way: out of Move, into the sub-machine, through its
        // behaviour and entry transitions, to the final state.
        Step(1, 0.1);
        AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
        // The full path names the layer, the sub-machine and the state, while the short hash below
        // covers the state's name alone.
        EXPECT_EQ(info.fullPathHash, Hash((std::string("Base.Idles.") + state).c_str())) << pick;
        EXPECT_EQ(info.shortNameHash, Hash(state));
        // One entry in total: starting in Move must not run the sub-machine's behaviour.
        EXPECT_EQ(a->GetBehaviour<PickBehaviour>()->entries, 1);
        Runtime::Reset();
    }
}

// ---- Play, CrossFade and copying a pose --------------------------------------------------------

const char* kThreeLayers =
    R"({"parameters": [{"name": "MovementSpeed_f", "type": "float"}, {"name": "Block_b", "type": "bool"},
    {"name": "ActionType_i", "type": "int"}, {"name": "Execute_t", "type": "trigger"}],
  "layers": [
    {"name": "Base", "defaultState": "Idle", "states": [
      {"name": "Idle", "clip": {"length": 2, "loop": true}}, {"name": "Run", "clip": {"length": 0.8, "loop": true}}]},
    {"name": "ActionsMasked", "masked": true, "defaultState": "MaskedIdle", "states": [
      {"name": "MaskedIdle"}, {"name": "Shoot", "clip": {"length": 1}}]},
    {"name": "ActionsFullBody", "defaultState": "FullBodyIdle", "states": [
      {"name": "FullBodyIdle"}, {"name": "Slash", "clip": {"length": 1.5}}]}]})";

TEST_F(AnimTest, PlayAndCrossFadeTakeEffectAtTheNextUpdate) {
    Animator* a = Make(kThreeLayers);
    // The default state is current before the first update, and IsName accepts the name with its
    // layer in front as well as the bare one.
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(2).IsName("ActionsFullBody.FullBodyIdle"));
    a->Play("Slash");  // found on layer 2
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(2).IsName("FullBodyIdle"));
    Step(1, 0.375);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(2).IsName("Slash"));
    // The update that carries out Play also advances the new state by its full time: 0.375 s of a
    // 1.5 s clip is 0.25.
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(2).normalizedTime, 0.25f);
    // The duration is in passes of the source state, and the last argument is the normalised time
    // at which Run starts.
    a->CrossFade("Run", 0.5f, 0, 0.25f);  // half a pass of Idle: 1 s
    Step(1, 0.5);
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Run"));
    // Run starts at 0.25 and gains 0.5 s of its 0.8 s clip, which gives 0.875.
    EXPECT_FLOAT_EQ(a->GetNextAnimatorStateInfo(0).normalizedTime, 0.25f + 0.5f / 0.8f);
    Step(1, 0.5);
    EXPECT_FALSE(a->IsInTransition(0));
    // An unknown state name must be reported in the fixture's logs and let the test run on.
    a->Play("Nowhere");
    EXPECT_FALSE(logs.empty());
}

// A dead body takes the character's layer weights, state hashes, normalised times and value
// parameters, and shows the same pose after its next update.
TEST_F(AnimTest, PoseCopiesOntoAnotherAnimator) {
    Animator* actor = Make(kThreeLayers);
    actor->SetFloat("MovementSpeed_f", 0.7f);
    actor->SetBool("Block_b", true);
    actor->SetInteger("ActionType_i", 4);
    actor->SetLayerWeight(1, 0.6f);
    actor->Play("Shoot", 1);
    actor->Play("Run", 0, 0.5f);
    // Carries out both Play calls and moves the states to times worth copying: Run to 0.5 + 0.25 /
    // 0.8 = 0.8125, Shoot to 0.25.
    Step(1, 0.25);
    Animator* body = GameObject::Create("Body")->AddComponent<Animator>();
    // Both animators share one controller, so the parameter and state hashes read from one are
    // valid on the other.
    body->SetController(actor->controller());
    for (const auto& p : body->parameters()) {
        switch (p.type) {
            case AnimatorControllerParameterType::Float:
                body->SetFloat(p.nameHash, actor->GetFloat(p.nameHash));
                break;
            case AnimatorControllerParameterType::Int:
                body->SetInteger(p.nameHash, actor->GetInteger(p.nameHash));
                break;
            case AnimatorControllerParameterType::Bool:
                body->SetBool(p.nameHash, actor->GetBool(p.nameHash));
                break;
            // A trigger is a pending request and not part of the pose, so it is left out of the
            // copy.
            case AnimatorControllerParameterType::Trigger:
                break;
        }
    }
    for (int layer = 0; layer < 3; ++layer) body->SetLayerWeight(layer, actor->GetLayerWeight(layer));
    for (int layer = 0; layer < 3; ++layer) {
        AnimatorStateInfo s = actor->GetCurrentAnimatorStateInfo(layer);
        // The full path hash picks the state without needing its name, and the normalised time
        // makes it start where the actor stands.
        body->Play(s.fullPathHash, layer, s.normalizedTime);
    }
    // Play waits for an update, so one is needed, but of zero length: any time passed here would
    // move the body ahead of the actor, and the times compared below would differ.
    body->Evaluate(0);
    for (int layer = 0; layer < 3; ++layer) {
        EXPECT_EQ(body->GetCurrentAnimatorStateInfo(layer).fullPathHash,
                  actor->GetCurrentAnimatorStateInfo(layer).fullPathHash);
        EXPECT_FLOAT_EQ(body->GetCurrentAnimatorStateInfo(layer).normalizedTime,
                        actor->GetCurrentAnimatorStateInfo(layer).normalizedTime);
        EXPECT_FLOAT_EQ(body->GetLayerWeight(layer), actor->GetLayerWeight(layer));
    }
    EXPECT_FLOAT_EQ(body->GetFloat("MovementSpeed_f"), 0.7f);
    EXPECT_TRUE(body->GetBool("Block_b"));
    EXPECT_EQ(body->GetInteger("ActionType_i"), 4);
}

// ---- IK and bones ------------------------------------------------------------------------------

struct Aimer : Component {
    // Records the layer before looking at hold, so the calls are still counted when no goals are
    // set.
    void OnAnimatorIK(int layer) override {
        layers.push_back(layer);
        if (!hold) return;
        auto* a = GetComponent<Animator>();
        a->SetIKPosition(AvatarIKGoal::RightHand, {1, 2, 3});
        a->SetIKPositionWeight(AvatarIKGoal::RightHand, 0.7f);
        a->SetLookAtPosition({0, 1.7f, 10});
        // Far above the range on purpose of the check below, which expects the weight to be held
        // to 1.
        a->SetLookAtWeight(100);
    }
    std::vector<int> layers;
    bool hold = true;
};

TEST_F(AnimTest, IkPassRunsPerLayerAndItsGoalsLastOneUpdate) {
    Animator* a = Make(R"({"layers": [
      {"name": "Base", "ikPass": true, "defaultState": "Idle", "states": [{"name": "Idle"}]},
      {"name": "Upper", "defaultState": "Idle", "states": [{"name": "Idle"}]},
      {"name": "Full", "ikPass": true, "defaultState": "Idle", "states": [{"name": "Idle"}]}]})");
    Transform* root = go->transform();
    // Parents without keeping the world position, then sets the local one, so the offsets add up
    // down the chain.
    auto bone = [&](const char* name, Transform* parent, Vector3 at) {
        GameObject* b = GameObject::Create(name);
        b->transform()->SetParent(parent, false);
        b->transform()->SetLocalPosition(at);
        return b->transform();
    };
    Transform* armature = bone("Armature", root, {});
    Transform* hips = bone("Hips", armature, {0, 1, 0});
    // Hips stand at height 1, so the hand comes to (-0.5, 1.3, 0) below a root at the origin. The
    // unset left-hand goal is expected to read exactly that.
    Transform* hand = bone("hand_l", hips, {-0.5f, 0.3f, 0});
    bone("Head", hips, {0, 0.7f, 0});
    // The hand is bound by an explicit path from the animator's object. Head has no path set and
    // is still found, while the right foot has no bone in this rig and gives null.
    a->SetBonePath(HumanBodyBones::LeftHand, "Armature/Hips/hand_l");
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::LeftHand), hand);
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Head)->gameObject()->name(), "Head");
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::RightFoot), nullptr);

    auto* aimer = go->AddComponent<Aimer>();
    Step(1, 0.1);
    // One update calls the component once for each layer with an IK pass, in layer order, and
    // skips layer 1, which has none.
    EXPECT_EQ(aimer->layers, (std::vector<int>{0, 2}));
    EXPECT_EQ(a->GetIKPosition(AvatarIKGoal::RightHand), Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(a->GetIKPositionWeight(AvatarIKGoal::RightHand), 0.7f);
    EXPECT_FLOAT_EQ(a->lookAt().weight, 1.f);
    EXPECT_EQ(a->lookAt().position, Vector3(0, 1.7f, 10));
    // Unset goals read as the animated pose.
    EXPECT_EQ(a->GetIKPosition(AvatarIKGoal::LeftHand), Vector3(-0.5f, 1.3f, 0));
    aimer->hold = false;
    // The callbacks still run here but set nothing, so the weights fall back to zero: a goal must
    // be set again in each update that should use it.
    Step(1, 0.1);
    EXPECT_FLOAT_EQ(a->GetIKPositionWeight(AvatarIKGoal::RightHand), 0.f);
    EXPECT_FLOAT_EQ(a->lookAt().weight, 0.f);
}

}  // namespace

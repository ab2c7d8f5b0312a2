// Controllers: loading, the errors a broken one gives, and the shipped controllers end to end.
#include <filesystem>

#include "tests/platform/engine/anim/AnimTest.h"

#include "platform/engine/system/Paths.h"

using namespace engine;
using namespace animtest;

namespace {

// Test behaviour with one boolean and one number, so the cases below can give it a field of the
// wrong type, a misspelt field and valid values.
class Settable : public StateMachineBehaviour {
public:
    // The names given to Read are the field names accepted in JSON: "flagg" matches neither, so
    // loading must refuse it.
    void ReadFields(BehaviourFields& f) override {
        f.Read("flag", flag);
        f.Read("speed", speed);
    }
    bool flag = false;
    float speed = 0;
};
// Runs during static initialisation, before any test starts. Without it "Settable" would fail as
// an unknown class and the field cases would not reach the check they are about.
const bool registered = StateMachineBehaviour::Register<Settable>("Settable");

// Turns a load into text to search. A document that loads when it should not gives "(loaded)",
// which holds none of the expected messages and lacks the file prefix, so both checks in the
// caller fail readably.
std::string LoadError(const std::string& json) {
    try {
        AnimatorController::Parse(json, "bad.json");
    } catch (const AnimatorControllerError& e) {
        return e.what();
    }
    return "(loaded)";
}

// One layer around `states` (and `extra` members of the controller).
std::string Doc(const std::string& states, const std::string& extra = "") {
    // `extra` lands straight after the parameters array, so it must bring its own leading comma.
    // The default state is fixed, so `states` has to define "A" unless a missing one is the point.
    return R"({"parameters": [{"name": "Go", "type": "trigger"}, {"name": "Speed_f", "type": "float"}])" +
           extra + R"(, "layers": [{"name": "Base", "defaultState": "A", "states": [)" + states + "]}]}";
}

TEST_F(AnimTest, BrokenControllerNamesTheFileAndTheField) {
    struct Case {
        std::string json, expected;
    };
    // Each document breaks one rule, and `expected` is a piece of the message, often just the tail
    // of the field path. "Go" is a trigger, which is why it suits neither a "greater" condition
    // nor a curve; 1.5 lies past the end of a clip whose event times run from 0 to 1.
    const std::vector<Case> cases = {
        {"{\"layers\": [", "bad.json: not valid JSON"},
        {R"({"parameters": []})", "bad.json: layers: a controller needs at least one layer"},
        {Doc(R"({"name": "A", "transitions": [{"to": "B", "conditions": [{"parameter": "Nope"}]}]}, {"name": "B"})"),
         "layers[0].states[0].transitions[0].conditions[0].parameter: no parameter \"Nope\""},
        {Doc(R"({"name": "A", "transitions": [{"to": "Missing", "exitTime": 1}]})"),
         "layers[0].states[0].transitions[0].to: no state or state machine \"Missing\""},
        {Doc(R"({"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "Go", "mode": "greater"}]}]})"),
         "conditions[0].mode: mode \"greater\" does not suit"},
        {Doc(R"({"name": "A", "transitions": [{"to": "A"}]})"),
         "transitions[0]: a transition needs conditions or an exit time"},
        {Doc(R"({"name": "A", "clip": {"lenght": 1}})"), "layers[0].states[0].clip.lenght: unknown field"},
        {Doc(R"({"name": "A", "clip": {"length": 1, "events": [{"time": 1.5, "function": "F"}]}})"),
         "clip.events[0].time: event time is normalised"},
        {Doc(R"({"name": "A", "clip": {"length": 0}})"), "clip.length: must be above 0"},
        {Doc(R"({"name": "A", "clip": {"length": 1, "curves": {"Go": [[0, 1]]}}})"),
         "clip.curves.Go: a curve drives a float parameter"},
        {Doc(R"({"name": "A", "clip": "Nowhere"})"), "states[0].clip: no clip \"Nowhere\""},
        {Doc(R"({"name": "A"}, {"name": "A"})"), "states[1].name: state \"Base.A\" is defined twice"},
        {Doc(R"({"name": "A", "behaviours": [{"class": "NoSuchBehaviour"}]})"),
         "behaviours[0].class: no state behaviour class \"NoSuchBehaviour\""},
        {Doc(R"({"name": "A", "behaviours": [{"class": "Settable", "fields": {"flag": 3}}]})"),
         "behaviours[0].fields: field \"flag\" must be a boolean"},
        {Doc(R"({"name": "A", "behaviours": [{"class": "Settable", "fields": {"flagg": true}}]})"),
         "behaviours[0].fields.flagg: \"Settable\" has no such field"},
        {Doc(R"({"name": "A"})", R"(, "clips": [{"name": "X", "length": 1}, {"name": "X", "length": 2}])"),
         "clips[1].name: clip \"X\" is defined twice"},
        {R"({"parameters": [{"name": "P", "type": "float"}, {"name": "P", "type": "int"}],
            "layers": [{"name": "Base", "defaultState": "A", "states": [{"name": "A"}]}]})",
         "parameters[1].name: parameter \"P\" is defined twice"},
        {R"({"layers": [{"name": "Base", "defaultState": "B", "states": [{"name": "A"}]}]})",
         "layers[0].defaultState: no state or state machine \"B\""},
    };
    for (const Case& c : cases) {
        std::string error = LoadError(c.json);
        EXPECT_NE(error.find(c.expected), std::string::npos)
            << "expected: " << c.expected << "\n     got: " << error;
        // rfind from position 0 can match only at the start, so this demands that the message
        // begins with the file name, which many of the expected pieces leave out.
        EXPECT_EQ(error.rfind("bad.json: ", 0), 0u) << error;
    }
}

TEST_F(AnimTest, BehaviourFieldsReachEveryAnimatorsOwnInstance) {
    std::string json =
        Doc(R"({"name": "A", "behaviours": [{"class": "Settable", "fields": {"flag": true, "speed": 2}}]})");
    Animator* first = Make(json);
    Animator* second = GameObject::Create("Other")->AddComponent<Animator>();
    // Both animators share one controller object, so a behaviour kept on the controller would show
    // up as the same pointer in both. Checking one field on each shows that both instances were
    // filled in.
    second->SetController(first->controller());
    Settable* a = first->GetBehaviour<Settable>();
    Settable* b = second->GetBehaviour<Settable>();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->flag);
    EXPECT_FLOAT_EQ(b->speed, 2.f);
}

TEST_F(AnimTest, ControllersLoadFromContentOnceAndRefuseOddNames) {
    // Walks the directory rather than a list of names, so a controller added there is checked
    // without touching this test.
    for (const auto& entry : std::filesystem::directory_iterator(Paths::ContentDir() / "animators")) {
        if (entry.path().extension() != ".json") continue;
        std::string name = entry.path().stem().string();
        auto c = AnimatorController::Load(name);
        EXPECT_EQ(c, AnimatorController::Load(name)) << "cached";
        // Bodies' controllers only: the interface's pop-up controller has one layer.
        if (name != "PopUp") EXPECT_GE(c->layers().size(), 3u) << name << ": dead bodies copy three layers";
    }
    // A name is a bare file stem: a parent path, a subdirectory and an empty name must all throw.
    for (const char* bad : {"../Humanoid", "Sub/Humanoid", ""})
        EXPECT_THROW(AnimatorController::Load(bad), AnimatorControllerError) << bad;
    // A well-formed name with no file behind it fails differently: the message has to say which
    // file could not be read. FAIL returns from the test rather than throwing, so the catch below
    // cannot hide it.
    try {
        AnimatorController::Load("NoSuchController");
        FAIL();
    } catch (const AnimatorControllerError& e) {
        EXPECT_NE(std::string(e.what()).find("NoSuchController.json: cannot be read"), std::string::npos);
    }
}

// ---- the shipped humanoid controller, end to end ----------------------------------------------

class HumanoidTest : public AnimTest {
protected:
    // Here the controller is chosen by name instead of inline JSON, so the name is set before
    // Awake is called. One frame is then played, and tests start from a running animator.
    void SetUp() override {
        AnimTest::SetUp();
        go = GameObject::Create("Hero");
        recorder = go->AddComponent<Recorder>();
        animator = go->AddComponent<Animator>();
        animator->controllerName = "Humanoid";
        animator->Awake();
        Step(1, kDt);
    }
    // As the animation manager starts an action: the type, then the trigger.
    void Execute(int type) {
        // Both parameters are set between steps, so the next update sees them together: the
        // trigger starts an action and the integer selects which.
        animator->SetInteger("ActionType_i", type);
        animator->SetTrigger("Execute_t");
    }
    long long FrameOf(const std::string& function, size_t nth = 0) const {
        // `nth` counts from 0 and drops only on a matching name, because && skips the decrement
        // otherwise. With nth 1 the first match lowers it to 0 and the second returns its frame;
        // too few matches give -1.
        for (auto& f : recorder->fired)
            if (f.function == function && nth-- == 0) return f.frame;
        return -1;
    }
    static constexpr double kDt = 0.05;
    Animator* animator = nullptr;
};

TEST_F(HumanoidTest, FullBodyAttackFiresItsHitsAtTheAuthoredTimesAndReturnsToIdle) {
    struct Row {
        int type;
        const char* state;
        std::vector<double> hits;  // seconds after the attack starts
        double length;
    };
    for (const Row& r : {Row{100, "Slash", {0.405}, 0.9}, Row{101, "DoubleSlash", {0.33, 0.77}, 1.1},
                         Row{102, "HeavySmash", {0.56, 1.12}, 1.4}}) {
        recorder->fired.clear();
        // The number of the next update, which is the attack's first.
        long long start = Time::frameCount() + 1;
        Execute(r.type);
        Step(1, kDt);  // the blend in lasts this one frame
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(2).IsName(r.state)) << r.state;
        EXPECT_FALSE(animator->GetBool("Execute_t"));
        // For Slash this is about 18 frames for the 0.9 s, plus 6 spare ones in which the blend
        // back to idle can finish; the transition check at the end depends on them.
        Step(static_cast<int>(r.length / kDt) + 6, kDt);
        ASSERT_EQ(static_cast<size_t>(recorder->Count("OnWeaponFire")), r.hits.size()) << r.state;
        // Frame start + n - 1 ends n steps into the attack, so a hit belongs to the first n whose
        // end reaches it. Slash: 0.405 / 0.05 = 8.1, rounded up to 9, gives start + 8. The 1e-6
        // keeps rounding noise just above a whole quotient from pushing the expected frame one
        // later.
        for (size_t i = 0; i < r.hits.size(); ++i)
            EXPECT_EQ(FrameOf("OnWeaponFire", i),
                      start + static_cast<long long>(std::ceil(r.hits[i] / kDt - 1e-6)) - 1)
                << r.state << " hit " << i;
        EXPECT_EQ(recorder->Count("OnRootMotionAnimationEnd"), 1) << r.state;
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(2).IsName("ActionsFullBody.FullBodyIdle"))
            << r.state;
        EXPECT_FALSE(animator->IsInTransition(2));
    }
}

TEST_F(HumanoidTest, RollCarriesItsEventsAndRootMotion) {
    struct Sum : Component {
        // deltaPosition covers one update, so it is added up on every call to get the whole
        // distance.
        void OnAnimatorMove() override { z += GetComponent<Animator>()->deltaPosition().z; }
        double z = 0;
    };
    auto* sum = go->AddComponent<Sum>();
    Execute(1);
    // Thirty frames are 1.5 s, enough for the roll to end and the layer to be idle again, so the
    // sum holds the complete motion. In numbers, 0.05 / 0.8 is 1/16 and 1/16 of 3 / 0.7 is 0.268;
    // half of that, 0.134, comes off 3.2 and leaves about 3.066.
    Step(30, kDt);
    EXPECT_EQ(recorder->Count("RollEvent"), 1);
    EXPECT_EQ(recorder->Count("RollMidEvent"), 1);
    // The roll's 3.2 m, less half of its first frame's 0.268 m, which the 0.05 s blend in halves.
    EXPECT_NEAR(sum->z, 3.2 - 0.5 * (0.05 / 0.8) * (3 / 0.7), 1e-4);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(2).IsName("FullBodyIdle"));
}

TEST_F(HumanoidTest, StunHoldsUntilResetAndMaskedActionsLeaveTheLegsWalking) {
    // Two seconds pass without a reset and the stun must still be current; it is the trigger
    // below, not time, that ends it.
    Execute(10000);
    Step(40, kDt);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(2).IsTag("Stun"));
    animator->SetTrigger("Reset_Root_t");
    Step(5, kDt);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(2).IsName("FullBodyIdle"));

    // Set without damping, so the base layer is at walking speed as the masked action begins.
    // Clearing the record afterwards keeps the counts to this action.
    animator->SetFloat("MovementSpeed_f", 1);
    recorder->fired.clear();
    Execute(201);
    Step(25, kDt);
    EXPECT_EQ(recorder->Count("OnWeaponFire"), 1);
    EXPECT_EQ(recorder->Count("BowAnimationEvent"), 2);
    EXPECT_EQ(recorder->Count("OnMaskedAnimationEnd"), 1);
    EXPECT_GE(recorder->Count("StepEvent"), 2);  // the base layer kept running
    // Layer 1 holds the masked actions and layer 0 the locomotion: the action has run its course
    // on its own layer while the legs' state stayed current.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("MaskedIdle"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Locomotion"));
}

// A reset asked for while its layer is idle (a weapon that stops firing, an ability that ends) is
// spent there at once: left standing, it would send the next action back to idle as soon as it
// began, before its fire event.
TEST_F(HumanoidTest, AResetAskedAtIdleIsSpentThereAndTheNextActionReachesItsEvents) {
    // `reset` and `idle` belong to `layer`; `type` starts an action on that same layer, which must
    // show `state` and send `event`.
    struct Row {
        const char* controller;
        int layer;
        const char* reset;
        const char* idle;
        int type;
        const char* state;
        const char* event;
    };
    const Row rows[] = {
        {"Humanoid", 1, "Reset_Masked_t", "ActionsMasked.MaskedIdle", 202, "CastMasked", "OnAbilityFire"},
        {"Humanoid", 1, "Reset_Masked_t", "ActionsMasked.MaskedIdle", 203, "CastFake", "OnAbilityFireFake"},
        {"Humanoid", 1, "Reset_Masked_t", "ActionsMasked.MaskedIdle", 8000, "DrinkPotion", "OnAbilityFire"},
        {"Humanoid", 2, "Reset_Root_t", "ActionsFullBody.FullBodyIdle", 300, "CastFullBody", "OnAbilityFire"},
        {"Monster", 2, "Reset_Root_t", "ActionsFullBody.FullBodyIdle", 400, "Roar", "RoarEvent"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.controller) + " " + r.state);
        // The previous row stops with its action still playing, so the controller is set again
        // even when the name repeats, and two frames pass before the reset is asked for at idle.
        animator->SetController(r.controller);
        Step(2, kDt);
        recorder->fired.clear();
        animator->SetTrigger(r.reset);
        Step(1, kDt);
        // All three checks are needed: a reset that started a blend from idle to idle would also
        // clear the trigger, yet leave the layer in transition.
        EXPECT_FALSE(animator->GetBool(r.reset)) << "spent at idle";
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(r.layer).IsName(r.idle));
        EXPECT_FALSE(animator->IsInTransition(r.layer)) << "idle again at once: the layer is free";

        Execute(r.type);
        bool reached = false;
        // Steps singly and stops in the frame that brings the event, so the state check after the
        // loop looks at that very moment. The limit of 60 frames, 3 s, turns a lost event into a
        // failure instead of an endless loop.
        for (int i = 0; i < 60 && recorder->Count(r.event) == 0; ++i) {
            Step(1, kDt);
            // Remembers a sighting in any frame, so `reached` stays true once the action has been
            // current.
            reached = reached || animator->GetCurrentAnimatorStateInfo(r.layer).IsName(r.state);
        }
        EXPECT_TRUE(reached);
        // Exactly one: 0 means the limit ran out, and 2 would mean the event was sent twice within
        // one frame.
        EXPECT_EQ(recorder->Count(r.event), 1);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(r.layer).IsName(r.state)) << "still playing";
    }
}

}  // namespace

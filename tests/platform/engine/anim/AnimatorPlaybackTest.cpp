// Playback: clip events, blend weights, root motion, curves, blend trees, state info, damping.
#include <cmath>

#include "tests/platform/engine/anim/AnimTest.h"

#include "platform/engine/Transform.h"
#include "platform/engine/math/Mathf.h"

using namespace engine;
using namespace animtest;

namespace {

const char* kEventClip = R"({
  "layers": [{"name": "Base", "defaultState": "Run", "states": [
    {"name": "Run", "clip": {"length": 2, "loop": LOOP, "events": [
      {"time": 0, "function": "E0"}, {"time": 0.25, "function": "E25"}, {"time": 0.5, "function": "E50"},
      {"time": 1, "function": "E100"}]}}]}]})";

std::string WithLoop(bool loop) {
    std::string s = kEventClip;
    s.replace(s.find("LOOP"), 4, loop ? "true" : "false");
    return s;
}

struct EventCase {
    double dt;
    int frames;
};

class EventTimingTest : public AnimTest, public ::testing::WithParamInterface<EventCase> {};

// Every event fires once per pass, in the first update whose end reaches its time: none is
// skipped when a frame steps over it, none fires twice where a loop wraps.
TEST_P(EventTimingTest, EachEventFiresOncePerPassInTheFrameThatReachesIt) {
    const auto [dt, frames] = GetParam();
    for (bool loop : {true, false}) {
        Make(WithLoop(loop));
        Step(frames, dt);
        const double length = 2, end = frames * dt;
        struct Expect {
            std::string function;
            long long frame;
        };
        std::vector<Expect> expected;
        // The clip's time after frame i is i * dt; an event at x fires in the first frame reaching x.
        for (int k = 0; k <= (loop ? static_cast<int>(end / length) + 1 : 0); ++k)
            for (auto [name, e] : {std::pair{"E0", 0.0}, {"E25", 0.25}, {"E50", 0.5}, {"E100", 1.0}}) {
                double x = (k + e) * length;
                if (x > end + 1e-6) continue;
                expected.push_back(
                    {name, std::max<long long>(1, static_cast<long long>(std::ceil(x / dt - 1e-6)))});
            }
        std::stable_sort(expected.begin(), expected.end(),
                         [](auto& a, auto& b) { return a.frame < b.frame; });
        ASSERT_EQ(recorder->fired.size(), expected.size()) << "dt " << dt << " loop " << loop;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(recorder->fired[i].function, expected[i].function) << "dt " << dt << " #" << i;
            EXPECT_EQ(recorder->fired[i].frame, expected[i].frame) << "dt " << dt << " #" << i;
        }
        Runtime::Reset();
    }
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, EventTimingTest,
                         ::testing::Values(EventCase{0.25, 20}, EventCase{0.05, 100}, EventCase{0.02, 250},
                                           EventCase{0.3, 17}, EventCase{1.0, 5}, EventCase{2.0, 3},
                                           EventCase{5.0, 1}));

TEST_F(AnimTest, EventCarriesItsParametersTimeAndState) {
    Make(R"({"layers": [{"name": "Base", "defaultState": "Attack", "states": [
      {"name": "Attack", "tag": "Action", "clip": {"name": "Slash", "length": 1.5, "events": [
        {"time": 0.5, "function": "OnWeaponFire", "float": 0.5, "int": 3, "string": "{\"d\":1.5}", "object": "HeavyHit"}]}}]}]})");
    struct Catch : Component {
        void OnAnimationEvent(const AnimationEvent& e) override { last = e; }
        AnimationEvent last;
    };
    auto* c = go->AddComponent<Catch>();
    Step(3, 0.25);
    const AnimationEvent& e = c->last;
    EXPECT_EQ(e.functionName, "OnWeaponFire");
    EXPECT_FLOAT_EQ(e.floatParameter, 0.5f);
    EXPECT_EQ(e.intParameter, 3);
    EXPECT_EQ(e.stringParameter, "{\"d\":1.5}");
    EXPECT_EQ(e.objectReferenceParameter, "HeavyHit");
    EXPECT_FLOAT_EQ(e.time, 0.75f);
    EXPECT_FLOAT_EQ(e.animatorClipInfo.weight, 1.f);
    EXPECT_EQ(e.animatorClipInfo.clip->name, "Slash");
    EXPECT_TRUE(e.animatorStateInfo.IsName("Attack"));
    EXPECT_TRUE(e.animatorStateInfo.IsName("Base.Attack"));
    EXPECT_TRUE(e.animatorStateInfo.IsTag("Action"));
}

// Events of both states fire while they blend, each with the weight its clip has at that moment.
TEST_F(AnimTest, EventsDuringABlendCarryTheClipWeightAtTheirTime) {
    Make(R"({"parameters": [{"name": "Go", "type": "trigger"}],
      "layers": [{"name": "Base", "defaultState": "A", "states": [
        {"name": "A", "clip": {"length": 1, "loop": true, "events": [{"time": 0.5, "function": "StepA"}]},
         "transitions": [{"to": "B", "conditions": [{"parameter": "Go"}], "duration": 0.5}]},
        {"name": "B", "clip": {"length": 1, "loop": true, "events": [{"time": 0.25, "function": "StepB"}]}}]}]})");
    Animator* a = go->GetComponent<Animator>();
    Step(2, 0.125);  // A at 0.25
    a->SetTrigger("Go");
    Step(2, 0.125);  // blend starts with frame 3; A reaches 0.5 and B 0.25 at blend 0.5
    ASSERT_EQ(recorder->fired.size(), 2u);
    EXPECT_EQ(recorder->fired[0].function, "StepA");
    EXPECT_FLOAT_EQ(recorder->fired[0].weight, 0.5f);
    EXPECT_EQ(recorder->fired[1].function, "StepB");
    EXPECT_FLOAT_EQ(recorder->fired[1].weight, 0.5f);
}

// ---- root motion ---------------------------------------------------------------------------

const char* kRootMotion = R"({"layers": [{"name": "Base", "defaultState": "Walk", "states": [
  {"name": "Walk", "clip": {"length": 1, "loop": true, "rootMotion": {"z": [[0, 0], [0.5, 0.5], [1, 2]], "yaw": [[0, 0], [1, 90]]}}}]}]})";

struct MotionSum : Component {
    void OnAnimatorMove() override {
        auto* a = GetComponent<Animator>();
        z += a->deltaPosition().z;
        float angle;
        Vector3 axis;
        a->deltaRotation().ToAngleAxis(angle, axis);
        yaw += axis.y < 0 ? -angle : angle;
        ++calls;
    }
    double z = 0, yaw = 0;
    int calls = 0;
};

// The per-frame deltas add up to the clip's displacement over the time played, across loop
// wraps and uneven segments, at any frame time.
TEST_F(AnimTest, RootMotionSumsToTheClipDisplacementAtAnyFrameTime) {
    for (double dt : {0.25, 0.02, 0.3, 0.7, 1.3}) {
        Make(kRootMotion);
        auto* sum = go->AddComponent<MotionSum>();
        int frames = static_cast<int>(std::round(3.9 / dt));
        Step(frames, dt);
        double t = frames * dt, whole = std::floor(t), f = t - whole;
        double expectedZ = 2 * whole + (f <= 0.5 ? f : 0.5 + (f - 0.5) * 3);
        EXPECT_NEAR(sum->z, expectedZ, 1e-4) << "dt " << dt;
        EXPECT_NEAR(sum->yaw, 90 * t, 1e-2) << "dt " << dt;
        EXPECT_EQ(sum->calls, frames);
        // A component that takes the motion over leaves the transform where it was.
        EXPECT_EQ(go->transform()->position(), Vector3::zero);
        Runtime::Reset();
    }
}

TEST_F(AnimTest, RootMotionMovesTheTransformOnlyWhenAppliedAndUnclaimed) {
    for (bool apply : {true, false}) {
        Animator* a = Make(R"({"layers": [{"name": "Base", "defaultState": "Walk", "states": [
          {"name": "Walk", "clip": {"length": 1, "loop": true, "rootMotion": {"z": [[0, 0], [1, 2]]}}}]}]})");
        a->applyRootMotion = apply;
        go->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // forward is world +x
        Step(10, 0.25);
        EXPECT_EQ(go->transform()->position(), apply ? Vector3(5, 0, 0) : Vector3::zero) << apply;
        Runtime::Reset();
    }
}

// An unmasked action layer replaces the base motion where its state has motion; its empty idle
// and masked layers let the base through.
TEST_F(AnimTest, ActionLayersOverrideRootMotionOnlyWithMotion) {
    Animator* a = Make(R"({"layers": [
      {"name": "Base", "defaultState": "Walk", "states": [
        {"name": "Walk", "clip": {"length": 1, "loop": true, "rootMotion": {"z": [[0, 0], [1, 1]]}}}]},
      {"name": "ActionsMasked", "masked": true, "defaultState": "Wave", "states": [
        {"name": "Wave", "clip": {"length": 1, "loop": true, "rootMotion": {"x": [[0, 0], [1, 7]]}}}]},
      {"name": "ActionsFullBody", "defaultState": "FullBodyIdle", "states": [
        {"name": "FullBodyIdle"},
        {"name": "Dash", "clip": {"length": 1, "loop": true, "rootMotion": {"z": [[0, 0], [1, 10]]}}}]}]})");
    Step(1, 0.25);
    EXPECT_EQ(a->deltaPosition(), Vector3(0, 0, 0.25f));
    a->Play("Dash", 2);
    Step(1, 0.25);
    EXPECT_EQ(a->deltaPosition(), Vector3(0, 0, 2.5f));
    a->SetLayerWeight(2, 0.5f);
    Step(1, 0.25);
    EXPECT_EQ(a->deltaPosition(), Vector3(0, 0, 0.125f + 1.25f));
}

// ---- curves, blend trees, state info -------------------------------------------------------

TEST_F(AnimTest, ClipCurveDrivesItsFloatParameter) {
    Animator* a = Make(R"({"parameters": [{"name": "ActionsSpeedCurve_f", "type": "float", "default": 1}],
      "layers": [{"name": "Base", "defaultState": "Swing", "states": [
        {"name": "Swing", "clip": {"length": 2, "curves": {"ActionsSpeedCurve_f": [[0, 0], [0.5, 2], [1, 1]]}}}]}]})");
    EXPECT_FLOAT_EQ(a->GetFloat("ActionsSpeedCurve_f"), 1.f);
    Step(1, 0.5);  // normalised 0.25
    EXPECT_FLOAT_EQ(a->GetFloat("ActionsSpeedCurve_f"), 1.f);
    Step(1, 0.5);
    EXPECT_FLOAT_EQ(a->GetFloat("ActionsSpeedCurve_f"), 2.f);
    EXPECT_TRUE(a->IsParameterControlledByCurve(Hash("ActionsSpeedCurve_f")));
    a->SetFloat("ActionsSpeedCurve_f", 9);
    EXPECT_FLOAT_EQ(a->GetFloat("ActionsSpeedCurve_f"), 2.f);
    Step(2, 0.5);  // past the end: the last key holds
    EXPECT_FLOAT_EQ(a->GetFloat("ActionsSpeedCurve_f"), 1.f);
}

TEST_F(AnimTest, BlendTreeWeighsItsClipsAndTheirEvents) {
    Animator* a = Make(R"({"parameters": [{"name": "MovementSpeed_f", "type": "float"}],
      "clips": [
        {"name": "Walk", "length": 1, "loop": true, "events": [{"time": 0.5, "function": "StepEvent", "int": 0}]},
        {"name": "Run", "length": 0.5, "loop": true, "events": [{"time": 0.5, "function": "StepEvent", "int": 1}]}],
      "layers": [{"name": "Base", "defaultState": "Locomotion", "states": [
        {"name": "Locomotion", "blendTree": {"parameter": "MovementSpeed_f", "children": [
          {"clip": "Walk", "threshold": 0}, {"clip": "Run", "threshold": 1}]}}]}]})");
    a->SetFloat("MovementSpeed_f", 0.25f);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 0.875f);
    Step(1, 0.4375);  // half a pass of the synchronised blend
    ASSERT_EQ(recorder->fired.size(), 2u);
    EXPECT_FLOAT_EQ(recorder->fired[0].weight, 0.75f);
    EXPECT_EQ(recorder->fired[0].intParameter, 0);
    EXPECT_FLOAT_EQ(recorder->fired[1].weight, 0.25f);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).loop);
}

// The reported length is the time one pass takes at the current speed, so length × multiplier is
// the state's natural duration; a multiplier of 0 freezes the state and reports the plain length.
TEST_F(AnimTest, StateLengthAndTimeFollowSpeedAndMultiplier) {
    Animator* a = Make(R"({"parameters": [{"name": "ActionsSpeed_f", "type": "float", "default": 1}],
      "layers": [{"name": "Base", "defaultState": "Attack", "states": [
        {"name": "Attack", "speed": 2, "speedParameter": "ActionsSpeed_f", "clip": {"length": 1.2}}]}]})");
    struct Row {
        float multiplier, length, timeAfterQuarterSecond;
    };
    for (Row r :
         {Row{1, 0.6f, 0.25f / 0.6f}, Row{0.5f, 1.2f, 0.25f / 1.2f}, Row{0, 1.2f, 0}, Row{-1, 0.6f, 0}}) {
        a->Play("Attack", 0, 0);
        a->SetFloat("ActionsSpeed_f", r.multiplier);
        Step(1, 0);
        Step(1, 0.25);
        AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
        EXPECT_FLOAT_EQ(info.length, r.length) << r.multiplier;
        EXPECT_FLOAT_EQ(info.speedMultiplier, r.multiplier);
        EXPECT_FLOAT_EQ(info.speed, 2);
        EXPECT_NEAR(info.normalizedTime, r.timeAfterQuarterSecond, 1e-6) << r.multiplier;
    }
}

// ---- damping -------------------------------------------------------------------------------

// A damped parameter behaves as a critically damped spring: about 59% of the way after one damp
// time whatever the frame rate, never past the target, and settled after a few damp times.
TEST_F(AnimTest, DampedFloatConvergesWithoutOvershootAtAnyFrameRate) {
    Animator* a = Make(R"({"parameters": [{"name": "MovementSpeed_f", "type": "float"}],
      "layers": [{"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle"}]}]})");
    const float damp = 0.1f;
    for (float dt : {0.02f, 0.05f, 1.f / 60}) {
        a->SetFloat("MovementSpeed_f", 0);
        float previous = 0, atDampTime = 0;
        for (int i = 1; i * dt <= 1.0f + 1e-4f; ++i) {
            a->SetFloat("MovementSpeed_f", 1, damp, dt);
            float v = a->GetFloat("MovementSpeed_f");
            EXPECT_GE(v, previous) << dt;
            EXPECT_LE(v, 1.f) << dt;
            previous = v;
            if (std::fabs(i * dt - damp) < dt / 2) atDampTime = v;
        }
        EXPECT_NEAR(atDampTime, 1 - 3 * std::exp(-2.f), 0.04f) << dt;
        EXPECT_NEAR(previous, 1.f, 1e-3f) << dt;
    }
    // No damp time sets at once; no frame time changes nothing.
    a->SetFloat("MovementSpeed_f", 0.3f, 0, 0.02f);
    EXPECT_FLOAT_EQ(a->GetFloat("MovementSpeed_f"), 0.3f);
    a->SetFloat("MovementSpeed_f", 1, damp, 0);
    EXPECT_FLOAT_EQ(a->GetFloat("MovementSpeed_f"), 0.3f);
}

TEST_F(AnimTest, SpeedZeroFreezesAndDisablingStartsOver) {
    Animator* a = Make(R"({"parameters": [{"name": "Crawl_b", "type": "bool"}],
      "layers": [{"name": "Base", "defaultState": "Idle", "states": [
        {"name": "Idle", "clip": {"length": 1, "loop": true}, "transitions": [{"to": "Crawl", "conditions": [{"parameter": "Crawl_b"}]}]},
        {"name": "Crawl", "clip": {"length": 1, "loop": true}}]}]})");
    Step(1, 0.25);
    a->SetSpeed(0);
    Step(4, 0.25);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    a->SetSpeed(1);
    a->SetBool("Crawl_b", true);
    a->SetEnabled(false);
    Step(2, 0.25);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));  // a disabled animator does not move on
    a->SetEnabled(true);
    EXPECT_FALSE(a->GetBool("Crawl_b"));  // and forgets its parameters
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.f);
    a->keepAnimatorStateOnDisable = true;
    a->SetBool("Crawl_b", true);
    Step(1, 0.25);
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Crawl"));
    EXPECT_TRUE(a->GetBool("Crawl_b"));
}

}  // namespace

#pragma once
// Fixture for animator tests: a clean world, captured log lines, and one object with an
// animator whose controller comes from inline JSON, plus a component recording what arrives.
#include <gtest/gtest.h>

#include "tests/support/EngineTest.h"

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/system/Debug.h"

namespace animtest {

struct Fired {
    std::string function;
    float time;       // event time, seconds into the clip
    float weight;     // clip weight
    long long frame;  // of the update that fired it
    int intParameter;
};

// Records events and root motion the way game components receive them.
class Recorder : public engine::Component {
public:
    void OnAnimationEvent(const engine::AnimationEvent& e) override {
        fired.push_back(
            {e.functionName, e.time, e.animatorClipInfo.weight, engine::Time::frameCount(), e.intParameter});
    }
    std::vector<Fired> fired;
    int Count(const std::string& function) const {
        int n = 0;
        for (auto& f : fired) n += f.function == function;
        return n;
    }
};

class AnimTest : public enginetest::EngineTest {
protected:
    void SetUp() override { EngineTest::SetUp(); }
    void TearDown() override { EngineTest::TearDown(); }

    // An object with an animator playing `json` and a recorder.
    engine::Animator* Make(const std::string& json, const std::string& name = "Actor") {
        go = engine::GameObject::Create(name);
        recorder = go->AddComponent<Recorder>();
        engine::Animator* a = go->AddComponent<engine::Animator>();
        a->SetController(engine::AnimatorController::Parse(json, "test.json"));
        return a;
    }
    static void Step(int frames, double dt) { engine::Runtime::StepFrames(frames, dt); }

    engine::GameObject* go = nullptr;
    Recorder* recorder = nullptr;
};

inline int Hash(const char* s) {
    return engine::Animator::StringToHash(s);
}

}  // namespace animtest

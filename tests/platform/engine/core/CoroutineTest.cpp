/*
 * Checks when a behaviour's coroutines resume and what ends them. The host's routines log a label
 * with the frame number, and the tests step the runtime by fixed amounts and compare the whole
 * log, so a step in the wrong order or one frame late fails. A routine runs up to its first wait
 * inside StartCoroutine, before any frame is stepped. Frame numbers run on through a test, so
 * clearing the log does not bring them back to 0.
 */
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

struct Host : Behaviour {
    std::vector<std::string> log;
    void Mark(const std::string& s) { log.push_back(s + "@" + std::to_string(Time::frameCount())); }

    Coroutine Seconds() {
        Mark("begin");
        co_await WaitForSeconds{0.5f};
        Mark("scaled");
        co_await WaitForSecondsRealtime{0.25f};
        Mark("real");
    }
    Coroutine Inner() {
        Mark("inner");
        co_await NextFrame{};
        Mark("inner-after");
    }
    Coroutine Outer() {
        // Inner runs up to its own wait within this call. When it ends in frame 1, this routine
        // goes on in that same frame.
        co_await Inner();
        Mark("outer");
        co_await WaitForEndOfFrame{};
        Mark("eof");
    }
    int started = 0;
    Coroutine Spawner(int count) {
        co_await NextFrame{};
        // Started while the frame walks its list of routines, growing that list many times over.
        for (int i = 0; i < count; ++i) StartCoroutine(Child());
        Mark("spawned");
    }
    // The wait comes before the count, so a child started in frame 1 is counted in frame 2.
    Coroutine Child() {
        co_await NextFrame{};
        ++started;
    }
    // Has no end of its own, so it runs until it is stopped or its host is disabled.
    Coroutine Forever() {
        for (;;) {
            Mark("tick");
            co_await NextFrame{};
        }
    }
};

class CoroutineTest : public enginetest::EngineTest {
protected:
    Host* host = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        host = GameObject::Create("h")->AddComponent<Host>();
    }
};

using V = std::vector<std::string>;

TEST_F(CoroutineTest, ScaledWaitFreezesAtTimeScaleZeroRealtimeDoesNot) {
    host->StartCoroutine(host->Seconds());  // first step runs at once, frame 0
    Runtime::StepFrames(3, 0.25);           // scaled 0.5 s done at frame 2, then 0.25 s real
    EXPECT_EQ(host->log, (V{"begin@0", "scaled@2", "real@3"}));

    host->log.clear();
    Time::PushPause();
    host->StartCoroutine(host->Seconds());
    // These are frames 4 to 13. After the pop, 0.5 s of scaled time takes frames 14 and 15, and
    // the real wait, which begins only then, ends in 16.
    Runtime::StepFrames(10, 0.25);
    EXPECT_EQ(host->log, (V{"begin@3"})) << "scaled time is frozen";
    Time::PopPause();
    Runtime::StepFrames(3, 0.25);
    EXPECT_EQ(host->log, (V{"begin@3", "scaled@15", "real@16"}));

    host->log.clear();
    Time::PushPause();
    // The host is a parameter, not a capture: parameters are copied into the coroutine's frame,
    // while captures stay in the lambda object and dangle if it goes first.
    auto realOnly = [](Host* h) -> Coroutine {
        co_await WaitForSecondsRealtime{0.5f};
        h->Mark("real-while-paused");
    };
    host->StartCoroutine(realOnly(host));
    Runtime::StepFrames(2, 0.25);
    EXPECT_EQ(host->log, (V{"real-while-paused@18"}));
}

TEST_F(CoroutineTest, NestedRoutineRunsFirstStepInlineAndParentResumesWhenItEnds) {
    host->StartCoroutine(host->Outer());
    EXPECT_EQ(host->log, (V{"inner@0"}));
    Runtime::Step(0.1);
    EXPECT_EQ(host->log, (V{"inner@0", "inner-after@1", "outer@1", "eof@1"}));
}

TEST_F(CoroutineTest, RoutinesStartedByAResumedRoutineAllRunTheNextFrame) {
    // Three spawners of 200 children make the 600 expected below. None may be resumed in the frame
    // that started it, however much the list grows during the walk.
    for (int i = 0; i < 3; ++i) host->StartCoroutine(host->Spawner(200));
    Runtime::Step(0.1);
    EXPECT_EQ(host->log, (V{"spawned@1", "spawned@1", "spawned@1"}));
    EXPECT_EQ(host->started, 0);
    Runtime::Step(0.1);
    EXPECT_EQ(host->started, 600);
}

TEST_F(CoroutineTest, StoppedOnDisableAndNotRestarted) {
    auto h = host->StartCoroutine(host->Forever());
    Runtime::Step(0.1);
    EXPECT_TRUE(h.running());
    host->SetEnabled(false);
    EXPECT_FALSE(h.running());
    host->SetEnabled(true);
    // Enabling again does not revive the routine, so three more frames add no tick.
    Runtime::StepFrames(3, 0.1);
    EXPECT_EQ(host->log, (V{"tick@0", "tick@1"}));

    auto h2 = host->StartCoroutine(host->Forever());
    host->StopCoroutine(h2);
    host->gameObject()->SetActive(false);
    EXPECT_EQ(host->runningCoroutines(), 0u);
}

TEST_F(CoroutineTest, WaitUntilChecksOncePerFrameAfterUpdate) {
    int counter = 0;
    struct Counter : Behaviour {
        int* c;
        void Update() override { ++*c; }
    };
    host->gameObject()->AddComponent<Counter>()->c = &counter;
    auto routine = [](Host* h, int* c) -> Coroutine {
        co_await WaitUntil([c] { return *c >= 3; });
        h->Mark("ready");
    };
    host->StartCoroutine(routine(host, &counter));
    Runtime::StepFrames(5, 0.1);
    // Update raises the counter to 3 in frame 3 and the condition is tested after it; a test
    // before Update would give frame 4.
    EXPECT_EQ(host->log, (V{"ready@3"}));
}

TEST_F(CoroutineTest, DestroyingOwnerDestroysSuspendedFrames) {
    // Lives inside the coroutine's frame, so its count falls only when that frame is finished or
    // destroyed.
    struct Guard {
        int* alive;
        explicit Guard(int* a) : alive(a) { ++*alive; }
        ~Guard() { --*alive; }
    };
    int alive = 0;
    auto routine = [](int* a) -> Coroutine {
        Guard g(a);
        co_await WaitForSeconds{100};
    };
    host->StartCoroutine(routine(&alive));
    EXPECT_EQ(alive, 1);
    Destroy(host->gameObject());
    // One step of 0.1 s is far short of the 100 s wait, so the guard can only have gone with the
    // destroyed frame.
    Runtime::Step(0.1);
    EXPECT_EQ(alive, 0);
}

}  // namespace

// One animator update for a match's worth of actors: 50 humanoids on the three-layer controller,
// running (step events), with full-body attacks and masked shots (fire events, transitions,
// curves, root motion) started in turn.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/system/Paths.h"

namespace {

using namespace engine;

struct Listener : Component {
    void OnAnimationEvent(const AnimationEvent& e) override { count += e.animatorClipInfo.weight >= 0.5f; }
    void OnAnimatorMove() override { moved += GetComponent<Animator>()->deltaPosition().z; }
    long long count = 0;
    double moved = 0;
};

void AnimatorUpdate50Actors(benchmark::State& state) {
    Paths::SetContentDir(VDR_SOURCE_DIR "/content");
    Runtime::Reset();
    const int kActors = 50;
    std::vector<Animator*> actors;
    std::vector<Listener*> listeners;
    for (int i = 0; i < kActors; ++i) {
        GameObject* go = GameObject::Create("Actor" + std::to_string(i));
        listeners.push_back(go->AddComponent<Listener>());
        Animator* a = go->AddComponent<Animator>();
        a->SetController("Humanoid");
        a->SetFloat("MovementSpeed_f", 0.5f + 0.01f * i);
        actors.push_back(a);
    }
    const int execute = Animator::StringToHash("Execute_t"), type = Animator::StringToHash("ActionType_i");
    const int kinds[] = {100, 101, 102, 201, 202, 1};
    long long frame = 0;
    for (auto _ : state) {
        // Every actor starts an action about once a second, staggered across frames.
        Animator* a = actors[static_cast<size_t>(frame % kActors)];
        if (frame % 2 == 0) {
            a->SetInteger(type, kinds[(frame / kActors) % 6]);
            a->SetTrigger(execute);
        }
        Runtime::Step(1.0 / 60);
        ++frame;
    }
    long long events = 0;
    for (auto* l : listeners) events += l->count;
    state.counters["events/frame"] =
        benchmark::Counter(static_cast<double>(events) / static_cast<double>(frame));
    Runtime::Reset();
}
BENCHMARK(AnimatorUpdate50Actors)->Unit(benchmark::kMicrosecond);

}  // namespace

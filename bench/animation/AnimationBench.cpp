// The animation side of one frame of 30 characters, beyond the animator's own update: move input,
// the physics-step hand-over to the movement, the animator move callback (root motion, body turn,
// locomotion parameters), a state behaviour's update and the IK pass and late step. Counts heap
// allocations in the timed loop; there must be none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchWorld.h"
#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/actor/animation/IKTargeting.h"
#include "game/actor/animation/RootAnimationEventHandler.h"
#include "game/core/GameConstants.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/anim/Animator.h"

namespace {

using namespace VDR;
using engine::Vector3;

constexpr int kActors = 30;
constexpr double kFrame = 0.02;

struct Arena {
    // The pointers are borrowed from the instantiated character, while the handler is held by
    // value, so each actor keeps its own handler state between frames.
    struct Actor {
        ActorAnimationManager* animation;
        IKTargeting* ik;
        engine::Animator* animator;
        RootAnimationEventHandler handler;
    };
    std::vector<Actor> actors;

    Arena() {
        benchsupport::FreshWorld("animation");
        benchsupport::Floor();
        actors.reserve(kActors);
        for (int i = 0; i < kActors; ++i) {
            const float angle = static_cast<float>(i) / kActors * 6.2831853f;
            // Every third character is an enemy: i = 2, 5, 8 and so on, giving 10 enemies and 20
            // bots.
            auto t = engine::Resources::LoadOrThrow(i % 3 == 2 ? "ActorNpcEnemy" : "ActorBot");
            auto* go = engine::Instantiate(*t, Vector3(std::cos(angle), 0, std::sin(angle)) * 12,
                                           engine::Quaternion::identity);
            auto* data = go->GetComponent<ActorData>();
            data->SetPlayerId(100 + i);
            data->teamId = i % 2;
            ComponentFinder* f = data->components.Get();
            actors.push_back({f->animationManager.Get(), f->ikTargeting.Get(), f->animator.Get(), {}});
            actors.back().handler.applyCurveMultiplier = true;
        }
        engine::Runtime::StepFrames(5, kFrame);
        for (auto& a : actors) a.ik->SetTargetMode(IkTargetMode::Aim);
    }
};

void BM_AnimationSideOfAFrame(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the
    // iteration count: the characters are built once and carry their state from call to call. The
    // stored pointers need the same world throughout, so the function must not reset the runtime.
    static Arena arena;
    // A hand-made state for the handler, passed unchanged to every actor in every frame.
    engine::AnimatorStateInfo info;
    info.length = 1;
    info.speedMultiplier = 1;
    float yaw = 0;
    long long allocations = 0;
    for (auto _ : state) {
        yaw += 1;
        // Sampled anew in each iteration, so only the actor loop is counted and not the benchmark
        // library's own work.
        const long long before = benchsupport::Allocations();
        for (auto& a : arena.actors) {
            // Degrees to radians: yaw 0 moves along +z, and yaw 90 gives about 1.571 and moves
            // along +x, so the input direction agrees with the yaw passed beside it.
            const float turn = yaw * 0.0174533f;
            a.animation->SetMoveInput(false, Vector3(std::sin(turn), 0, std::cos(turn)), yaw, 5);
            a.animation->PhysicsStep();
            a.animation->OnAnimatorMove();
            a.handler.OnStateUpdate(*a.animator, info, 2);
            a.ik->OnAnimatorIK(0);
            a.ik->LateUpdate();
        }
        allocations += benchsupport::Allocations() - before;
        // Keeps the angle small over long runs. The reset comes after yaw 3601 was used, ten turns
        // and one degree, so the next frame's yaw of 1 repeats that heading and the direction does
        // not jump.
        if (yaw > 3600) yaw = 0;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    // Tests the total and not the average: a single allocation in 1000 iterations shows as only
    // 0.001 per frame but still marks the run as failed.
    if (allocations > 0) state.SkipWithError("the animation side allocated on the heap");
}
BENCHMARK(BM_AnimationSideOfAFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

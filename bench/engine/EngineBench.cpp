// Engine core costs: building and destroying a template, one frame of ticking components, and a
// guarded handle against a raw pointer.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Paths.h"

namespace bench {

class BenchPart : public engine::Behaviour {
public:
    float speed = 0;
    int count = 0;
    std::string label;
    engine::Ref<engine::Transform> target;
};
VDR_COMPONENT(BenchPart, speed, count, label, target);

class Spinner : public engine::Behaviour {
public:
    void Update() override { angle += speed * engine::Time::deltaTime(); }
    float angle = 0, speed = 90;
};

}  // namespace bench

namespace {

using namespace engine;

void UseBenchContent() {
    Paths::SetContentDir(VDR_SOURCE_DIR "/bench/engine/content");
    Runtime::Reset();
}

// A 20-object template (four limbs of leaves, a component with a reference on each object).
void BM_InstantiateDestroyTemplate20(benchmark::State& state) {
    UseBenchContent();
    auto tpl = Resources::LoadOrThrow("Bench20");
    if (tpl->objectCount() != 20) state.SkipWithError("Bench20 must hold 20 objects");
    long n = 0;
    for (auto _ : state) {
        GameObject* go = Instantiate(*tpl);
        benchmark::DoNotOptimize(go);
        DestroyImmediate(go);
        // Starts of the destroyed objects stay queued until the next frame, as in play.
        if (++n % 256 == 0) Runtime::Step(0);
    }
    state.SetItemsProcessed(state.iterations());
    Runtime::Reset();
}
BENCHMARK(BM_InstantiateDestroyTemplate20);

void BM_Frame2000Ticking(benchmark::State& state) {
    Runtime::Reset();
    for (int i = 0; i < 2000; ++i) GameObject::Create("spinner")->AddComponent<bench::Spinner>();
    Runtime::Step(1.0 / 60);  // Starts out of the way
    for (auto _ : state) Runtime::Step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * 2000);
    Runtime::Reset();
}
BENCHMARK(BM_Frame2000Ticking)->Unit(benchmark::kMicrosecond);

template <bool kGuarded>
void BM_Dereference(benchmark::State& state) {
    Runtime::Reset();
    std::vector<Ref<bench::Spinner>> refs;
    std::vector<bench::Spinner*> raws;
    for (int i = 0; i < 2000; ++i) {
        auto* s = GameObject::Create("s")->AddComponent<bench::Spinner>();
        refs.emplace_back(s);
        raws.push_back(s);
    }
    for (auto _ : state) {
        float sum = 0;
        if constexpr (kGuarded)
            for (auto& r : refs) sum += r->speed;
        else
            for (auto* p : raws) sum += p->speed;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 2000);
    refs.clear();
    Runtime::Reset();
}
BENCHMARK(BM_Dereference<true>)->Name("BM_DereferenceRef");
BENCHMARK(BM_Dereference<false>)->Name("BM_DereferenceRawPointer");

}  // namespace

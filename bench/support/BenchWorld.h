#pragma once
// The start every game benchmark shares: a fresh engine world on the shipped content with a data
// folder of its own and the log off, and a floor to stand on.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"

namespace benchsupport {

inline void FreshWorld(const std::string& name) {
    setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
    engine::Paths::SetDataDir(std::filesystem::temp_directory_path() / ("vdr-bench-" + name));
    engine::Runtime::Reset();
    engine::Debug::SetEnabled(false);
}

// A square floor `size` metres across, its top at height 0.
inline engine::BoxCollider* Floor(float size = 200, const char* name = "Floor") {
    auto* floor = engine::GameObject::Create(name)->AddComponent<engine::BoxCollider>();
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->SetSize({size, 1, size});
    return floor;
}

// Whole frames of `seconds` once `warmup` frames have brought pools and particle lists to their
// size; the allocations a measured frame makes go to the "allocs_per_frame" counter.
inline void MeasureFrames(benchmark::State& state, int warmup, double seconds) {
    engine::Runtime::StepFrames(warmup, seconds);
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = Allocations();
        engine::Runtime::Step(seconds);
        allocations += Allocations() - before;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

}  // namespace benchsupport

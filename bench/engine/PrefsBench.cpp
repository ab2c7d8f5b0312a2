// A save of the stored preferences as the game makes one at a kill, a spawn or a pick-up: a
// hundred-key store, one value changed, saved. The calling thread hands the store to the writer;
// beside it, the same save waited for on disk, which is what the calling thread paid before.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/engine/system/Paths.h"
#include "platform/engine/system/Prefs.h"

namespace {

void FillStore() {
    engine::Paths::SetDataDir(std::filesystem::temp_directory_path() / "vdr-bench-prefs");
    engine::Prefs::Reset();
    engine::Prefs::DeleteAll();
    for (int i = 0; i < 100; ++i) {
        engine::Prefs::SetInt("int" + std::to_string(i), i);
        engine::Prefs::SetString("text" + std::to_string(i), std::string(20, 'a' + i % 26));
    }
    engine::Prefs::Save();
    engine::Prefs::Wait();
}

template <bool kWaited>
void BM_PrefsSave(benchmark::State& state) {
    FillStore();
    int kills = 0;
    for (auto _ : state) {
        engine::Prefs::SetInt("int7", ++kills);
        benchmark::DoNotOptimize(engine::Prefs::Save());
        if constexpr (kWaited) engine::Prefs::Wait();
    }
    engine::Prefs::Wait();
    engine::Prefs::Reset();
}
BENCHMARK(BM_PrefsSave<false>)->Name("BM_PrefsSaveOnTheGameThread")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefsSave<true>)->Name("BM_PrefsSaveWaitedOnDisk")->Unit(benchmark::kMicrosecond);

}  // namespace

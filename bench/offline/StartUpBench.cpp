// The start of the game as the runner makes it, from the first scene through the starter to the
// menu: with the preferences of a new player, and with about the largest preferences file the store
// takes (4,096 keys and 1 MiB as it is written) that still leaves room for the game's own hundred
// keys. Every start reads the file; the boot saves it several times over. The peak resident size
// of the whole run is its last counter.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "apps/valdrune/OfflineMatch.h"
#include "game/session/Boot.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Paths.h"

namespace {

using namespace VDR;
namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;

fs::path FreshDataDir(const char* name) {
    const fs::path dir = fs::temp_directory_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// 3,950 texts of 238 bytes: with the game's own keys, within 1% of both bounds.
void WriteLargestPreferences(const fs::path& dir) {
    nlohmann::json strings = nlohmann::json::object();
    for (int i = 0; i < 3950; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "k%04d", i);
        strings[key] = std::string(238, 'p');
    }
    std::ofstream(dir / "prefs.json") << nlohmann::json{{"strings", strings}}.dump(2) << "\n";
}

double PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void MeasureStart(benchmark::State& state, bool largest) {
    setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
    const fs::path dir = FreshDataDir(largest ? "vdr-bench-start-largest" : "vdr-bench-start-new");
    engine::Paths::SetDataDir(dir);
    runner::UseSimulatedClock();
    for (auto _ : state) {
        state.PauseTiming();
        engine::Runtime::Reset();  // the preferences are read again from the file
        if (largest) WriteLargestPreferences(dir);
        state.ResumeTiming();
        if (!Boot::LoadStartScene() || !runner::ReachMenu(kFrame)) return state.SkipWithError("no menu");
    }
    state.counters["prefs_bytes"] = static_cast<double>(fs::file_size(dir / "prefs.json"));
    state.counters["peak_rss_mib"] = PeakResidentMiB();
    engine::Runtime::Reset();
    fs::remove_all(dir);
}

void BM_StartToMenuNewPlayer(benchmark::State& state) {
    MeasureStart(state, false);
}
BENCHMARK(BM_StartToMenuNewPlayer)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartToMenuLargestPreferences(benchmark::State& state) {
    MeasureStart(state, true);
}
BENCHMARK(BM_StartToMenuLargestPreferences)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

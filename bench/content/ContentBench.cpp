// Parsing stays linear in the file's size: the largest shipped content file, a file of small
// objects at the 32 MiB read cap (as templates and scenes are read, keeping member order), and a
// 1 MiB server config of empty objects through the server's config reader, which refuses it.
#include <benchmark/benchmark.h>

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "apps/valdrune-server/ServerConfig.h"
#include "platform/engine/system/AtomicFile.h"
#include "platform/engine/system/BoundedJson.h"

namespace {

namespace fs = std::filesystem;

std::string LargestContentFile(fs::path* where) {
    std::uintmax_t best = 0;
    for (const auto& e : fs::recursive_directory_iterator(VDR_SOURCE_DIR "/content"))
        if (e.is_regular_file() && e.path().extension() == ".json" && e.file_size() > best) {
            best = e.file_size();
            *where = e.path();
        }
    std::string text;
    engine::ReadWholeFile(*where, text);
    return text;
}

// [{"id":0,"v":[1,2]},{"id":1,...},...] up to `bytes`.
std::string SmallObjects(std::size_t bytes) {
    std::string text = "[";
    for (std::size_t i = 0; text.size() + 40 < bytes; ++i)
        text += "{\"id\":" + std::to_string(i) + ",\"v\":[1,2],\"n\":\"x\"},";
    text.back() = ']';
    return text;
}

void BM_ParseLargestContentFile(benchmark::State& state) {
    fs::path file;
    const std::string text = LargestContentFile(&file);
    for (auto _ : state) benchmark::DoNotOptimize(engine::ParseOrderedJson(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.SetLabel(file.filename().string() + ", " + std::to_string(text.size() / 1024) + " KiB");
}
BENCHMARK(BM_ParseLargestContentFile)->Unit(benchmark::kMicrosecond);

// Half, a quarter and the whole cap: the time per byte stays the same.
void BM_ParseSmallObjects(benchmark::State& state) {
    const std::string text = SmallObjects(static_cast<std::size_t>(state.range(0)) << 20);
    for (auto _ : state) benchmark::DoNotOptimize(engine::ParseOrderedJson(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseSmallObjects)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

// For comparison: nlohmann's own parser building the same document, without depth or key checks.
void BM_ParseSmallObjectsUnchecked(benchmark::State& state) {
    const std::string text = SmallObjects(32u << 20);
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseSmallObjectsUnchecked)->Unit(benchmark::kMillisecond);

// The two readers alone, building nothing: nlohmann's, and RapidJSON's (which the bounded reader
// uses first) with the flags it is given there.
struct NoDocument : nlohmann::json_sax<nlohmann::ordered_json> {
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }
};
void BM_LexSmallObjects(benchmark::State& state) {
    const std::string text = SmallObjects(32u << 20);
    for (auto _ : state) {
        NoDocument sax;
        benchmark::DoNotOptimize(nlohmann::ordered_json::sax_parse(text, &sax));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LexSmallObjects)->Unit(benchmark::kMillisecond);

struct NoEvents : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, NoEvents> {};
void BM_LexSmallObjectsRapid(benchmark::State& state) {
    const std::string text = SmallObjects(32u << 20);
    for (auto _ : state) {
        NoEvents sax;
        rapidjson::Reader reader;
        rapidjson::MemoryStream in(text.data(), text.size());
        benchmark::DoNotOptimize(
            reader.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag |
                         rapidjson::kParseNumbersAsStringsFlag>(in, sax));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LexSmallObjectsRapid)->Unit(benchmark::kMillisecond);

// What the callers pay after the parse: freeing the 32 MiB document.
void BM_DestroySmallObjects(benchmark::State& state) {
    const std::string text = SmallObjects(32u << 20);
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<nlohmann::ordered_json>(engine::ParseOrderedJson(text));
        state.ResumeTiming();
        doc.reset();
    }
}
BENCHMARK(BM_DestroySmallObjects)->Unit(benchmark::kMillisecond);

void BM_ServerConfigOfEmptyObjects(benchmark::State& state) {
    std::string text = R"({"region": [)";
    while (text.size() < (1u << 20) - 8) text += "{},";
    text += "{}]}";
    // A name of this run's own: a second run at once would remove the file under this one.
    const fs::path file =
        fs::temp_directory_path() / ("vdr-bench-server-config-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file, std::ios::binary) << text;
    for (auto _ : state) {
        vdrserver::ServerConfig config;
        benchmark::DoNotOptimize(vdrserver::LoadConfigFile(file.string(), config));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    fs::remove(file);
}
BENCHMARK(BM_ServerConfigOfEmptyObjects)->Unit(benchmark::kMillisecond);

}  // namespace

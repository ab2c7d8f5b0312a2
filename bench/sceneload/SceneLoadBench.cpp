// Loading the largest scenes the content caps allow (platform/engine/system/ContentLimits.h), read,
// built and woken as the game loads a scene: one at the object cap, one at the component cap (the
// heaviest: 65,536 box colliders on meshes), one placing a template until the expanded-bytes cap,
// and the 32 MiB file of 2.57 M small objects (every list within its cap) that the value cap now
// refuses. Each load runs in a child process of its own, so its peak memory ("peak_MB", the
// child's resident growth over the load) is its own; the time is the load alone.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/nav/NavMesh.h"
#include "platform/engine/system/ContentLimits.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"

namespace {

namespace fs = std::filesystem;
using engine::content::kMaxEntries;

// `roots` top-level objects, each with `children` children, each written by `object(i, root)`.
std::string Scene(std::size_t roots, std::size_t children,
                  const std::string& (*object)(std::size_t, bool root)) {
    std::string text = "{\"objects\": [";
    std::size_t n = 0;
    for (std::size_t r = 0; r < roots; ++r) {
        text += (r ? ",\n" : "\n");
        std::string root = object(n++, true);
        root.pop_back();  // its closing brace: the children go inside
        text += root + ", \"children\": [";
        for (std::size_t c = 0; c < children; ++c) text += (c ? "," : "") + object(n++, false);
        text += "]}";
    }
    return text + "]}";
}

const std::string& Bare(std::size_t, bool) {
    static const std::string kObject = R"({"name": "o"})";
    return kObject;
}

// Static scenery: a box collider on a mesh, spread on a 256 m grid (the roots at its corner, so
// that their children, placed relative to them, stay on it).
const std::string& Scenery(std::size_t i, bool root) {
    static std::string object;
    object = R"({"name": "wall", "position": [)" + std::to_string(root ? 0 : i % 256) + ", 0, " +
             std::to_string(root ? 0 : i / 256) +
             R"(], "components": {"MeshRenderer": {}, "BoxCollider": {"size": [0.9, 2, 0.9]}}})";
    return object;
}

// A line of 4,096 points: the longest list a field may hold.
std::string LineTemplate() {
    std::string points;
    for (std::size_t i = 0; i < kMaxEntries; ++i)
        points += (i ? "," : "") + std::string("[") + std::to_string(i) + ".25, 1.5, -2.75]";
    return R"({"components": {"LineRenderer": {"positions": [)" + points + "]}}}";
}

std::string PlacedLines(std::size_t placements) {
    std::string text = R"({"objects": [)";
    for (std::size_t i = 0; i < placements; ++i)
        text += (i ? "," : "") + std::string(R"({"template": "Line"})");
    return text + "]}";
}

// A file of small objects in lists of 4,096, up to the 32 MiB file cap.
std::string SmallObjectsAtTheFileCap() {
    const std::string object = R"({"name":"o"})";
    std::string text = R"({"objects": [)";
    bool firstRoot = true;
    while (text.size() + (object.size() + 1) * (kMaxEntries + 1) + 64 < engine::content::kMaxFileBytes) {
        text += (firstRoot ? "" : ",") + std::string(R"({"name":"r","children":[)");
        firstRoot = false;
        for (std::size_t c = 0; c < kMaxEntries; ++c) text += (c ? "," : "") + object;
        text += "]}";
    }
    return text + "]}";
}

struct Shape {
    const char* scene;
    const char* label;
};
const Shape kShapes[] = {
    {"Objects", "65,536 bare objects (the object cap)"},
    {"Scenery", "65,536 objects of 2 components, mesh and box collider (the component cap)"},
    {"Lines", "a 4,096-point line template placed to the 32 MiB expanded-bytes cap"},
    {"SmallObjects", "32 MiB of 2.57 M small objects: refused at the value cap"},
    {"Plain", "a navigation mesh over the largest floor the cell cap allows (340 m square)"},
    {"NavigatedScenery", "the scenery above on a floor with its navigation mesh"},
};

fs::path ContentPath() {
    return fs::temp_directory_path() / ("vdr-bench-scene-load-" + std::to_string(::getpid()));
}

void WriteContent(const fs::path& d) {
    fs::remove_all(d);
    fs::create_directories(d / "scenes");
    fs::create_directories(d / "templates");
    const std::string line = LineTemplate();
    std::ofstream(d / "templates" / "Line.json") << line;
    std::ofstream(d / "scenes" / "Objects.json") << Scene(16, kMaxEntries - 1, Bare);
    std::ofstream(d / "scenes" / "Scenery.json") << Scene(16, kMaxEntries - 1, Scenery);
    std::ofstream(d / "scenes" / "Lines.json")
        << PlacedLines(engine::content::kMaxExpandedBytes / (line.size() + 64));
    std::ofstream(d / "scenes" / "SmallObjects.json") << SmallObjectsAtTheFileCap();
    std::string navigated = Scene(16, kMaxEntries - 2, Scenery);
    navigated.erase(navigated.size() - 2);  // "]}": a floor and the settings go after the objects
    std::ofstream(d / "scenes" / "NavigatedScenery.json")
        << navigated +
               R"(, {"name": "floor", "position": [128, -0.5, 128], "components": {"BoxCollider": {"size": [340, 1, 340]}}}],
        "settings": {"navigation": {"agentRadius": 0.5, "agentHeight": 2, "agentClimb": 0.5, "agentSlope": 40, "tileSize": 240, "layerMask": 1}}})";
    std::ofstream(d / "scenes" / "Plain.json")
        << R"({"objects": [{"name": "floor", "position": [0, -0.5, 0], "components": {"BoxCollider": {"size": [341, 1, 341]}}}],
        "settings": {"navigation": {"agentRadius": 0.5, "agentHeight": 2, "agentClimb": 0.5, "agentSlope": 40, "tileSize": 240, "layerMask": 1}}})";
}

// Written once, by a child: the texts' memory never becomes heap the loads could reuse unseen.
const fs::path& ContentDir() {
    static const fs::path dir = [] {
        const fs::path d = ContentPath();
        const pid_t writer = ::fork();
        if (writer == 0) {
            WriteContent(d);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(writer, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
        std::atexit([] { fs::remove_all(ContentPath()); });
        return d;
    }();
    return dir;
}

long ResidentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

struct Result {
    double seconds = 0;
    long residentBeforeKb = 0;
    int objects = 0;
    bool loaded = false;
    bool navMesh = false;  // a scene that asks for one must have it, or its figure means nothing
};

// One load in a child: what it took and how far its memory grew.
Result LoadInChild(const char* scene, long& peakGrowthKb) {
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        engine::Paths::SetContentDir(ContentDir());
        engine::Paths::SetDataDir(ContentDir() / "data");
        engine::Runtime::Reset();
        engine::Debug::SetEnabled(false);
        Result r;
        r.residentBeforeKb = ResidentKb();
        const auto start = std::chrono::steady_clock::now();
        r.loaded = engine::SceneManager::LoadScene(scene);
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        r.objects = static_cast<int>(engine::Runtime::AllObjects(true).size());
        r.navMesh = engine::NavMesh::isBuilt();
        if (::write(fds[1], &r, sizeof r) != sizeof r) ::_exit(2);
        ::_exit(0);  // the world is left to the kernel: tearing it down is no part of a load
    }
    ::close(fds[1]);
    Result r;
    if (::read(fds[0], &r, sizeof r) != sizeof r) std::abort();
    ::close(fds[0]);
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    peakGrowthKb = usage.ru_maxrss - r.residentBeforeKb;
    return r;
}

void BM_LoadLargestScene(benchmark::State& state) {
    const Shape& shape = kShapes[state.range(0)];
    const auto bytes = fs::file_size(ContentDir() / "scenes" / (std::string(shape.scene) + ".json"));
    long peakKb = 0;
    Result last;
    for (auto _ : state) {
        long growth = 0;
        last = LoadInChild(shape.scene, growth);
        peakKb = std::max(peakKb, growth);
        state.SetIterationTime(last.seconds);
    }
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024;
    state.counters["objects"] = last.objects;
    state.counters["file_MiB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["nav_mesh"] = last.navMesh;
    state.SetLabel(std::string(shape.label) + (last.loaded ? "" : " [refused]"));
}
BENCHMARK(BM_LoadLargestScene)
    ->DenseRange(0, 5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

/*
 * Turns scene files into live objects and keeps the list of scenes now loaded. A load has two
 * halves: ParseScene reads and checks the file without making objects, and Activate builds,
 * registers and wakes them. LoadScene runs both at once; LoadSceneAsync puts a request in a queue
 * that TickLoads drains in the PreUpdate phase. The list, the queue, the subscribers and the
 * cached build list share one State that starts afresh when the world is reset, while a Scene
 * holds just a handle and looks its data up there.
 */
#include "platform/engine/SceneManager.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <optional>

#include "platform/engine/Prototype.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/World.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/system/Prefs.h"

namespace engine {

namespace detail {
struct SceneLoader {
    static void Progress(AsyncOperation& op, float progress) { op.progress_ = progress; }
    // Leaves the progress alone, so a failed load stays at 0 when reading failed, or at 0.9 when
    // building failed. Wait for isDone, not for a progress of 1.
    static void Finish(AsyncOperation& op, std::string error) {
        op.error_ = std::move(error);
        op.done_ = true;
    }
};
}  // namespace detail

namespace {

using detail::SceneLoader;
using detail::World;

// Held by shared_ptr so that its address, and the settings reference that Scene::settings returns,
// stay put when the loaded list grows.
struct SceneInfo {
    int handle;
    std::string name;
    int buildIndex;
    nlohmann::json settings;
};

struct ParsedScene {
    std::string name;
    detail::Prototype proto;
    nlohmann::json settings;
};

struct Pending {
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;
    // Null until the request reaches the front of the queue; then it keeps the result across
    // frames while activation is held back.
    std::unique_ptr<ParsedScene> parsed;
    std::string error;  // known before reading (a bad build index)
};

struct State {
    std::vector<std::shared_ptr<SceneInfo>> loaded;
    int nextHandle = 1;
    std::deque<Pending> queue;
    std::vector<std::pair<int, SceneManager::SceneLoaded>> callbacks;
    int nextToken = 1;
    std::optional<std::vector<std::string>> buildList;

    State() { Reset(); }
    // nextToken keeps counting through a reset, so a token from before it cannot remove a later
    // subscription. Handles do restart at 1.
    void Reset() {
        loaded = {std::make_shared<SceneInfo>(SceneInfo{0, "", -1, nullptr})};  // the untitled start scene
        nextHandle = 1;
        queue.clear();
        callbacks.clear();
        buildList.reset();
    }
};

State& GetState() {
    static State state;
    static bool reset = Runtime::OnReset([] { state.Reset(); });
    (void)reset;
    return state;
}

// Null for an unloaded handle and also for the DontDestroyOnLoad scene, which has no entry here;
// functions that accept that scene test for it first.
const SceneInfo* FindInfo(int handle) {
    for (auto& s : GetState().loaded)
        if (s->handle == handle) return s.get();
    return nullptr;
}

// The scene names of content/scenes/build.json; a TemplateError naming the file when it is broken.
std::vector<std::string> ReadBuildList() {
    std::vector<std::string> names;
    const auto file = Paths::ContentDir() / "scenes" / "build.json";
    // A missing file means an empty build list, not an error.
    if (!std::filesystem::exists(file)) return names;
    TemplateJson j = detail::ReadJsonFile(file);
    const TemplateJson* list = j.is_object() && j.contains("scenes") ? &j["scenes"] : nullptr;
    if (!list || !list->is_array()) throw TemplateError(file.string() + ": expected {\"scenes\": [names]}");
    for (size_t i = 0; i < list->size(); ++i) {
        const TemplateJson& n = (*list)[i];
        if (!n.is_string() || !detail::IsSafeContentName(n.get<std::string>()))
            throw TemplateError(file.string() + ": scenes" + FieldReader::IndexSuffix(i) +
                                ": not a scene name");
        names.push_back(n.get<std::string>());
    }
    return names;
}

// Reads the file once and keeps the list until a reset. A broken file is logged and kept as an
// empty list, so later calls do not log it again.
const std::vector<std::string>& BuildList() {
    State& s = GetState();
    if (s.buildList) return *s.buildList;
    try {
        s.buildList = ReadBuildList();
    } catch (const TemplateError& e) {
        Debug::LogAlways(LogType::Error, e.what());
        s.buildList.emplace();
    }
    return *s.buildList;
}

int BuildIndexOf(const std::string& name) {
    const auto& list = BuildList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return static_cast<int>(i);
    return -1;
}

std::unique_ptr<ParsedScene> ParseScene(const std::string& name) {
    if (!detail::IsSafeContentName(name)) throw TemplateError("not a scene name: '" + name + "'");
    const std::string file = (Paths::ContentDir() / "scenes" / (name + ".json")).string();
    std::size_t bytes = 0;
    TemplateJson j = detail::ReadJsonFile(file, &bytes);
    if (!j.is_object()) throw TemplateError(file + ": expected an object with \"objects\" and \"settings\"");
    // Rejecting unknown keys makes a misspelt "objects" an error instead of an empty scene, since
    // a missing "objects" is accepted below.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "objects" && it.key() != "settings")
            throw TemplateError(file + ": " + it.key() + ": unknown field");
    auto scene = std::make_unique<ParsedScene>();
    scene->name = name;
    detail::ParseObjectList(scene->proto, file, j.value("objects", TemplateJson::array()), "objects", bytes);
    if (j.contains("settings")) scene->settings = nlohmann::json::parse(j["settings"].dump());
    return scene;
}

// Collects the roots before destroying any, because destruction changes the object list being
// walked. The Refs let a root that went away with an earlier one be skipped.
void DestroyOtherScenes(int keep) {
    std::vector<Ref<GameObject>> doomed;
    for (auto& o : World::Get().objects)
        if (!o->transform()->parent() && o->scene() != keep && o->scene() != detail::kDontDestroyOnLoadScene)
            doomed.emplace_back(o.get());
    for (auto& r : doomed)
        if (r) World::Get().DestroyNow(r.Get());
}

Scene Activate(ParsedScene& parsed, LoadSceneMode mode) {
    State& s = GetState();
    // Build comes first because it can throw: no handle, scene entry or active scene has changed
    // yet, so a failed load leaves the current scene as it was.
    std::vector<GameObject*> roots = detail::Build(parsed.proto);
    const int handle = s.nextHandle++;
    for (GameObject* r : roots) detail::SetScene(r, handle);
    if (mode == LoadSceneMode::Single) {
        // Switch first: objects made by OnDestroy of the old scene land in the new one.
        World::Get().activeScene = handle;
        DestroyOtherScenes(handle);
        s.loaded.clear();
        // A scene change is a pause in play: what the old scene saved reaches the disk here.
        Prefs::Wait();
    }
    // Registered before waking, so Awake code can already look the scene up by name or handle.
    s.loaded.push_back(std::make_shared<SceneInfo>(
        SceneInfo{handle, parsed.name, BuildIndexOf(parsed.name), std::move(parsed.settings)}));
    World::Get().WakeTrees(roots);
    auto callbacks = s.callbacks;  // a callback may subscribe or unsubscribe
    // The loop walks the copy: a callback unsubscribed during this pass is still called, and one
    // added now waits for the next load.
    for (auto& entry : callbacks) detail::Guarded([&] { entry.second(Scene(handle), mode); });
    return Scene(handle);
}

// Scene-load completion, at the start of each frame: one queued load per frame.
void TickLoads() {
    State& s = GetState();
    if (s.queue.empty()) return;
    Pending& front = s.queue.front();
    if (!front.parsed) {
        try {
            if (!front.error.empty()) throw TemplateError(front.error);
            front.parsed = ParseScene(front.name);
            SceneLoader::Progress(*front.op, 0.9f);
        } catch (const TemplateError& e) {
            Debug::LogAlways(LogType::Error, e.what());
            SceneLoader::Finish(*front.op, e.what());
            s.queue.pop_front();
            return;
        }
    }
    // A held request stays at the front and blocks those behind it, which keeps completion in
    // request order. Its file is not read again, as parsed is already set.
    if (!front.op->allowSceneActivation()) return;
    // Taken off the queue before activation, because Awake code and callbacks may queue more loads
    // or reset the state meanwhile.
    Pending p = std::move(front);
    s.queue.pop_front();
    try {
        Activate(*p.parsed, p.mode);
        SceneLoader::Progress(*p.op, 1);
        SceneLoader::Finish(*p.op, {});
    } catch (const TemplateError& e) {
        Debug::LogAlways(LogType::Error, e.what());
        SceneLoader::Finish(*p.op, e.what());
    }
}

std::shared_ptr<AsyncOperation> Enqueue(std::string name, LoadSceneMode mode, std::string error) {
    // Systems outlive resets: register once per process.
    static int system = Runtime::AddSystem(SystemPhase::PreUpdate, TickLoads);
    (void)system;
    auto op = std::make_shared<AsyncOperation>();
    GetState().queue.push_back(Pending{std::move(name), mode, op, nullptr, std::move(error)});
    return op;
}

std::string NoSceneAt(int buildIndex) {
    return "no scene at build index " + std::to_string(buildIndex) + " (the build list has " +
           std::to_string(BuildList().size()) + ")";
}

}  // namespace

// ---- Scene -----------------------------------------------------------------------------------

bool Scene::IsValid() const {
    return handle_ == detail::kDontDestroyOnLoadScene || FindInfo(handle_);
}
bool Scene::isLoaded() const {
    return IsValid();
}

std::string Scene::name() const {
    if (handle_ == detail::kDontDestroyOnLoadScene) return "DontDestroyOnLoad";
    const SceneInfo* s = FindInfo(handle_);
    return s ? s->name : std::string();
}

int Scene::buildIndex() const {
    const SceneInfo* s = FindInfo(handle_);
    return s ? s->buildIndex : -1;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (GameObject* go : Runtime::AllObjects(true))
        if (go->scene() == handle_ && !go->transform()->parent()) out.push_back(go);
    return out;
}

int Scene::rootCount() const {
    return static_cast<int>(GetRootGameObjects().size());
}

const nlohmann::json& Scene::settings() const {
    static const nlohmann::json kNone;
    const SceneInfo* s = FindInfo(handle_);
    return s ? s->settings : kNone;
}

// ---- SceneManager ----------------------------------------------------------------------------

bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    try {
        Activate(*ParseScene(name), mode);
        return true;
    } catch (const TemplateError& e) {
        Debug::LogAlways(LogType::Error, e.what());
        return false;
    }
}

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    std::string name = GetSceneNameByBuildIndex(buildIndex);
    // An empty name can only mean out of range, as ReadBuildList refuses empty names.
    if (name.empty()) {
        Debug::LogAlways(LogType::Error, NoSceneAt(buildIndex));
        return false;
    }
    return LoadScene(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    return Enqueue(name, mode, {});
}

// A bad index still returns an operation; it finishes with the error once TickLoads reaches it, so
// callers handle one kind of failure.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    std::string name = GetSceneNameByBuildIndex(buildIndex);
    return Enqueue(name, mode, name.empty() ? NoSceneAt(buildIndex) : std::string());
}

std::vector<std::string> SceneManager::CheckScenes() {
    std::vector<std::string> problems;
    std::vector<std::string> names;
    try {
        // Reads the file directly and not through BuildList, which would turn a broken file into
        // an empty list and hide the problem.
        names = ReadBuildList();
    } catch (const TemplateError& e) {
        problems.push_back(e.what());
    }
    // Each scene has its own try, so a broken one does not hide the next; a scene reports only the
    // first problem found in it.
    for (const std::string& name : names) {
        try {
            std::unique_ptr<ParsedScene> parsed = ParseScene(name);
            // Built dormant and removed: records are bound, nothing wakes.
            for (GameObject* root : detail::Build(parsed->proto)) DestroyImmediate(root);
        } catch (const TemplateError& e) {
            problems.push_back(e.what());
        }
    }
    return problems;
}

Scene SceneManager::GetActiveScene() {
    return Scene(World::Get().activeScene);
}

bool SceneManager::SetActiveScene(Scene scene) {
    // The DontDestroyOnLoad scene is refused as well, since it has no entry.
    if (!FindInfo(scene.handle())) return false;
    World::Get().activeScene = scene.handle();
    return true;
}

// Additive loads can bring in the same name twice; the one loaded first is returned. No match
// gives an invalid Scene.
Scene SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : GetState().loaded)
        if (s->name == name) return Scene(s->handle);
    return Scene();
}

// Counts the untitled start scene until a Single load clears the list: 1 in a fresh world, 2 after
// an additive load, 1 again after a Single load.
int SceneManager::sceneCount() {
    return static_cast<int>(GetState().loaded.size());
}

Scene SceneManager::GetSceneAt(int index) {
    auto& loaded = GetState().loaded;
    if (index < 0 || static_cast<size_t>(index) >= loaded.size()) return Scene();
    return Scene(loaded[static_cast<size_t>(index)]->handle);
}

int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(BuildList().size());
}

std::string SceneManager::GetSceneNameByBuildIndex(int buildIndex) {
    const auto& list = BuildList();
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= list.size()) return {};
    return list[static_cast<size_t>(buildIndex)];
}

int SceneManager::SubscribeSceneLoaded(SceneLoaded callback) {
    State& s = GetState();
    s.callbacks.emplace_back(s.nextToken, std::move(callback));
    return s.nextToken++;
}

void SceneManager::UnsubscribeSceneLoaded(int token) {
    std::erase_if(GetState().callbacks, [&](auto& c) { return c.first == token; });
}

}  // namespace engine

#pragma once
// Scenes: content/scenes/<Name>.json, the template object format at the top level plus a
// settings block, listed in build order by content/scenes/build.json. See
// content/templates/README.md for both formats.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

namespace detail {
struct SceneLoader;
}

// A loaded scene, by handle. Handle 0 is the untitled scene objects go to before any load;
// -1 is the scene of objects kept by DontDestroyOnLoad.
class Scene {
public:
    Scene() = default;
    explicit Scene(int handle) : handle_(handle) {}

    int handle() const { return handle_; }
    bool IsValid() const;
    bool isLoaded() const;
    std::string name() const;
    int buildIndex() const;  // -1 when not in the build list
    int rootCount() const;
    std::vector<GameObject*> GetRootGameObjects() const;
    // The file's "settings" block as written (null when absent), for the services that read it
    // (navigation agent settings and the like); valid while the scene is loaded.
    const nlohmann::json& settings() const;

    bool operator==(const Scene& o) const { return handle_ == o.handle_; }

private:
    int handle_ = -2;  // invalid
};

class AsyncOperation {
public:
    bool isDone() const { return done_; }
    // Reaches 0.9 once the scene is read; stays there while activation is held back; 1 when done.
    float progress() const { return progress_; }
    bool allowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    // Empty on success; else why the load failed (file and field), the current scene untouched.
    const std::string& error() const { return error_; }

private:
    friend struct detail::SceneLoader;
    bool done_ = false;
    float progress_ = 0;
    bool allowActivation_ = true;
    std::string error_;
};

class SceneManager {
public:
    using SceneLoaded = std::function<void(Scene, LoadSceneMode)>;

    // Loads now. Single mode destroys every object of the loaded scenes except those kept by
    // DontDestroyOnLoad, and makes the new scene active; additive keeps them. The new scene's
    // objects wake as one batch (every Awake before any Start). False, with a logged error naming
    // the file and field, when the scene does not load: then nothing changes. A single load
    // destroys the caller's own object too: from component code prefer LoadSceneAsync.
    static bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Completes on a later frame, at the start of the frame (never inside this call); loads queue
    // and complete in order.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                          LoadSceneMode mode = LoadSceneMode::Single);

    static Scene GetActiveScene();
    // False when the scene is not loaded.
    static bool SetActiveScene(Scene scene);
    static Scene GetSceneByName(const std::string& name);
    static int sceneCount();
    static Scene GetSceneAt(int index);

    // From content/scenes/build.json: {"scenes": ["Boot", "Menu", ...]} in build order.
    static int sceneCountInBuildSettings();
    static std::string GetSceneNameByBuildIndex(int buildIndex);  // "" when out of range

    // Every scene of the build list read, parsed and built without waking, then removed: the
    // problems of build.json and of each scene, each naming its file (a content check at start).
    static std::vector<std::string> CheckScenes();

    // Called after a scene loaded and woke; returns a token for UnsubscribeSceneLoaded.
    static int SubscribeSceneLoaded(SceneLoaded callback);
    static void UnsubscribeSceneLoaded(int token);
};

}  // namespace engine

#pragma once
// Engine internals shared by the object model's translation units. Not for game code.
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace engine::detail {

inline constexpr int kDontDestroyOnLoadScene = -1;

class World {
public:
    static World& Get();

    // Objects.
    std::vector<std::unique_ptr<GameObject>> objects;
    int activeScene = 0;
    GameObject* Adopt(std::unique_ptr<GameObject> go);
    void DestroyNow(GameObject* go);
    void DestroyNow(Component* c);
    void DestroyAll();
    static void SetScene(GameObject* go, int scene);

    // Activation.
    void RefreshActive(GameObject* go);
    void RefreshTrees(const std::vector<GameObject*>& roots);
    void RefreshTrees(GameObject* const* roots, size_t count);
    // One list of changed objects per nested refresh, kept, so switching a pooled object on or
    // off allocates nothing once warm (callbacks may switch other objects from inside a refresh).
    std::deque<std::vector<Ref<GameObject>>> refreshScratch;
    size_t refreshDepth = 0;
    void WakeComponent(Component* c);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    // Wakes dormant trees as one batch (a template, a scene): every object's active state is
    // settled first, so an Awake already sees the whole batch (GetComponentInChildren, Find); then
    // Awake and OnEnable run in hierarchy order.
    void WakeTrees(const std::vector<GameObject*>& roots);

    // Ticking.
    std::vector<Component*> lists[3];
    bool listDirty[3] = {false, false, false};
    std::vector<Ref<Component>> pendingStart;
    void Enlist(Component* c);
    void Delist(Component* c);
    void RunStarts();
    void Tick(int list);

    // Routines.
    std::vector<std::shared_ptr<RoutineState>> routines;
    // Reused snapshots of `routines`, one per nested resume, so a frame's resumes allocate nothing.
    std::deque<std::vector<std::shared_ptr<RoutineState>>> routineScratch;
    size_t routineDepth = 0;
    void ResumeRoutines(WaitKind phase);

    // Deferred destruction.
    struct Deferred {
        Ref<Object> object;
        double at;
    };
    std::vector<Deferred> deferred;
    void RunDeferredDestroys();

    // Clock.
    double time = 0, unscaledTime = 0, fixedTime = 0, realtime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, fixedDeltaTime = 0.02f, timeScale = 1,
          maxDeltaTime = std::numeric_limits<float>::infinity();
    int pauses = 0;
    int captureFramerate = 0;
    long long frame = 0;
    bool inFixed = false;
    float EffectiveScale() const { return pauses > 0 ? 0.f : timeScale; }

    // Systems outlive resets.
    struct System {
        int id;
        SystemPhase phase;
        int order;
        std::function<void()> tick;
    };
    std::vector<System> systems;
    int nextSystemId = 1;
    void RunSystems(SystemPhase phase);

    void ResetState();
};

// Runs one engine callback; a failure is logged and the loop goes on.
template <class F>
void Guarded(F&& f);

void LogCurrentException();

template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (...) {
        LogCurrentException();
    }
}

inline void SetScene(GameObject* go, int scene) {
    World::SetScene(go, scene);
}

}  // namespace engine::detail

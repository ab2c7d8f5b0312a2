#pragma once
// The engine's frame loop, clock, destruction and object queries.
//
// Runtime::Step(dt) runs one frame: pending Starts, fixed steps from an accumulator (each:
// FixedUpdate, the fixed-step systems such as physics and contacts, WaitForFixedUpdate routines),
// Update, routines, the post-update systems (animation), LateUpdate, the late systems, end-of-frame
// routines, then end-of-frame destruction.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace engine {

enum class SystemPhase {
    PreUpdate,   // before the fixed steps: input, network polling, scene-load completion
    FixedStep,   // inside every fixed step, after FixedUpdate: physics and its callbacks
    PostUpdate,  // after Update and routines: animators
    PostLate,    // after LateUpdate: particles, audio, UI layout
};

class Runtime {
public:
    static void Step(double frameSeconds);
    static void StepFrames(int frames, double frameSeconds) {
        for (int i = 0; i < frames; ++i) Step(frameSeconds);
    }

    // Clears the whole world (objects, scenes, clock) and runs every registered reset, so each
    // test starts clean. Systems stay registered.
    static void Reset();
    // Called once by every static that must start clean in a reset world; returns a token so it
    // can be used to initialise a static: `static bool r = Runtime::OnReset([]{ ... });`.
    static bool OnReset(std::function<void()> reset);

    // Engine services that run every frame in a fixed phase, ordered by `order` then registration.
    static int AddSystem(SystemPhase phase, std::function<void()> tick, int order = 0);
    static void RemoveSystem(int id);

    static void Pause(bool paused);  // OnApplicationPause to every live component
    static void Quit();              // OnApplicationQuit to every live component

    static std::vector<GameObject*> AllObjects(bool includeInactive = true);
};

class Time {
public:
    static float time() { return static_cast<float>(timeAsDouble()); }
    static double timeAsDouble();
    static float deltaTime();  // inside FixedUpdate: fixedDeltaTime
    static float unscaledDeltaTime();
    static float unscaledTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float dt);
    static float fixedTime();
    static float timeScale();
    // The owner of the time scale is the pause counter below; this sets the base value.
    static void SetTimeScale(float scale);
    static float realtimeSinceStartup();
    static long long frameCount();
    static bool inFixedTimeStep();
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float dt);
    // Above 0: every frame steps 1 / this many seconds, whatever time the caller passes.
    static int captureFramerate();
    static void SetCaptureFramerate(int framesPerSecond);

    // Counted pause requests: the scale is 0 while any is held, so screens that pause and resume
    // out of order never leave the game frozen or running.
    static void PushPause();
    static void PopPause();
    static int pauseCount();
};

// Destroys at the end of the current frame (or after `delay` seconds of scaled time).
void Destroy(Object* object, float delay = 0);
template <class T>
void Destroy(const Ref<T>& r, float delay = 0) {
    if (r) Destroy(static_cast<Object*>(r.Get()), delay);
}
// Destroys now: for tools and tests.
void DestroyImmediate(Object* object);
// Keeps a root object alive across single scene loads.
void DontDestroyOnLoad(Object* object);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (GameObject* go : Runtime::AllObjects(includeInactive))
        if (includeInactive || go->activeInHierarchy())
            if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (GameObject* go : Runtime::AllObjects(includeInactive))
        if (includeInactive || go->activeInHierarchy()) go->AppendComponents(out);
    return out;
}

}  // namespace engine

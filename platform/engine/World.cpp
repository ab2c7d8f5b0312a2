/*
 * Holds every adopted game object and drives the frame. Runtime::Step advances the clocks, runs
 * queued Starts, catches up the fixed steps, then runs Update, routines, systems, LateUpdate and
 * last the delayed destroys. Activation goes through RefreshTrees, which settles flags and then
 * wakes, enables or disables components; enabling enters them in the tick lists and the start
 * queue, disabling blanks their slots. Destruction switches a whole tree off before its OnDestroy
 * callbacks and frees the object last. Component callbacks may re-enter nearly all of this, so
 * flags are set before each call and lists are walked by index or from a copy.
 */
#include "platform/engine/World.h"

#include <algorithm>
#include <limits>

#include "platform/engine/FramesShown.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/system/Application.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/system/QualitySettings.h"
#include "platform/engine/system/Screen.h"

namespace engine {
namespace detail {

namespace {
// Waits and delays are given as floats; this absorbs their rounding against the double clock.
constexpr double kTimeEpsilon = 1e-6;

// A function-local static, so a hook can be registered while other statics are still being
// initialised.
std::vector<std::function<void()>>& ResetHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
}  // namespace

World& World::Get() {
    // Never destroyed: at exit, components would otherwise be torn down after the statics of the
    // services they unregister from. A clean shutdown goes through Runtime::Reset.
    static World* w = new World;
    return *w;
}

// Rethrows the exception in flight to sort it by type, so it may only be called from inside a
// catch block; with none active the bare throw would end the process.
void LogCurrentException() {
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogException(std::string_view("unknown exception"));
    }
}

void World::SetScene(GameObject* go, int scene) {
    go->scene_ = scene;
    for (Transform* c : go->transform()->children()) SetScene(c->gameObject(), scene);
}

GameObject* World::Adopt(std::unique_ptr<GameObject> go) {
    // DestroyNow finds the object through this index, so it must match the position in objects at
    // all times.
    go->worldIndex_ = objects.size();
    go->scene_ = activeScene;
    objects.push_back(std::move(go));
    return objects.back().get();
}

// ---- activation ------------------------------------------------------------------------------

void World::WakeComponent(Component* c) {
    // The flag goes up before the call, so a refresh triggered from inside Awake does not run it
    // twice, and an Awake that throws is not tried again.
    if (c->awoken_) return;
    c->awoken_ = true;
    Guarded([&] { c->Awake(); });
}

// Marks and enlists the component before OnEnable, so an OnEnable that switches it off again finds
// slots to clear. The two start flags keep it in the queue once, even if it is toggled several
// times before RunStarts.
void World::EnableComponent(Component* c) {
    if (c->live_ || c->pendingDestroy_) return;
    c->live_ = true;
    Enlist(c);
    if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        pendingStart.emplace_back(c);
    }
    Guarded([&] { c->OnEnable(); });
}

// The mirror of EnableComponent: live_ drops first so a nested call returns at once, and a
// Behaviour's coroutines are stopped before OnDisable is heard.
void World::DisableComponent(Component* c) {
    if (!c->live_) return;
    c->live_ = false;
    Delist(c);
    if (auto* b = dynamic_cast<Behaviour*>(c)) b->StopAllCoroutines();
    Guarded([&] { c->OnDisable(); });
}

void World::RefreshActive(GameObject* go) {
    RefreshTrees(&go, 1);
}

void World::RefreshTrees(const std::vector<GameObject*>& roots) {
    RefreshTrees(roots.data(), roots.size());
}

void World::RefreshTrees(GameObject* const* roots, size_t count) {
    // Settle the whole batch's active state first, so an Awake or OnEnable already sees its
    // children active (GetComponentInChildren, Find); then run callbacks in hierarchy order.
    if (refreshDepth == refreshScratch.size()) refreshScratch.emplace_back();
    // Growing a deque at its end leaves references to its elements valid, so a nested refresh can
    // add a list while this one is being walked.
    std::vector<Ref<GameObject>>& changed = refreshScratch[refreshDepth++];
    // Gives the list back on every way out; clear keeps the capacity for the next refresh at this
    // depth.
    struct Leave {
        std::vector<Ref<GameObject>>& list;
        size_t& depth;
        ~Leave() {
            list.clear();
            --depth;
        }
    } leave{changed, refreshDepth};
    // Works from the parent down, because each child reads the flag its parent has just been
    // given. Objects that change are recorded; a child with activeSelf_ true under an inactive
    // parent still comes out inactive.
    auto settle = [&](auto& self, GameObject* go) -> void {
        Transform* parent = go->transform_->parent_;
        bool active = go->activeSelf_ && !go->dormant_ && !go->pendingDestroy_ &&
                      (!parent || parent->gameObject()->activeInHierarchy_);
        if (active != go->activeInHierarchy_) {
            go->activeInHierarchy_ = active;
            changed.emplace_back(go);
        }
        for (Transform* c : go->transform_->children_) self(self, c->gameObject());
    };
    for (size_t r = 0; r < count; ++r) settle(settle, roots[r]);
    for (auto& ref : changed) {
        // A callback may destroy, add to or flip a later object of the batch: re-check each step.
        for (size_t i = 0; ref && i < ref->components_.size(); ++i) {
            // Held through a Ref because Awake may destroy the component or its object; the test
            // after WakeComponent then sees null.
            Ref<Component> c(ref->components_[i].get());
            // Reads the state as it is now, not as it was when settled. If a callback has flipped
            // the object back, the matching branch runs, and work already done returns early.
            if (ref->activeInHierarchy_) {
                WakeComponent(c.Get());
                if (c && ref && ref->activeInHierarchy_ && c->enabled()) EnableComponent(c.Get());
            } else {
                DisableComponent(c.Get());
            }
        }
    }
}

// Clears dormant_ on all the trees before refreshing any, since a dormant object counts as
// inactive and would hold its children inactive too.
void World::WakeTrees(const std::vector<GameObject*>& roots) {
    auto clear = [](auto& self, GameObject* go) -> void {
        go->dormant_ = false;
        for (Transform* c : go->transform_->children_) self(self, c->gameObject());
    };
    for (GameObject* root : roots) clear(clear, root);
    RefreshTrees(roots);
}

// ---- ticking ---------------------------------------------------------------------------------

void World::Enlist(Component* c) {
    // Bit k of callbacks_ selects list k: 0 for Update, 1 for FixedUpdate, 2 for LateUpdate. A
    // mask of 5 joins lists 0 and 2. A slot of -1 means not listed, which prevents double entries.
    for (int k = 0; k < 3; ++k) {
        if (!(c->callbacks_ & (1u << k)) || c->listSlot_[k] >= 0) continue;
        c->listSlot_[k] = static_cast<int>(lists[k].size());
        lists[k].push_back(c);
    }
}

void World::Delist(Component* c) {
    for (int k = 0; k < 3; ++k) {
        if (c->listSlot_[k] < 0) continue;
        // The slot is blanked, not erased, because Tick may be walking this list and other
        // components' stored slots would shift. Tick closes the gap after its pass.
        lists[k][static_cast<size_t>(c->listSlot_[k])] = nullptr;
        c->listSlot_[k] = -1;
        listDirty[k] = true;
    }
}

void World::RunStarts() {
    // Starts may create objects whose Start must also run before their first Update.
    for (size_t i = 0; i < pendingStart.size(); ++i) {
        // Null if the component was destroyed while it waited for its Start.
        Component* c = pendingStart[i].TryGet();
        if (!c) continue;
        // Cleared before the live_ test, so a component switched off while waiting can be queued
        // again when it is next enabled.
        c->startQueued_ = false;
        if (c->started_ || !c->live_) continue;
        c->started_ = true;
        Guarded([&] { c->Start(); });
    }
    pendingStart.clear();
}

void World::Tick(int k) {
    auto& list = lists[k];
    const size_t n = list.size();  // components added during the pass wait for the next one
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // Skips blanked slots and components that are listed but have not had their Start yet.
        if (!c || !c->started_) continue;
        try {
            switch (k) {
                case 0:
                    c->Update();
                    break;
                case 1:
                    c->FixedUpdate();
                    break;
                default:
                    c->LateUpdate();
                    break;
            }
        } catch (...) {
            LogCurrentException();
        }
    }
    if (!listDirty[k]) return;
    // Closes the gaps in place while keeping the order: [A, null, B] becomes [A, B] and B's slot
    // goes from 2 to 1. The stored slots must follow, or Delist would blank a neighbour.
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r) {
        if (!list[r]) continue;
        list[r]->listSlot_[k] = static_cast<int>(w);
        list[w++] = list[r];
    }
    list.resize(w);
    listDirty[k] = false;
}

// ---- routines --------------------------------------------------------------------------------

void World::ResumeRoutines(WaitKind phase) {
    if (routines.empty()) return;
    if (routineDepth == routineScratch.size()) routineScratch.emplace_back();
    // A resumed routine may start or stop others and so change routines; the shared pointers
    // copied here keep each state alive for the whole pass.
    std::vector<std::shared_ptr<RoutineState>>& snapshot = routineScratch[routineDepth++];
    struct Leave {
        std::vector<std::shared_ptr<RoutineState>>& list;
        size_t& depth;
        ~Leave() {
            list.clear();
            --depth;
        }
    } leave{snapshot, routineDepth};
    snapshot.assign(routines.begin(), routines.end());
    for (auto& r : snapshot) {
        if (r->done) continue;
        bool ready = false;
        // Keeps a routine from resuming in the frame in which its wait was set. With frameSet 10
        // it is held back during frame 10 and can go on from frame 11. The EndOfFrame and
        // FixedUpdate waits do without this test.
        bool laterFrame = frame > r->frameSet;
        switch (r->wait) {
            case WaitKind::NextFrame:
                ready = phase == WaitKind::NextFrame && laterFrame;
                break;
            case WaitKind::Seconds:
                // Measured on the scaled clock, so the wait stands still during a pause, while
                // SecondsRealtime goes on. An until of 0.1f is about 0.1000000015 as a double; the
                // tolerance lets a clock reading 0.1 pass.
                ready = phase == WaitKind::NextFrame && laterFrame && time + kTimeEpsilon >= r->until;
                break;
            case WaitKind::SecondsRealtime:
                ready = phase == WaitKind::NextFrame && laterFrame && realtime + kTimeEpsilon >= r->until;
                break;
            case WaitKind::Until:
                if (phase == WaitKind::NextFrame && laterFrame) {
                    try {
                        // One comparison serves both senses: with predicateNegated set, the
                        // routine goes on once the predicate turns false.
                        ready = r->predicate() != r->predicateNegated;
                    } catch (...) {
                        LogCurrentException();
                        // A predicate that throws ends its routine, which would otherwise fail
                        // again every frame.
                        r->done = true;
                    }
                }
                break;
            case WaitKind::EndOfFrame:
                ready = phase == WaitKind::EndOfFrame;
                break;
            case WaitKind::FixedUpdate:
                ready = phase == WaitKind::FixedUpdate;
                break;
            case WaitKind::None:
                break;
        }
        if (ready) r->Resume();
    }
    // Sweeps the live list, not the snapshot, so routines that ended in any way are caught, and
    // takes each one out of its owner's list as well.
    std::erase_if(routines, [](const std::shared_ptr<RoutineState>& r) {
        if (!r->done) return false;
        if (r->owner) std::erase(r->owner->routines_, r);
        return true;
    });
}

// ---- destruction -----------------------------------------------------------------------------

void World::DestroyNow(Component* c) {
    if (c->pendingDestroy_) return;
    // The object's tree links live in its Transform, so it can only go together with the object.
    if (c == c->gameObject_->transform_) {
        Debug::LogError("Can't destroy Transform component; destroy the GameObject instead.");
        return;
    }
    c->pendingDestroy_ = true;
    DisableComponent(c);
    if (c->awoken_) Guarded([&] { c->OnDestroy(); });
    auto& comps = c->gameObject_->components_;
    // Looked up after the callbacks, which may have added or removed components and moved this
    // one.
    auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == c; });
    if (it != comps.end()) comps.erase(it);
}

void World::DestroyNow(GameObject* go) {
    if (go->pendingDestroy_) return;
    // With this flag set, the refresh below settles the object and everything under it as
    // inactive, so the tree's OnDisable calls come before its first OnDestroy.
    go->pendingDestroy_ = true;
    RefreshActive(go);  // OnDisable across the tree
    // A copy, because each child takes itself out of children_ while it is destroyed.
    Transform::ChildList children = go->transform_->children_;
    for (Transform* child : children) DestroyNow(child->gameObject());
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        c->pendingDestroy_ = true;
        if (c->awoken_) Guarded([&] { c->OnDestroy(); });
    }
    if (Transform* p = go->transform_->parent_) std::erase(p->children_, go->transform_);
    go->transform_->parent_ = nullptr;
    // Read only after the callbacks, since destroying other objects may have moved this one.
    size_t idx = go->worldIndex_;
    // Ownership is taken out first and the last object fills the gap: with four objects, removing
    // index 1 moves index 3 there. The list is whole again before the destructor runs, but it does
    // not keep creation order.
    std::unique_ptr<GameObject> owned = std::move(objects[idx]);
    if (idx + 1 != objects.size()) {
        objects[idx] = std::move(objects.back());
        objects[idx]->worldIndex_ = idx;
    }
    objects.pop_back();
    owned.reset();
}

void World::DestroyAll() {
    while (!objects.empty()) {
        // Climbs to the root so that a tree goes as one. The loop runs until the list is empty,
        // which includes objects created by the callbacks on the way.
        GameObject* go = objects.back().get();
        while (go->transform_->parent_) go = go->transform_->parent_->gameObject();
        DestroyNow(go);
    }
}

void World::RunDeferredDestroys() {
    if (deferred.empty()) return;
    // Due entries are moved out first, because OnDestroy may call Destroy and append to deferred.
    // Such new entries wait for the next call.
    std::vector<Deferred> due;
    std::erase_if(deferred, [&](Deferred& d) {
        // An entry whose object is already gone is dropped before its time.
        if (d.at > time + kTimeEpsilon && d.object) return false;
        due.push_back(std::move(d));
        return true;
    });
    for (auto& d : due) {
        // An earlier entry in this batch may have destroyed this one, as when a parent and its
        // child are both due.
        Object* o = d.object.TryGet();
        if (!o) continue;
        if (auto* go = dynamic_cast<GameObject*>(o))
            DestroyNow(go);
        else if (auto* c = dynamic_cast<Component*>(o))
            DestroyNow(c);
    }
}

void World::RunSystems(SystemPhase phase) {
    for (size_t i = 0; i < systems.size(); ++i)
        if (systems[i].phase == phase) Guarded(systems[i].tick);
}

void World::ResetState() {
    // Runs while the lists and the clock are still intact, as OnDisable and OnDestroy callbacks
    // may use them. Systems are left registered.
    DestroyAll();
    for (auto& l : lists) l.clear();
    pendingStart.clear();
    // Others may still share these states, so they are marked as ended as well as dropped.
    for (auto& r : routines) r->done = true;
    routines.clear();
    deferred.clear();
    activeScene = 0;
    time = unscaledTime = fixedTime = realtime = 0;
    deltaTime = unscaledDeltaTime = 0;
    fixedDeltaTime = 0.02f;
    timeScale = 1;
    maxDeltaTime = std::numeric_limits<float>::infinity();
    pauses = 0;
    captureFramerate = 0;
    frame = 0;
    inFixed = false;
}

}  // namespace detail

using detail::World;

// ---- Runtime ---------------------------------------------------------------------------------

void Runtime::Step(double frameSeconds) {
    // One frame. The order of the calls below is what game code relies on: Start before Update,
    // Update before routines, LateUpdate after PostUpdate systems.
    World& w = World::Get();
    ++w.frame;
    // While frames are captured, each one is the same slice of game time, however long it took.
    if (w.captureFramerate > 0) frameSeconds = 1.0 / w.captureFramerate;
    w.unscaledDeltaTime = static_cast<float>(frameSeconds);
    w.unscaledTime += frameSeconds;
    w.realtime += frameSeconds;
    // Only game time is capped and scaled, the cap first. A 0.5 s frame with a cap of 0.1 and a
    // scale of 2 adds 0.2 to time but 0.5 to unscaledTime and realtime.
    double scaled = std::min<double>(frameSeconds, w.maxDeltaTime) * w.EffectiveScale();
    w.deltaTime = static_cast<float>(scaled);
    w.time += scaled;

    w.RunSystems(SystemPhase::PreUpdate);
    w.RunStarts();
    // Fixed steps catch the fixed clock up with the frame clock.
    while (w.fixedTime + w.fixedDeltaTime <= w.time + detail::kTimeEpsilon) {
        // With a step of 0.02, a frame of 0.05 s runs two steps and leaves about 0.01 for later
        // frames. During a pause time stands still, so no step falls due.
        w.fixedTime += w.fixedDeltaTime;
        // While this is set, Time reports the fixed clock and the fixed step as its delta.
        w.inFixed = true;
        w.Tick(1);
        w.RunSystems(SystemPhase::FixedStep);
        w.ResumeRoutines(detail::WaitKind::FixedUpdate);
        w.inFixed = false;
        // Objects created in this step get their Start before the next step or the Update.
        w.RunStarts();
    }
    w.Tick(0);
    w.ResumeRoutines(detail::WaitKind::NextFrame);
    w.RunSystems(SystemPhase::PostUpdate);
    w.Tick(2);
    w.RunSystems(SystemPhase::PostLate);
    w.ResumeRoutines(detail::WaitKind::EndOfFrame);
    // Last in the frame, so a Destroy without delay leaves the object usable until everything else
    // has run.
    w.RunDeferredDestroys();
}

namespace {
bool gFramesShown = true;
}

void FramesShown::Set(bool shown) {
    gFramesShown = shown;
}

bool FramesShown::Get() {
    return gFramesShown;
}

// The world goes first, so teardown callbacks run before the services are put back to their
// defaults. Hooks come last and find no objects left.
void Runtime::Reset() {
    FramesShown::Set(true);
    World::Get().ResetState();
    // The system layer sits below the engine and cannot register itself.
    Prefs::Reset();
    Application::Reset();
    QualitySettings::Reset();
    Screen::Reset();
    Random::Reset();
    Debug::SetEnabled(true);
    for (auto& hook : detail::ResetHooks()) detail::Guarded(hook);
}

// The result is always true and serves to register from a static's initialiser. Hooks are never
// removed, so whatever they capture must last as long as the process.
bool Runtime::OnReset(std::function<void()> reset) {
    detail::ResetHooks().push_back(std::move(reset));
    return true;
}

int Runtime::AddSystem(SystemPhase phase, std::function<void()> tick, int order) {
    World& w = World::Get();
    int id = w.nextSystemId++;
    // Inserts behind entries of equal order, so ties run in the order they were added: into orders
    // 0, 10, 10 a new 0 goes to index 1 and a new 10 to the end.
    auto it = std::upper_bound(w.systems.begin(), w.systems.end(), order,
                               [](int o, const World::System& s) { return o < s.order; });
    w.systems.insert(it, {id, phase, order, std::move(tick)});
    return id;
}

void Runtime::RemoveSystem(int id) {
    std::erase_if(World::Get().systems, [&](const World::System& s) { return s.id == id; });
}

namespace {
// Reaches inactive objects and disabled components too; what counts is that Awake has run.
template <class F>
void ForEachAwakeComponent(F&& f) {
    for (GameObject* go : Runtime::AllObjects(true))
        for (size_t i = 0; i < go->components().size(); ++i) {
            Component* c = go->components()[i].get();
            if (c->awoken()) detail::Guarded([&] { f(c); });
        }
}
}  // namespace

// Only tells the components. The clock is stopped by Time::PushPause, not here.
void Runtime::Pause(bool paused) {
    ForEachAwakeComponent([&](Component* c) { c->OnApplicationPause(paused); });
}

void Runtime::Quit() {
    ForEachAwakeComponent([](Component* c) { c->OnApplicationQuit(); });
}

// Dormant objects are left out even when inactive ones are asked for.
std::vector<GameObject*> Runtime::AllObjects(bool includeInactive) {
    std::vector<GameObject*> out;
    auto& objs = World::Get().objects;
    out.reserve(objs.size());
    for (auto& o : objs)
        if (!o->dormant() && (includeInactive || o->activeInHierarchy())) out.push_back(o.get());
    return out;
}

// ---- Time ------------------------------------------------------------------------------------

double Time::timeAsDouble() {
    World& w = World::Get();
    return w.inFixed ? w.fixedTime : w.time;
}
float Time::deltaTime() {
    World& w = World::Get();
    return w.inFixed ? w.fixedDeltaTime : w.deltaTime;
}
float Time::unscaledDeltaTime() {
    return World::Get().unscaledDeltaTime;
}
float Time::unscaledTime() {
    return static_cast<float>(World::Get().unscaledTime);
}
float Time::fixedDeltaTime() {
    return World::Get().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float dt) {
    // The floor keeps the catch-up loop in Step finite; with a step of 0 the fixed clock would
    // never reach the frame clock.
    World::Get().fixedDeltaTime = std::max(dt, 0.0001f);
}
float Time::fixedTime() {
    return static_cast<float>(World::Get().fixedTime);
}
float Time::timeScale() {
    // Reads 0 during a pause, while the scale that was set is kept and applies again after the
    // last PopPause.
    return World::Get().EffectiveScale();
}
void Time::SetTimeScale(float s) {
    World::Get().timeScale = std::max(s, 0.f);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(World::Get().realtime);
}
long long Time::frameCount() {
    return World::Get().frame;
}
bool Time::inFixedTimeStep() {
    return World::Get().inFixed;
}
float Time::maximumDeltaTime() {
    return World::Get().maxDeltaTime;
}
void Time::SetMaximumDeltaTime(float dt) {
    World::Get().maxDeltaTime = dt;
}
int Time::captureFramerate() {
    return World::Get().captureFramerate;
}
void Time::SetCaptureFramerate(int framesPerSecond) {
    // Zero or less turns capture pacing off; 25 makes each frame count as 0.04 s.
    World::Get().captureFramerate = framesPerSecond > 0 ? framesPerSecond : 0;
}
// Pauses nest: two pushes need two pops before time moves again.
void Time::PushPause() {
    ++World::Get().pauses;
}
void Time::PopPause() {
    World& w = World::Get();
    // A pop without a push is ignored, so the count cannot go negative and swallow a later pause.
    if (w.pauses > 0) --w.pauses;
}
int Time::pauseCount() {
    return World::Get().pauses;
}

// ---- destruction API -------------------------------------------------------------------------

void Destroy(Object* object, float delay) {
    // The delay runs on the scaled clock: called at time 5 with a delay of 2, the object goes at
    // the end of the first frame that reaches 7, and a pause postpones it. A negative delay counts
    // as 0. Repeated calls are harmless, as the earliest entry wins and the rest find the object
    // gone.
    if (!object) return;
    World& w = World::Get();
    w.deferred.push_back(
        World::Deferred{Ref<Object>(object), w.time + std::max(0.0, static_cast<double>(delay))});
}

void DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object))
        World::Get().DestroyNow(go);
    else if (auto* c = dynamic_cast<Component*>(object))
        World::Get().DestroyNow(c);
}

void DontDestroyOnLoad(Object* object) {
    // A component stands for its game object. A null argument fails both casts and ends quietly
    // below.
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(object)) go = c->gameObject();
    if (!go) return;
    if (go->transform()->parent()) {
        Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects.");
        return;
    }
    detail::SetScene(go, detail::kDontDestroyOnLoadScene);
}

}  // namespace engine

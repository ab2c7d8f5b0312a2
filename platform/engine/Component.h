#pragma once
// Components: the units of behaviour attached to a GameObject. The engine calls the lifecycle
// methods a component overrides; which ones it overrides is found at compile time when it is added,
// so objects that never tick cost nothing per frame.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct AnimationEvent;

namespace detail {
class World;
enum CallbackBits : uint8_t { kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4 };
// Counts calls that reached the default OnAnimatorMove, so the animator can tell whether any
// component of its object took the root motion over.
inline unsigned unhandledAnimatorMoves = 0;

// One component type's answers to "is it a T, and where is its T part": the pointer adjustment to
// each lookup type asked about so far. A lookup then costs an index instead of a dynamic_cast,
// whose walk of the type tree compares mangled names when the types come from several libraries.
// The adjustment is fixed by the most-derived type (virtual bases included), so each answer is
// worked out once. Like the rest of the world, the tables belong to the engine's one thread.
struct CastTable {
    static constexpr int32_t kUnknown = INT32_MIN;
    static constexpr int32_t kNotA = INT32_MIN + 1;
    std::vector<int32_t> offsets;  // by lookup type; kUnknown past the end
    int32_t Find(uint32_t target) const { return target < offsets.size() ? offsets[target] : kUnknown; }
    void Store(uint32_t target, int32_t offset);
};
// The table of a most-derived type; made on first sight, kept for the program's life. A type whose
// type_info is copied into several libraries may get one table per copy: each still answers right.
CastTable* CastTableOf(const std::type_info& type);
// A fresh index for one lookup type (a type asked for from several libraries may get several).
uint32_t NewCastTarget();
}  // namespace detail

class Component;
// dynamic_cast<T*>(c) for a component attached to an object (or null), answered from its type's
// table.
template <class T>
T* ComponentCast(Component* c);
template <class T>
const T* ComponentCast(const Component* c) {
    return ComponentCast<T>(const_cast<Component*>(c));
}

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const override;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Lifecycle, called by the engine. Awake once, when the object is first active; OnEnable and
    // OnDisable around every active-and-enabled span; Start once, before the first Update.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnAnimationEvent(const AnimationEvent& /*event*/) {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    // From the animator on the same object: its root motion is ready (overriding this takes the
    // motion over, so the animator leaves the transform alone), and its IK pass for a layer.
    virtual void OnAnimatorMove() { ++detail::unhandledAnimatorMoves; }
    virtual void OnAnimatorIK(int /*layerIndex*/) {}

    // Components without an enabled switch (plain components) count as always enabled.
    virtual bool enabled() const { return true; }
    bool isActiveAndEnabled() const;
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

    // Registered type name (set by the component registry; the C++ name otherwise).
    virtual std::string typeName() const;

    // The tick mask AddComponent<T> uses, for factories that build components by type name.
    template <class T>
    static constexpr uint8_t CallbackMaskFor() {
        return CallbackMaskOf<T>();
    }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class detail::World;
    friend class Behaviour;
    template <class T>
    friend T* ComponentCast(Component* c);
    template <class T>
    static constexpr uint8_t CallbackMaskOf();

    GameObject* gameObject_ = nullptr;
    detail::CastTable* casts_ = nullptr;  // set when attached
    uint8_t callbacks_ = 0;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;            // inside an active-and-enabled span (OnEnable called, OnDisable not yet)
    bool pendingDestroy_ = false;  // being destroyed right now
    bool startQueued_ = false;
    int listSlot_[3] = {-1, -1, -1};
};

// A component with an enabled switch and timed routines.
class Behaviour : public Component {
public:
    ~Behaviour() override { StopAllCoroutines(); }
    bool enabled() const override { return enabled_; }
    void SetEnabled(bool on);

    // Runs the routine's first step now; later steps run from the engine's loop. Routines stop
    // when the behaviour is disabled, deactivated or destroyed, and do not restart on enable.
    CoroutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(const CoroutineHandle& handle);
    void StopAllCoroutines();
    size_t runningCoroutines() const;

protected:
    Behaviour() = default;

private:
    friend class detail::World;
    bool enabled_ = true;
    // From the block lists, as the routines' own states are: a behaviour's first routine in play
    // allocates nothing.
    std::vector<std::shared_ptr<detail::RoutineState>,
                detail::BlockAllocator<std::shared_ptr<detail::RoutineState>>>
        routines_;
};

template <class T>
constexpr uint8_t Component::CallbackMaskOf() {
    uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= detail::kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        m |= detail::kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= detail::kLateUpdate;
    return m;
}

template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        detail::CastTable* table = c->casts_;
        if (!table) return dynamic_cast<T*>(c);  // not attached yet
        static const uint32_t target = detail::NewCastTarget();
        const int32_t offset = table->Find(target);
        if (offset == detail::CastTable::kNotA) return nullptr;
        if (offset != detail::CastTable::kUnknown)
            return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
        T* t = dynamic_cast<T*>(c);
        const auto* at = reinterpret_cast<const char*>(t);
        const auto* from = reinterpret_cast<const char*>(c);
        table->Store(target, t ? static_cast<int32_t>(at - from) : detail::CastTable::kNotA);
        return t;
    }
}

}  // namespace engine

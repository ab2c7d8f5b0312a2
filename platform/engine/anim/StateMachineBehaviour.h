#pragma once
// Behaviours that controllers attach to states and sub-state machines by class name. Every
// animator gets its own instance of each attached behaviour, so a behaviour may keep per-actor
// state in its fields.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/anim/AnimationEvent.h"

namespace engine {

class Animator;

// The inspector fields a controller gives one behaviour. Read(name, out) leaves `out` alone
// when the field is absent and throws when it has the wrong type; fields nobody read are
// reported by the loader, so a misspelt name fails at load.
class BehaviourFields {
public:
    using Value = std::variant<bool, std::int64_t, double, std::string>;

    void Read(const std::string& name, bool& out);
    void Read(const std::string& name, int& out);
    void Read(const std::string& name, float& out);
    void Read(const std::string& name, std::string& out);
    // Enumerations are stored as their integer values.
    template <class E>
    requires std::is_enum_v<E>
    void Read(const std::string& name, E& out) {
        int v = static_cast<int>(out);
        Read(name, v);
        out = static_cast<E>(v);
    }

    void Add(std::string name, Value value) { values_.push_back({std::move(name), std::move(value), false}); }
    // First field no Read call asked for, or nullptr.
    const std::string* FirstUnread() const;

private:
    struct Entry {
        std::string name;
        Value value;
        bool read;
    };
    Entry* Find(const std::string& name);
    std::vector<Entry> values_;
};

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;

    // Once, when the animator creates the instance, before any state callback.
    virtual void OnEnable() {}
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/,
                              int /*layerIndex*/) {}
    // Every animator update between the entry and the exit update.
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/,
                               int /*layerIndex*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {
    }
    // On a behaviour of a sub-state machine: the machine was entered through its entry.
    virtual void OnStateMachineEnter(Animator& /*animator*/, int /*stateMachinePathHash*/) {}

    // Takes the controller's inspector values for this instance.
    virtual void ReadFields(BehaviourFields& /*fields*/) {}

    using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;
    // Makes a class known to controllers under `className`; returns true so it can initialise
    // a static: `static const bool registered = StateMachineBehaviour::Register<MyBehaviour>("MyBehaviour");`
    static bool Register(std::string className, Factory factory);
    template <class T>
    static bool Register(std::string className) {
        return Register(std::move(className), [] { return std::make_unique<T>(); });
    }
    // nullptr for an unknown class.
    static std::unique_ptr<StateMachineBehaviour> Create(const std::string& className);
    static bool IsRegistered(const std::string& className);
};

}  // namespace engine

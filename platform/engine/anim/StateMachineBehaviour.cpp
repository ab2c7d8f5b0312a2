/*
 * Creates state machine behaviours by class name and feeds them their configured fields. Factories
 * are kept in one process-wide map. Each typed Read looks its field up and marks it as read, so
 * that FirstUnread can afterwards report a name nobody asked for.
 */
#include "platform/engine/anim/StateMachineBehaviour.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_map>

namespace engine {

namespace {
// Class registrations are type information, not world state: they survive world resets.
std::unordered_map<std::string, StateMachineBehaviour::Factory>& Factories() {
    // Built on first use, so registrations made during static initialisation find it ready.
    static std::unordered_map<std::string, StateMachineBehaviour::Factory> factories;
    return factories;
}

[[noreturn]] void WrongType(const std::string& name, const char* wanted) {
    throw std::invalid_argument("field \"" + name + "\" must be " + wanted);
}
}  // namespace

BehaviourFields::Entry* BehaviourFields::Find(const std::string& name) {
    // The mark is set on lookup, before the type is checked.
    for (auto& e : values_)
        if (e.name == name) {
            e.read = true;
            return &e;
        }
    return nullptr;
}

void BehaviourFields::Read(const std::string& name, bool& out) {
    // An absent field leaves out untouched, so the caller's default stands.
    if (Entry* e = Find(name)) {
        if (!std::holds_alternative<bool>(e->value)) WrongType(name, "a boolean");
        out = std::get<bool>(e->value);
    }
}

void BehaviourFields::Read(const std::string& name, int& out) {
    if (Entry* e = Find(name)) {
        if (!std::holds_alternative<std::int64_t>(e->value)) WrongType(name, "an integer");
        std::int64_t v = std::get<std::int64_t>(e->value);
        // Checked before the cast, which would otherwise change the value silently.
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            WrongType(name, "a 32-bit integer");
        out = static_cast<int>(v);
    }
}

void BehaviourFields::Read(const std::string& name, float& out) {
    if (Entry* e = Find(name)) {
        // Whole numbers are accepted too, so 2 works as well as 2.0.
        if (auto* i = std::get_if<std::int64_t>(&e->value))
            out = static_cast<float>(*i);
        else if (auto* d = std::get_if<double>(&e->value))
            out = static_cast<float>(*d);
        else
            WrongType(name, "a number");
    }
}

void BehaviourFields::Read(const std::string& name, std::string& out) {
    if (Entry* e = Find(name)) {
        if (!std::holds_alternative<std::string>(e->value)) WrongType(name, "a string");
        out = std::get<std::string>(e->value);
    }
}

// Meaningful only once all fields have been read; the pointer refers into this object's own
// entries.
const std::string* BehaviourFields::FirstUnread() const {
    for (auto& e : values_)
        if (!e.read) return &e.name;
    return nullptr;
}

bool StateMachineBehaviour::Register(std::string className, Factory factory) {
    // Registering a name again replaces its factory.
    Factories()[std::move(className)] = std::move(factory);
    return true;
}

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviour::Create(const std::string& className) {
    auto it = Factories().find(className);
    // An unknown class gives null, which the caller must check.
    return it == Factories().end() ? nullptr : it->second();
}

bool StateMachineBehaviour::IsRegistered(const std::string& className) {
    return Factories().count(className) != 0;
}

}  // namespace engine

/*
 * Keeps a table from class name to listed methods and turns JSON listener entries into calls that
 * point into it. Add fills the table; ReadPersistentCalls looks each entry up with Find, reads its
 * argument at once and leaves its target as a binding to be filled at instantiation. A
 * PersistentCall then holds a plain pointer to a table entry, which stays valid while the table
 * lives, because entries are not erased or replaced and map nodes do not move.
 */
#include <nlohmann/json.hpp>

#include "platform/engine/Fields.h"
#include "platform/engine/Methods.h"

#include <map>

#include "platform/engine/system/Debug.h"

namespace engine {
namespace {

struct ClassMethods {
    // type_index has no default constructor, so void fills the slot until Add stores the real
    // type.
    std::type_index type = typeid(void);
    std::map<std::string, Method, std::less<>> byName;
};

// Built on first use: registration runs during static initialisation, in any order.
std::map<std::string, ClassMethods, std::less<>>& Classes() {
    static std::map<std::string, ClassMethods, std::less<>> classes;
    return classes;
}

}  // namespace

bool MethodRegistry::Add(std::string className, std::type_index type, std::vector<Method> methods) {
    auto [it, added] = Classes().try_emplace(std::move(className));
    ClassMethods& c = it->second;
    // A second listing with the same name and type merges into the first; one with another C++
    // type is refused before any of its methods go in.
    if (!added && c.type != type) {
        Debug::LogError("methods of '" + it->first + "' are listed twice, by " +
                        ComponentRegistry::NameOf(c.type) + " and " + ComponentRegistry::NameOf(type));
        return false;
    }
    c.type = type;
    for (Method& m : methods) {
        // Copied because m, with its name, is moved on the next line. For a duplicate method name
        // the first entry stays.
        std::string name = m.name;
        c.byName.try_emplace(std::move(name), std::move(m));
    }
    return true;
}

const Method* MethodRegistry::Find(std::string_view className, std::string_view method) {
    auto c = Classes().find(className);
    if (c == Classes().end()) return nullptr;
    auto m = c->second.byName.find(method);
    return m == c->second.byName.end() ? nullptr : &m->second;
}

bool MethodRegistry::HasClass(std::string_view className) {
    return Classes().find(className) != Classes().end();
}

bool PersistentCall::SetTarget(Object* target) {
    // accepts is a dynamic_cast to the listing class, so instances of derived classes pass too.
    if (!target || !method_->accepts(target)) return false;
    target_ = Ref<Object>(target);
    return true;
}

void PersistentCall::Invoke() const {
    if (Object* t = target_.TryGet()) method_->call(t, argument_);
}

void PersistentCall::Remap(const RefRemap& map) {
    if (Object* t = target_.TryGet())
        if (Object* clone = map.Find(t)) target_ = Ref<Object>(clone);
    // Null for a method without an argument, as MakeMethod sets it only when there is one.
    if (method_->remapArgument) method_->remapArgument(argument_, map);
}

namespace detail {

void ReadPersistentCalls(const TemplateJson& j, const FieldReader& r,
                         PersistentCall* (*reach)(void* event, size_t i),
                         const std::function<void(PersistentCall)>& add) {
    r.Expect(j.is_array(), j, "array of {\"target\", \"component\", \"method\", \"argument\"}");
    for (size_t i = 0; i < j.size(); ++i) {
        const TemplateJson& e = j[i];
        // reach and i are captured by value because the lambda is used at instantiation, after
        // this loop has ended.
        FieldReader at =
            r.Part(FieldReader::IndexSuffix(i), [reach, i](void* event) -> void* { return reach(event, i); });
        at.Expect(e.is_object(), e, "object");
        CheckKeys(e, at, {"target", "component", "method", "argument"});
        auto text = [&](const char* key) {
            auto it = e.find(key);
            if (it == e.end()) at.Fail(std::string("missing \"") + key + "\"");
            std::string s;
            ReadValue(*it, s, at.At(std::string(".") + key));
            return s;
        };
        std::string path = text("target"), key = text("component"), name = text("method");
        // "Aim#2" gives "Aim"; without a '#', find returns npos and substr keeps the whole key.
        const std::string typeName = key.substr(0, key.find('#'));
        const Method* method = MethodRegistry::Find(typeName, name);
        if (!method) {
            // The component is blamed only when neither registry knows the name; a known component
            // without this method fails at ".method" below.
            if (!MethodRegistry::HasClass(typeName) && !ComponentRegistry::Find(typeName))
                at.At(".component").Fail("unknown component '" + typeName + "'");
            at.At(".method").Fail(typeName + " has no listed method '" + name + "'");
        }
        PersistentCall call(method);
        auto arg = e.find("argument");
        if (method->takesArgument && arg == e.end()) at.Fail(name + " takes an argument");
        if (!method->takesArgument && arg != e.end()) at.At(".argument").Fail(name + " takes no argument");
        if (arg != e.end())
            method->readArgument(*arg, call.argument(), at.Part(".argument", [](void* c) -> void* {
                return &static_cast<PersistentCall*>(c)->argument();
            }));
        // "Type" binds the first component of that type on the target, "Type#2" the one with that key.
        Binding& b = at.Part(".target", [](void* c) { return c; }).AddBinding();
        b.path = std::move(path);
        if (key != typeName) b.componentKey = key;
        b.typeName = typeName;
        // slot is the PersistentCall itself, since the ".target" part passes its pointer through
        // unchanged.
        b.assign = [](void* slot, Object* target) {
            return static_cast<PersistentCall*>(slot)->SetTarget(target);
        };
        add(std::move(call));
    }
}

}  // namespace detail
}  // namespace engine

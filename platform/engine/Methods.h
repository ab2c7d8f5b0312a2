#pragma once
// Named methods of components, for the listeners that scenes and templates declare on events (a
// button's onClick). One macro lists them; place it like VDR_COMPONENT (namespace scope, in the
// class's own namespace, in the class's source file):
//
//   // UIManagerMenu.cpp
//   namespace VDR {
//   VDR_METHODS(UIManagerMenu, ShowScreen, Back);
//   }
//
// A listed method is public, takes no argument or one of any field type (bool, int, float,
// std::string, Ref<T>, ...) by value or const reference; its result is ignored. A base's method
// is listed under the class that files name: VDR_METHODS(Button, Press). An overloaded name
// cannot be listed. Files name a method by the registered class name and the method name. The
// source file that lists methods also includes Fields.h, which reads their arguments.
#include <any>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/ComponentRegistry.h"

namespace engine {

struct Method {
    std::string name;
    bool takesArgument = false;
    bool (*accepts)(const Object* target) = nullptr;  // an instance of the listing class
    void (*call)(Object* target, const std::any& argument) = nullptr;
    // Reads the argument into `out`; references in it are bound at instantiation through `r`.
    void (*readArgument)(const TemplateJson& j, std::any& out, const FieldReader& r) = nullptr;
    void (*remapArgument)(std::any& argument, const RefRemap& map) = nullptr;
};

class MethodRegistry {
public:
    // Returns false (and logs) when the class name is taken by another type.
    static bool Add(std::string className, std::type_index type, std::vector<Method> methods);
    // Null when the class lists no such method.
    static const Method* Find(std::string_view className, std::string_view method);
    static bool HasClass(std::string_view className);
};

// A listener a file declares: a method of a target component, with its fixed argument.
class PersistentCall {
public:
    explicit PersistentCall(const Method* method) : method_(method) {}

    const Method& method() const { return *method_; }
    Object* target() const { return target_.TryGet(); }
    // False, leaving the target as it was, when `target` is not of the method's class.
    bool SetTarget(Object* target);
    std::any& argument() { return argument_; }
    // Calls the method; does nothing once the target is destroyed.
    void Invoke() const;
    // A target (or a reference argument) inside a cloned tree moves to its clone.
    void Remap(const RefRemap& map);

private:
    const Method* method_;
    Ref<Object> target_;
    std::any argument_;
};

namespace detail {

// [{"target": "Panel/Menu", "component": "UIManagerMenu", "method": "ShowScreen", "argument": 3}]:
// one call per entry, handed to `add` in order. `reach(event, i)` finds call i in the event the
// value is copied into, where targets and reference arguments are bound at instantiation.
void ReadPersistentCalls(const TemplateJson& j, const FieldReader& r,
                         PersistentCall* (*reach)(void* event, size_t i),
                         const std::function<void(PersistentCall)>& add);

template <class>
struct MethodSignature;
template <class R, class O, class... A>
struct MethodSignature<R (O::*)(A...)> {
    using params = std::tuple<A...>;
};
template <class R, class O, class... A>
struct MethodSignature<R (O::*)(A...) const> : MethodSignature<R (O::*)(A...)> {};
template <class R, class O, class... A>
struct MethodSignature<R (O::*)(A...) noexcept> : MethodSignature<R (O::*)(A...)> {};
template <class R, class O, class... A>
struct MethodSignature<R (O::*)(A...) const noexcept> : MethodSignature<R (O::*)(A...)> {};

template <class C, auto M>
Method MakeMethod(const char* name) {
    using Params = typename MethodSignature<decltype(M)>::params;
    static_assert(std::tuple_size_v<Params> <= 1, "a listed method takes no argument or one");
    Method m;
    m.name = name;
    m.accepts = [](const Object* o) { return dynamic_cast<const C*>(o) != nullptr; };
    if constexpr (std::tuple_size_v<Params> == 0) {
        m.call = [](Object* o, const std::any&) {
            if (C* c = dynamic_cast<C*>(o)) (c->*M)();
        };
    } else {
        using P = std::tuple_element_t<0, Params>;
        using A = std::remove_cvref_t<P>;
        static_assert(!std::is_lvalue_reference_v<P> || std::is_const_v<std::remove_reference_t<P>>,
                      "a listed method takes its argument by value or const reference");
        m.takesArgument = true;
        m.call = [](Object* o, const std::any& a) {
            if (C* c = dynamic_cast<C*>(o)) (c->*M)(*std::any_cast<A>(&a));
        };
        m.readArgument = [](const TemplateJson& j, std::any& out, const FieldReader& r) {
            A& value = out.emplace<A>();
            FieldTraits<A>::Read(j, value, r.Part("", [](void* a) -> void* {
                return std::any_cast<A>(static_cast<std::any*>(a));
            }));
        };
        m.remapArgument = [](std::any& a, const RefRemap& map) { RemapValue(*std::any_cast<A>(&a), map); };
    }
    return m;
}

template <class C>
bool RegisterMethods(const char* className, std::initializer_list<Method> methods) {
    static_assert(std::is_base_of_v<Component, C>, "VDR_METHODS is for components");
    return MethodRegistry::Add(className, typeid(C), std::vector<Method>(methods));
}

}  // namespace detail
}  // namespace engine

#define VDR_DETAIL_METHOD(owner, method) ::engine::detail::MakeMethod<owner, &owner::method>(#method)

#define VDR_METHODS(Class, ...)                                         \
    [[maybe_unused]] static const bool vdr_methods_registered_##Class = \
        ::engine::detail::RegisterMethods<Class>(                       \
            #Class, {VDR_DETAIL_FOR_EACH(VDR_DETAIL_METHOD, Class __VA_OPT__(, ) __VA_ARGS__)})

#pragma once
// Remote calls into components: one macro in a component's .cpp lists the methods other clients
// may call on it by name (place it like VDR_COMPONENT, at the end of Class.cpp):
//
//   VDR_NETWORK_METHODS(Door, OpenRPC, SetLockRPC);
//
// A listed method is public, not overloaded, and takes the service's value types (bool, uint8_t,
// int16_t, int32_t, int64_t, float, double, std::string, net::Bytes, Vector3, Quaternion,
// net::ValueArray, net::ValueMap) by value or const reference, or `const net::Value&` for any
// value; a last `const net::MessageInfo&` receives the call's sender and server time. A call whose
// argument count or types do not match is refused, never converted. List a method once, under the
// class that declares it; classes derived from it are reached through it.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/net/View.h"

namespace multiplayer {

struct NetworkMethod {
    std::string name;
    std::string signature;  // "(int32, float)", for the log
    bool (*accepts)(const engine::Component* target) = nullptr;
    // Empty when the arguments fit; else why they do not (nothing was called).
    std::string (*check)(const net::ValueArray& args) = nullptr;
    void (*call)(engine::Component* target, const net::ValueArray& args,
                 const net::MessageInfo& info) = nullptr;
};

class NetworkMethodRegistry {
public:
    static bool Add(std::string className, std::vector<NetworkMethod> methods);
    // The method `name` as `target`'s class (or a listed base) declares it; null when none does.
    static const NetworkMethod* Find(const engine::Component* target, std::string_view name);
};

namespace detail {

template <class>
struct NetSignature;
template <class R, class O, class... A>
struct NetSignature<R (O::*)(A...)> {
    using params = std::tuple<A...>;
};
template <class R, class O, class... A>
struct NetSignature<R (O::*)(A...) const> : NetSignature<R (O::*)(A...)> {};
template <class R, class O, class... A>
struct NetSignature<R (O::*)(A...) noexcept> : NetSignature<R (O::*)(A...)> {};
template <class R, class O, class... A>
struct NetSignature<R (O::*)(A...) const noexcept> : NetSignature<R (O::*)(A...)> {};

template <class P>
using Bare = std::remove_cvref_t<P>;

template <class P>
constexpr bool kIsInfo = std::is_same_v<Bare<P>, net::MessageInfo>;
template <class P>
constexpr bool kIsAny = std::is_same_v<Bare<P>, net::Value>;

template <class P>
constexpr bool kIsWireType = [] {
    constexpr size_t i = net::IndexOf<Bare<P>>(static_cast<net::Value::Storage*>(nullptr));
    return i > 0 && i < std::variant_size_v<net::Value::Storage>;
}();

template <class P>
constexpr void CheckParam() {
    static_assert(!std::is_lvalue_reference_v<P> || std::is_const_v<std::remove_reference_t<P>>,
                  "a network method takes its arguments by value or const reference");
    static_assert(kIsInfo<P> || kIsAny<P> || kIsWireType<P>,
                  "a network method's arguments are the service's value types");
}

template <class P>
const char* ParamName() {
    if constexpr (kIsAny<P>)
        return "any";
    else
        return net::ValueTypeName(net::Value::TypeOf<Bare<P>>());
}

template <class P>
bool Fits(const net::Value& v) {
    if constexpr (kIsAny<P>)
        return true;
    else
        return v.Is<Bare<P>>();
}

template <class P>
decltype(auto) Arg(const net::Value& v) {
    if constexpr (kIsAny<P>)
        return (v);
    else
        return (*v.TryGet<Bare<P>>());
}

template <class C, auto M>
NetworkMethod MakeNetworkMethod(const char* name) {
    using Params = typename NetSignature<decltype(M)>::params;
    constexpr size_t kAll = std::tuple_size_v<Params>;
    constexpr bool kTakesInfo = [] {
        if constexpr (kAll == 0)
            return false;
        else
            return kIsInfo<std::tuple_element_t<kAll - 1, Params>>;
    }();
    constexpr size_t kArgs = kTakesInfo ? kAll - 1 : kAll;
    NetworkMethod m;
    m.name = name;
    [&]<size_t... I>(std::index_sequence<I...>) {
        (CheckParam<std::tuple_element_t<I, Params>>(), ...);
        static_assert(((!kIsInfo<std::tuple_element_t<I, Params>>)&&...),
                      "the message info is a network method's last parameter");
        std::string sig = "(";
        ((sig += (I ? ", " : ""), sig += ParamName<std::tuple_element_t<I, Params>>()), ...);
        m.signature = sig + ")";
    }
    (std::make_index_sequence<kArgs>{});
    m.accepts = [](const engine::Component* c) { return dynamic_cast<const C*>(c) != nullptr; };
    m.check = [](const net::ValueArray& args) -> std::string {
        if (args.size() != kArgs)
            return "takes " + std::to_string(kArgs) + " argument(s), got " + std::to_string(args.size());
        std::string bad;
        [&]<size_t... I>(std::index_sequence<I...>) {
            ((bad.empty() && !Fits<std::tuple_element_t<I, Params>>(args[I])
                  ? (void)(bad = "argument " + std::to_string(I) + " is " +
                                 net::ValueTypeName(args[I].type()) + ", expected " +
                                 ParamName<std::tuple_element_t<I, Params>>())
                  : (void)0),
             ...);
        }
        (std::make_index_sequence<kArgs>{});
        return bad;
    };
    m.call = [](engine::Component* c, const net::ValueArray& args, const net::MessageInfo& info) {
        C* self = dynamic_cast<C*>(c);
        if (!self) return;
        [&]<size_t... I>(std::index_sequence<I...>) {
            if constexpr (kTakesInfo)
                (self->*M)(Arg<std::tuple_element_t<I, Params>>(args[I])..., info);
            else
                (self->*M)(Arg<std::tuple_element_t<I, Params>>(args[I])...);
        }
        (std::make_index_sequence<kArgs>{});
        (void)info;
    };
    return m;
}

template <class C>
bool RegisterNetworkMethods(const char* className, std::initializer_list<NetworkMethod> methods) {
    static_assert(std::is_base_of_v<engine::Component, C>, "VDR_NETWORK_METHODS is for components");
    return NetworkMethodRegistry::Add(className, std::vector<NetworkMethod>(methods));
}

}  // namespace detail
}  // namespace multiplayer

#define VDR_DETAIL_NETWORK_METHOD(owner, method) \
    ::multiplayer::detail::MakeNetworkMethod<owner, &owner::method>(#method)

#define VDR_NETWORK_METHODS(Class, ...)                        \
    inline const bool vdr_network_methods_registered_##Class = \
        ::multiplayer::detail::RegisterNetworkMethods<Class>(  \
            #Class, {VDR_DETAIL_FOR_EACH(VDR_DETAIL_NETWORK_METHOD, Class __VA_OPT__(, ) __VA_ARGS__)})

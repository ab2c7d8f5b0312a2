#pragma once
// A call from core (or another low layer) into a layer above it, answered by a plain function
// that the upper layer sets as its code loads. Each hook is declared once, with VDR_HOOK, and called
// as a function: `MatchHud::AddRadarActor(actor)`. Every hook a program calls is listed here as it
// starts, so one check at start-up (ReportUnsetHooks) names any hook nothing set, and a call that
// still finds one unset stops the program naming it, instead of quietly doing nothing.
#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace VDR {

template <std::size_t N>
struct HookName {
    char text[N];
    constexpr HookName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

class HookRegistry {
public:
    // Lists a hook; called once per hook before main.
    static bool Add(const char* name, bool (*isSet)());
    // Every listed hook, in name order; those nothing set.
    static std::vector<std::string> Names();
    static std::vector<std::string> Unset();
    [[noreturn]] static void CalledUnset(const char* name);
};

// Writes "<program>: hook left unset: <name>" to stderr for each hook nothing set; how many.
int ReportUnsetHooks(const char* program);

template <HookName Name, class Signature>
class Hook;

template <HookName Name, class R, class... Args>
class Hook<Name, R(Args...)> {
public:
    using Function = R (*)(Args...);

    static void Set(Function function) {
        Listed();
        function_ = function;
    }
    // What answers now (a test puts it back after answering in its place).
    static Function Get() { return function_; }
    static bool IsSet() { return function_ != nullptr; }
    static const char* GetName() { return Name.text; }

    R operator()(Args... args) const {
        Listed();
        if (!function_) HookRegistry::CalledUnset(Name.text);
        return function_(std::forward<Args>(args)...);
    }

private:
    // Naming the flag makes it exist, so any hook that is set or called somewhere is listed.
    static void Listed() { (void)&listed_; }

    // Constant-initialized: a Set run before this file's own initializers is never undone.
    static inline Function function_ = nullptr;
    static inline const bool listed_ = HookRegistry::Add(Name.text, &IsSet);
};

}  // namespace VDR

// Declares the hook `name` of the owner class, called as `Owner::name(…)`:
// VDR_HOOK(MatchHud, AddRadarActor, void(const ActorData& actor));
#define VDR_HOOK(owner, name, ...) \
    static constexpr ::VDR::Hook<#owner "::" #name, __VA_ARGS__> name {}

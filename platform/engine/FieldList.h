#pragma once
// Field lists without the JSON reader behind them: what a struct's header needs to declare the
// fields templates may set on it (VDR_STRUCT), and the plumbing the registration macros of
// Fields.h share. Including it costs next to nothing, so headers may.
//
//   struct DamageSpan { float min = 0, max = 0; };
//   VDR_STRUCT(DamageSpan, min, max);
#include <tuple>

namespace engine::detail {

template <class Owner, class F>
struct FieldDesc {
    using owner = Owner;
    using type = F;
    const char* name;
    F Owner::*member;
};
template <class Owner, class F>
constexpr FieldDesc<Owner, F> MakeField(const char* name, F Owner::*member) {
    return {name, member};
}

}  // namespace engine::detail

// Preprocessor plumbing: applies a macro to every field name (up to 256).
#define VDR_DETAIL_PARENS ()
#define VDR_DETAIL_EXPAND(...) \
    VDR_DETAIL_EXPAND4(VDR_DETAIL_EXPAND4(VDR_DETAIL_EXPAND4(VDR_DETAIL_EXPAND4(__VA_ARGS__))))
#define VDR_DETAIL_EXPAND4(...) \
    VDR_DETAIL_EXPAND3(VDR_DETAIL_EXPAND3(VDR_DETAIL_EXPAND3(VDR_DETAIL_EXPAND3(__VA_ARGS__))))
#define VDR_DETAIL_EXPAND3(...) \
    VDR_DETAIL_EXPAND2(VDR_DETAIL_EXPAND2(VDR_DETAIL_EXPAND2(VDR_DETAIL_EXPAND2(__VA_ARGS__))))
#define VDR_DETAIL_EXPAND2(...) \
    VDR_DETAIL_EXPAND1(VDR_DETAIL_EXPAND1(VDR_DETAIL_EXPAND1(VDR_DETAIL_EXPAND1(__VA_ARGS__))))
#define VDR_DETAIL_EXPAND1(...) __VA_ARGS__
#define VDR_DETAIL_FOR_EACH(macro, owner, ...) \
    __VA_OPT__(VDR_DETAIL_EXPAND(VDR_DETAIL_FOR_EACH_STEP(macro, owner, __VA_ARGS__)))
#define VDR_DETAIL_FOR_EACH_STEP(macro, owner, first, ...) \
    macro(owner, first) __VA_OPT__(, VDR_DETAIL_FOR_EACH_AGAIN VDR_DETAIL_PARENS(macro, owner, __VA_ARGS__))
#define VDR_DETAIL_FOR_EACH_AGAIN() VDR_DETAIL_FOR_EACH_STEP
#define VDR_DETAIL_FIELD(owner, field) ::engine::detail::MakeField(#field, &owner::field)
#define VDR_DETAIL_FIELDS(owner, ...) \
    ::std::make_tuple(VDR_DETAIL_FOR_EACH(VDR_DETAIL_FIELD, owner __VA_OPT__(, ) __VA_ARGS__))

#define VDR_STRUCT(Struct, ...)                                      \
    inline auto vdr_fields(Struct*) {                                \
        return VDR_DETAIL_FIELDS(Struct __VA_OPT__(, ) __VA_ARGS__); \
    }

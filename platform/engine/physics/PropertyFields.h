#pragma once
// Inspector fields reached through a getter and a setter, for components whose setters must run
// (a collider's shape takes effect in the very next query only through them). Registers with the
// component registry like VDR_COMPONENT, under the field names given:
//
//   VDR_PROPERTY_COMPONENT(BoxCollider, VDR_PROPERTY(BoxCollider, center, SetCenter), ...);
#include <memory>
#include <tuple>
#include <type_traits>

#include "platform/engine/Fields.h"

namespace engine::detail {

template <class C, class Get, class Set>
struct PropertyDesc {
    const char* name;
    Get get;
    Set set;
};

template <class C, class Get, class Set>
constexpr PropertyDesc<C, Get, Set> MakeProperty(const char* name, Get get, Set set) {
    return {name, get, set};
}

template <class C, class... P>
bool RegisterPropertyComponent(const char* name, bool isBehaviour, P... props) {
    auto t = std::make_unique<ComponentType>();
    t->name = name;
    t->type = typeid(C);
    t->callbackMask = Component::CallbackMaskFor<C>();
    t->isBehaviour = isBehaviour;
    if constexpr (!std::is_abstract_v<C>)
        t->create = []() -> std::unique_ptr<Component> { return std::make_unique<C>(); };
    (t->fields.push_back(
         std::make_unique<PropertyField<C, std::decay_t<std::invoke_result_t<decltype(props.get), const C&>>,
                                        decltype(props.get), decltype(props.set)>>(props.name, props.get,
                                                                                   props.set)),
     ...);
    return ComponentRegistry::Add(std::move(t));
}

}  // namespace engine::detail

#define VDR_PROPERTY(Class, name, setter) \
    ::engine::detail::MakeProperty<Class>(#name, &Class::name, &Class::setter)

#define VDR_PROPERTY_COMPONENT(Class, ...)                                \
    [[maybe_unused]] static const bool vdr_component_registered_##Class = \
        ::engine::detail::RegisterPropertyComponent<Class>(               \
            #Class, std::is_base_of_v<::engine::Behaviour, Class> __VA_OPT__(, ) __VA_ARGS__)

#pragma once
// Inspector fields of the UI components. Plain public fields register as the registry's macro
// does; properties (a rect's anchors, a slider's range, a label's text) register with their
// getter and setter, so templates set them the way code does and the widget stays consistent.
//
//   inline const bool vdr_ui_registered_Slider = detail::UiType<Slider>("Slider")
//       .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
//       .Field("fillRect", &Slider::fillRect).Register();
#include <memory>
#include <type_traits>

#include "platform/engine/Fields.h"

namespace engine::detail {

template <class C, class T, class Get, class Set>
class PropertyField final : public FieldOps {
public:
    PropertyField(const char* name, Get get, Set set) : FieldOps(name), get_(get), set_(set) {}

    FieldAssignment Parse(const TemplateJson& j, const FieldReader& reader) const override {
        FieldAssignment a;
        a.field = this;
        auto value = std::make_shared<T>();
        FieldTraits<T>::Read(j, *value, reader);
        Set set = set_;
        a.apply = [value = std::shared_ptr<const T>(std::move(value)), set](Component* c) {
            (static_cast<C*>(c)->*set)(*value);
        };
        return a;
    }
    void Copy(const Component& from, Component& to) const override {
        // A rect copies its whole layout state at once, so a copy placed later reads the same.
        if constexpr (requires(C & t, const C& f) { t.CopyLayoutFrom(f); })
            static_cast<C&>(to).CopyLayoutFrom(static_cast<const C&>(from));
        else
            (static_cast<C&>(to).*set_)((static_cast<const C&>(from).*get_)());
    }
    void Remap(Component&, const RefRemap&) const override {}

private:
    Get get_;
    Set set_;
};

template <class C>
class UiType {
public:
    explicit UiType(const char* name) : type_(std::make_unique<ComponentType>()) {
        type_->name = name;
        type_->type = typeid(C);
        type_->callbackMask = Component::CallbackMaskFor<C>();
        type_->isTransform = std::is_base_of_v<Transform, C>;
        type_->isBehaviour = std::is_base_of_v<Behaviour, C>;
        type_->create = []() -> std::unique_ptr<Component> { return std::make_unique<C>(); };
    }
    template <class Owner, class F>
    UiType& Field(const char* name, F Owner::*member) {
        type_->fields.push_back(std::make_unique<TypedField<C, Owner, F>>(name, member));
        return *this;
    }
    template <class Owner, class G, class Arg>
    UiType& Property(const char* name, G (Owner::*get)() const, void (Owner::*set)(Arg)) {
        using T = std::decay_t<G>;
        type_->fields.push_back(
            std::make_unique<PropertyField<C, T, G (Owner::*)() const, void (Owner::*)(Arg)>>(name, get,
                                                                                              set));
        return *this;
    }
    // Any shared block of fields: `f(*this)`.
    template <class F>
    UiType& With(F&& f) {
        f(*this);
        return *this;
    }
    bool Register() { return ComponentRegistry::Add(std::move(type_)); }

private:
    std::unique_ptr<ComponentType> type_;
};

}  // namespace engine::detail

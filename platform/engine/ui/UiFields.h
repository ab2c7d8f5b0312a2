#pragma once
// Inspector fields of the UI components. Plain public fields register as the registry's macro
// does; properties (a rect's anchors, a slider's range, a label's text) register with their
// getter and setter, so templates set them the way code does and the widget stays consistent.
//
//   [[maybe_unused]] static const bool vdr_ui_registered_Slider = detail::UiType<Slider>("Slider")
//       .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
//       .Field("fillRect", &Slider::fillRect).Register();
#include <memory>
#include <type_traits>

#include "platform/engine/Fields.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Selectable.h"

namespace engine::detail {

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
        type_->fields.push_back(MakeFieldOps<C>(name, member));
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

// The fields every graphic and every selectable widget shares.
template <class C>
void GraphicFields(UiType<C>& t) {
    t.Property("color", &Graphic::color, &Graphic::SetColor).Field("raycastTarget", &Graphic::raycastTarget);
}
template <class C>
void SelectableFields(UiType<C>& t) {
    t.Property("interactable", &Selectable::interactable, &Selectable::SetInteractable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("transition", &Selectable::transition)
        .Field("colors", &Selectable::colors);
}

}  // namespace engine::detail

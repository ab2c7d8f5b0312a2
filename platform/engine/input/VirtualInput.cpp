/*
 * Keeps a registry of named axes that one side sets and another reads by name. The axes are shared
 * pointers in one map, so a caller may hold an axis and update it directly while GetAxis finds the
 * same object. A runtime reset empties the map.
 */
#include "platform/engine/input/VirtualInput.h"

#include <map>

#include "platform/engine/Runtime.h"

namespace engine {

namespace {

// std::less<> lets find take a string_view without building a string.
std::map<std::string, std::shared_ptr<VirtualAxis>, std::less<>>& Axes() {
    static std::map<std::string, std::shared_ptr<VirtualAxis>, std::less<>> axes;
    return axes;
}

[[maybe_unused]] bool registeredReset = Runtime::OnReset([] { VirtualInput::Reset(); });

}  // namespace

bool VirtualInput::AxisExists(std::string_view name) {
    return Axes().find(name) != Axes().end();
}

// Ignores null. An axis of the same name is replaced, and holders of the old one keep an object
// that GetAxis no longer reads.
void VirtualInput::RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis) {
    if (!axis) return;
    Axes().insert_or_assign(axis->name(), std::move(axis));
}

std::shared_ptr<VirtualAxis> VirtualInput::CreateAxis(std::string name) {
    auto axis = std::make_shared<VirtualAxis>(std::move(name));
    RegisterVirtualAxis(axis);
    return axis;
}

void VirtualInput::UnRegisterVirtualAxis(std::string_view name) {
    if (auto it = Axes().find(name); it != Axes().end()) Axes().erase(it);
}

std::shared_ptr<VirtualAxis> VirtualInput::VirtualAxisReference(std::string_view name) {
    auto it = Axes().find(name);
    return it == Axes().end() ? nullptr : it->second;
}

// Setting a name that is not registered does nothing and creates no axis; GetAxis reads such a
// name as 0.
void VirtualInput::SetAxis(std::string_view name, float value) {
    if (auto axis = VirtualAxisReference(name)) axis->Update(value);
}

float VirtualInput::GetAxis(std::string_view name) {
    auto axis = VirtualAxisReference(name);
    return axis ? axis->GetValue() : 0.0f;
}

void VirtualInput::Reset() {
    Axes().clear();
}

}  // namespace engine

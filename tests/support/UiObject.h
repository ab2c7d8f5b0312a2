#pragma once
// UI objects for tests that build screens by hand: an object whose own transform is a layout
// rectangle, placed under its parent, and one with a component added on such an object.
#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/RectTransform.h"

namespace testsupport {

inline engine::GameObject* UiObject(const std::string& name, engine::GameObject* parent) {
    engine::GameObject* go = engine::GameObject::Create(name, std::make_unique<engine::RectTransform>());
    if (parent) go->transform()->SetParent(parent->transform(), false);
    return go;
}

template <class T>
T* AddUi(const std::string& name, engine::GameObject* parent) {
    return UiObject(name, parent)->AddComponent<T>();
}

}  // namespace testsupport

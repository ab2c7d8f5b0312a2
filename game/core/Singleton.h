#pragma once
// The game's singleton pattern: a static instance, else one found in the loaded scenes, else
// (for the long-lived managers) a new object made from the manager's resource template and kept
// across scene loads.
#include <string>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace VDR {

// The stored instance when live, else the first active one in the loaded scenes (stored, possibly
// none).
template <class T>
T* FindSingleton(engine::Ref<T>& instance) {
    if (T* live = instance.TryGet()) return live;
    instance = engine::FindObjectOfType<T>();
    return instance.TryGet();
}

// Makes the singleton's object, names it "(singleton) <fullName>" and keeps it across loads.
template <class T>
T* CreateSingleton(std::string_view fullName) {
    engine::GameObject* go = engine::GameObject::Create("(singleton) " + std::string(fullName));
    T* t = go->AddComponent<T>();
    engine::DontDestroyOnLoad(go);
    return t;
}

}  // namespace VDR

#pragma once
// The game's singleton pattern: a static instance, else one found in the loaded scenes, else
// (for the long-lived managers) a new object kept across scene loads, made from the manager's
// resource template where it has one.
#include <string>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

// The class's static instance handle; a clean world empties it.
template <class T>
engine::Ref<T>& KeptInstance() {
    static engine::Ref<T> kept;
    static const bool resetRegistered = engine::Runtime::OnReset([] { kept.Reset(); });
    (void)resetRegistered;
    return kept;
}

// The stored instance when live, else the first active one in the loaded scenes (stored, possibly
// none).
template <class T>
T* FindSingleton(engine::Ref<T>& instance) {
    if (T* live = instance.TryGet()) return live;
    instance = engine::FindObjectOfType<T>();
    return instance.TryGet();
}

// A new object of that name carrying T, kept across scene loads.
template <class T>
T* CreateKeptObject(std::string name) {
    engine::GameObject* go = engine::GameObject::Create(std::move(name));
    T* t = go->AddComponent<T>();
    engine::DontDestroyOnLoad(go);
    return t;
}

// The manager made from its resource template, named "(singleton) <fullName>" and kept across
// scene loads. A template that does not load or lacks the component (said on stderr whatever the
// log switch) leaves a bare object carrying the component, so the game keeps running.
template <class T>
T* CreateSingletonFromTemplate(const std::string& templateName, std::string_view fullName) {
    const std::string name = "(singleton) " + std::string(fullName);
    if (auto t = engine::Resources::Load(templateName)) {
        if (engine::GameObject* go = engine::Instantiate(*t)) {
            if (T* component = go->GetComponent<T>()) {
                go->SetName(name);
                engine::DontDestroyOnLoad(go);
                return component;
            }
            engine::Debug::LogAlways(engine::LogType::Error,
                                     t->file() + ": no " + std::string(fullName) + " at its root");
            engine::DestroyImmediate(go);
        }
    }
    return CreateKeptObject<T>(name);
}

}  // namespace VDR

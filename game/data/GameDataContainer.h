#pragma once
// The shared data object "GameDataContainer": one scene object, kept across scene loads, that
// carries the data containers and stores. Each container's getter returns its kept instance,
// else one found in the loaded scenes, else the one on a new object built here.
#include <typeindex>

#include "game/core/Hook.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace VDR {

class GameDataContainer {
public:
    // A new woken "GameDataContainer" with every container filled from the loaded data. Throws
    // ContentError when the content is broken.
    static engine::GameObject* Instantiate();

    // SoundsContainer.AddTo: the sounds sit above the data, so they plug their filler in here as
    // their code loads. May throw ContentError.
    VDR_HOOK(GameDataContainer, AddSounds, void(engine::GameObject& shared));

    // The kept instance, else the first active one in the scenes, else the one on a new object.
    template <class T>
    static T* Find(engine::Ref<T>& kept) {
        if (T* live = kept.TryGet()) return live;
        if (T* found = engine::FindObjectOfType<T>()) {
            kept = found;
        } else {
            kept = Instantiate()->GetComponent<T>();
        }
        return kept.Get();
    }

    // A part the template "GameDataContainer" carries (the effects' colours, the loot's pick-ups):
    // added, with the template's fields, to the live shared object, so that asking for it never
    // makes a second one. With none live, the template's own object, kept across scene loads.
    // Null (logged) when the template does not build or lacks the part.
    template <class T>
    static T* AddFromTemplate() {
        return static_cast<T*>(AddFromTemplate(typeid(T)));
    }

private:
    static engine::Component* AddFromTemplate(std::type_index part);
};

}  // namespace VDR

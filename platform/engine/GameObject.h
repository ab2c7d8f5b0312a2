#pragma once
// A scene object: name, tag, layer, active flag, its Transform and its components.
// GameObjects are owned by the engine; code holds Ref<GameObject> or uses the pointer at once.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

class Transform;

class GameObject final : public Object {
public:
    // A new, active object at the origin of the active scene, awake at once (as `new GameObject`).
    static GameObject* Create(std::string name = "GameObject");
    // A new object whose components are not woken until Wake() (used to build a template whole
    // before any Awake runs).
    static GameObject* CreateDormant(std::string name = "GameObject");
    // As above with a Transform subclass in place of the plain one (the UI's RectTransform).
    static GameObject* Create(std::string name, std::unique_ptr<Transform> transform);
    static GameObject* CreateDormant(std::string name, std::unique_ptr<Transform> transform);
    // Wakes this object's tree: Awake and OnEnable in hierarchy order for every active component.
    void Wake();
    bool dormant() const { return dormant_; }

    ~GameObject() override;

    const std::string& name() const override { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Being destroyed: it goes at the end of this destruction pass.
    bool pendingDestroy() const { return pendingDestroy_; }
    void SetActive(bool active);

    Transform* transform() const { return transform_; }
    int scene() const { return scene_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    // Adds a component made elsewhere (the component registry); wakes it like AddComponent.
    Component* AddComponentInstance(std::unique_ptr<Component> c, uint8_t callbackMask);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (T* t = c->pendingDestroy_ ? nullptr : ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        AppendComponents(out);
        return out;
    }
    template <class T>
    void AppendComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (T* t = c->pendingDestroy_ ? nullptr : ComponentCast<T>(c.get())) out.push_back(t);
    }
    // Depth-first from this object; inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // The same walk without a list: `f(T*)` for each, in that order; it must not change the tree.
    template <class T, class F>
    void ForEachComponentInChildren(F&& f, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Lookups over loaded scenes, active objects only.
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

private:
    friend class detail::World;
    friend class Transform;
    GameObject(std::string name, bool dormant, std::unique_ptr<Transform> transform);
    void InitComponent(Component* c, uint8_t mask);
    Component* Attach(std::unique_ptr<Component> c, uint8_t mask);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool dormant_ = false;
    bool pendingDestroy_ = false;
    int scene_ = 0;
    size_t worldIndex_ = 0;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

#include "platform/engine/Transform.h"

namespace engine {

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c), Component::CallbackMaskOf<T>());
    return raw;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (int i = 0; i < transform_->childCount(); ++i)
        if (T* t = transform_->GetChild(i)->gameObject()->GetComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    ForEachComponentInChildren<T>([&out](T* t) { out.push_back(t); }, includeInactive);
    return out;
}

template <class T, class F>
void GameObject::ForEachComponentInChildren(F&& f, bool includeInactive) const {
    auto visit = [&](auto& self, const GameObject* go) -> void {
        if (!includeInactive && !go->activeInHierarchy_) return;
        for (auto& c : go->components_)
            if (T* t = c->pendingDestroy_ ? nullptr : ComponentCast<T>(c.get())) f(t);
        for (int i = 0; i < go->transform_->childCount(); ++i)
            self(self, go->transform_->GetChild(i)->gameObject());
    };
    visit(visit, this);
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* go = this; go;
         go = go->transform_->parent() ? go->transform_->parent()->gameObject() : nullptr)
        if (includeInactive || go->activeInHierarchy_)
            if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine

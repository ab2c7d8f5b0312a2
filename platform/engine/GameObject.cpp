/*
 * Builds game objects, hands their ownership to the World, and attaches components to them. An
 * object starts with activeInHierarchy_ false, and Attach wakes a new component only when that
 * flag is true, so components added earlier are merely stored. Create asks the World to refresh
 * the active state at once, while CreateDormant leaves waking to a later Wake call.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/World.h"
#include "platform/engine/system/Debug.h"

namespace engine {

using detail::World;

GameObject::GameObject(std::string name, bool dormant, std::unique_ptr<Transform> t)
    : name_(std::move(name)), dormant_(dormant) {
    if (!t) t = std::make_unique<Transform>();
    transform_ = t.get();
    InitComponent(transform_, 0);
    // The Transform must go in first: the destructor pops from the back and relies on index 0
    // being the Transform.
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go before the object, the Transform last, so no component outlives its host.
    while (components_.size() > 1) components_.pop_back();
    components_.clear();
}

GameObject* GameObject::Create(std::string name) {
    return Create(std::move(name), nullptr);
}

GameObject* GameObject::CreateDormant(std::string name) {
    return CreateDormant(std::move(name), nullptr);
}

GameObject* GameObject::Create(std::string name, std::unique_ptr<Transform> transform) {
    GameObject* go = World::Get().Adopt(
        std::unique_ptr<GameObject>(new GameObject(std::move(name), false, std::move(transform))));
    World::Get().RefreshActive(go);
    return go;
}

GameObject* GameObject::CreateDormant(std::string name, std::unique_ptr<Transform> transform) {
    return World::Get().Adopt(
        std::unique_ptr<GameObject>(new GameObject(std::move(name), true, std::move(transform))));
}

void GameObject::Wake() {
    World::Get().WakeTrees({this});
}

void GameObject::SetLayer(int layer) {
    // A layer such as -1 or 32 is logged and the previous layer stays in place.
    if (layer < 0 || layer > 31) {
        Debug::LogError(
            "A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    layer_ = layer;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    World::Get().RefreshActive(this);
}

void GameObject::InitComponent(Component* c, uint8_t mask) {
    c->gameObject_ = this;
    c->callbacks_ = mask;
    // typeid(*c) yields the dynamic type, so a component passed as a plain Component* still gets
    // the cast table of its real class.
    c->casts_ = detail::CastTableOf(typeid(*c));
}

Component* GameObject::Attach(std::unique_ptr<Component> c, uint8_t mask) {
    Component* raw = c.get();
    InitComponent(raw, mask);
    components_.push_back(std::move(c));
    if (activeInHierarchy_) {
        World& w = World::Get();
        w.WakeComponent(raw);
        // The flag is tested again because waking can run component code that deactivates this
        // object; enabling must not follow then.
        if (activeInHierarchy_ && raw->enabled()) w.EnableComponent(raw);
    }
    return raw;
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> c, uint8_t callbackMask) {
    return Attach(std::move(c), callbackMask);
}

GameObject* GameObject::Find(const std::string& name) {
    // Linear scan with an exact, case-sensitive match; among duplicate names the first in
    // AllObjects order wins.
    for (GameObject* go : Runtime::AllObjects(false))
        if (go->name_ == name) return go;
    return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    for (GameObject* go : Runtime::AllObjects(false))
        if (go->tag_ == tag) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (GameObject* go : Runtime::AllObjects(false))
        if (go->tag_ == tag) out.push_back(go);
    return out;
}

}  // namespace engine

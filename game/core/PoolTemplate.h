#pragma once
// What the object pool copies: a loaded template (prefab) or a live object tree. Compared by
// identity; holds what it refers to so the identity cannot be reused while a pool keys on it.
#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"

namespace VDR {

class PoolTemplate {
public:
    PoolTemplate() = default;
    PoolTemplate(const engine::TemplateRef& t) : asset_(t.shared()) {}
    PoolTemplate(std::shared_ptr<const engine::Template> t) : asset_(std::move(t)) {}
    PoolTemplate(engine::GameObject* object) : object_(object) {}
    PoolTemplate(const engine::Ref<engine::GameObject>& object) : object_(object) {}

    bool empty() const { return !asset_ && object_.IsUnassigned(); }
    const void* identity() const {
        return asset_ ? static_cast<const void*>(asset_.get()) : object_.identity();
    }
    bool operator==(const PoolTemplate& o) const { return identity() == o.identity(); }

    // A new copy at the root of the active scene, or under `parent` keeping the copy's local
    // values; nullptr (with a logged error) when the template is gone or fails to build.
    engine::GameObject* Copy(engine::Transform* parent = nullptr) const {
        if (asset_) return engine::Instantiate(*asset_, parent);
        return engine::Instantiate(object_.TryGet(), parent);
    }

private:
    std::shared_ptr<const engine::Template> asset_;
    engine::Ref<engine::GameObject> object_;
};

}  // namespace VDR

template <>
struct std::hash<VDR::PoolTemplate> {
    size_t operator()(const VDR::PoolTemplate& t) const noexcept {
        return std::hash<const void*>()(t.identity());
    }
};

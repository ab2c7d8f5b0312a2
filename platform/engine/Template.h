#pragma once
// Templates (prefabs): object trees with their components and inspector fields, read from
// content/templates/<Name>.json (see content/templates/README.md), loaded through Resources and
// built with Instantiate. Instantiate also clones a live object tree.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>

#include "platform/engine/GameObject.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/system/ContentLimits.h"

namespace engine {

// How deep objects may nest in a template or scene (a root is level 1), counted through embedded
// templates; deeper files are refused at load and deeper live trees are not cloned. The shipped
// content nests a handful of levels.
inline constexpr int kMaxObjectDepth = content::kMaxObjectDepth;

// A content file that does not load or build; the message names the file and the field.
class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
struct Prototype;
}

class Template {
public:
    Template(std::string name, std::string file);
    ~Template();
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }
    size_t objectCount() const;

    // Internal: the parsed tree (null once the cache that loaded it was cleared).
    const detail::Prototype* prototype() const { return proto_.get(); }
    detail::Prototype& MutablePrototype();
    void Unload();

private:
    std::string name_, file_;
    std::unique_ptr<detail::Prototype> proto_;
};

// A field pointing at another template: "Bullet" in a template file.
class TemplateRef {
public:
    TemplateRef() = default;
    TemplateRef(std::shared_ptr<const Template> t) : t_(std::move(t)) {}

    const Template* get() const { return t_.get(); }
    const std::shared_ptr<const Template>& shared() const { return t_; }
    explicit operator bool() const { return t_ != nullptr; }
    const Template& operator*() const;
    const Template* operator->() const { return &**this; }
    bool operator==(const TemplateRef& o) const { return t_ == o.t_; }

private:
    std::shared_ptr<const Template> t_;
};

// Whether the template's root object carries a component of `type` or of a type registered as
// derived from it; for a field check that a template field names a template of the right kind.
bool RootHolds(const Template& t, std::type_index type);
template <class T>
bool RootHolds(const Template& t) {
    return RootHolds(t, typeid(T));
}
// The check itself (VDR_REQUIRED_FIELD, RequiredFields.h): empty when `t` names a template whose
// root holds `typeName`, else what is wrong.
std::string CheckRootHolds(const TemplateRef& t, std::type_index type, const char* typeName);

// Builds the template dormant, binds its references, then wakes it whole (every Awake before any
// Start). The root is named "<template>(Clone)" and goes to the active scene, or under `parent`.
// On failure: nullptr and an error naming the file and field; nothing is left behind.
GameObject* Instantiate(const Template& original, Transform* parent = nullptr);
// As above, with the root placed at a world position and rotation.
GameObject* Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// As above; `beforeWake` sees the built, still dormant root before any component wakes (a networked
// object binds its view there). When it throws, the tree is removed and nullptr returned (logged).
GameObject* Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                        const std::function<void(GameObject*)>& beforeWake, Transform* parent = nullptr);
// The first form, but a failure is thrown (a TemplateError naming the file and field) rather
// than logged, for a caller that must say it whatever the log switch.
GameObject* InstantiateOrThrow(const Template& original);

// Builds the template without waking any of it (its references and records bound) and removes it
// again: empty when it builds, else the error naming the file and the field. A content check.
std::string CheckBuild(const Template& t);

// Clones a live tree through the component registry's field copy: references into the cloned
// tree point at the clones, references outside it are kept.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

}  // namespace engine

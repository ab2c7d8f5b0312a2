#pragma once
// Internal to templates and scenes: a parsed object tree, flat, ready to build. Not for game code.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

class GameObject;
class Template;

namespace detail {

struct ComponentSpec {
    const ComponentType* type = nullptr;
    std::string key;  // as written: "Aim" or "Aim#2"
    std::optional<bool> enabled;
    std::vector<FieldAssignment> fields;  // one per field set
};

struct NodeSpec {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vector3 position = Vector3::zero;
    Quaternion rotation = Quaternion::identity;
    Vector3 scale = Vector3::one;
    int parent = -1;            // index into Prototype::nodes, always below this node's own
    int transformSpec = -1;     // component that replaces the Transform (RectTransform), or -1
    size_t firstComponent = 0;  // offset of this node's components among all built ones
    std::vector<ComponentSpec> components;
};

struct Prototype {
    std::vector<NodeSpec> nodes;
    size_t componentCount = 0;
    // The text the tree was read from, each placed template's counted at every placement.
    size_t bytes = 0;
};

// Scope -1 is a scene's top level; otherwise the node a template file's root became.
inline constexpr int kSceneScope = -1;

struct ParseState {
    std::string file;
    Prototype* proto = nullptr;
};

// Reads a content file as JSON within the content caps; throws TemplateError naming the file when
// it is missing, malformed or over a cap. `bytes`, when given, receives the size of its text.
TemplateJson ReadJsonFile(const std::filesystem::path& file, std::size_t* bytes = nullptr);
// A template file: its one root object. `bytes`: the size of the file's text (what it builds is
// bounded, see content::kMaxObjects).
void ParseTemplateRoot(Prototype& out, const std::string& file, const TemplateJson& root,
                       const std::string& name, std::size_t bytes = 0);
// A scene's object list: several roots at the scene's top level.
void ParseObjectList(Prototype& out, const std::string& file, const TemplateJson& objects,
                     const std::string& path, std::size_t bytes = 0);
// Builds every object dormant and binds references; returns the roots. On failure destroys what
// it made and throws TemplateError.
std::vector<GameObject*> Build(const Prototype& proto);

// Content names are folder-relative names ("Bot", "Weapons/Sword"): never absolute, never "..".
bool IsSafeContentName(const std::string& name);

// Resources' side of nested loading: the template for a field (may still be loading: a template
// can point at itself) or for an embedded instance (must be complete; a loop is an error).
std::shared_ptr<const Template> LoadTemplateForField(const std::string& name);
std::shared_ptr<const Template> LoadTemplateForInstance(const std::string& name);

}  // namespace detail
}  // namespace engine

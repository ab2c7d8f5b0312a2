/*
 * Turns template and scene JSON into a Prototype, and a Prototype into live objects. Parser
 * flattens the object tree into one list of nodes, copies placed templates into it, then binds
 * references to node and component indexes. Build makes dormant objects from that list in two
 * passes, create then bind, and the caller wakes or destroys the result. Cloning a live object
 * takes another path: CloneDormant copies the tree, references are remapped to the copies, then it
 * is placed and woken. Content faults travel as TemplateError; the Instantiate functions log them
 * and return nullptr, while InstantiateOrThrow lets them through.
 */
#include "platform/engine/Template.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "platform/engine/Fields.h"
#include "platform/engine/Prototype.h"
#include "platform/engine/Records.h"
#include "platform/engine/RequiredFields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/World.h"
#include "platform/engine/system/AtomicFile.h"
#include "platform/engine/system/BoundedJson.h"
#include "platform/engine/system/ContentFile.h"
#include "platform/engine/system/Debug.h"

namespace engine {

Template::Template(std::string name, std::string file) : name_(std::move(name)), file_(std::move(file)) {}
// Defined here, where Prototype is a complete type, because destroying the unique_ptr to it needs
// one.
Template::~Template() = default;

size_t Template::objectCount() const {
    return proto_ ? proto_->nodes.size() : 0;
}

detail::Prototype& Template::MutablePrototype() {
    if (!proto_) proto_ = std::make_unique<detail::Prototype>();
    return *proto_;
}

// Drops the parsed tree but not the Template itself: references to it stay usable for its name,
// while instantiating it fails with "was unloaded".
void Template::Unload() {
    proto_.reset();
}

// The first node is the root, also when the root is itself a placed template, since Embed copies
// that template's root first. The walk up the base types makes a derived component count as its
// base.
bool RootHolds(const Template& t, std::type_index type) {
    const detail::Prototype* p = t.prototype();
    if (!p || p->nodes.empty()) return false;
    for (const detail::ComponentSpec& c : p->nodes.front().components)
        for (const ComponentType* k = c.type; k; k = k->base)
            if (k->type == type) return true;
    return false;
}

// An empty result means the reference is fine; otherwise the text says what is wrong, without
// naming the field, which is left to the caller.
std::string CheckRootHolds(const TemplateRef& t, std::type_index type, const char* typeName) {
    if (!t) return "names no template";
    if (RootHolds(*t, type)) return {};
    return "template '" + t->name() + "' has no " + typeName + " at its root";
}

const Template& TemplateRef::operator*() const {
    // Throwing here gives a catchable error with a message where a plain null dereference would be
    // undefined behaviour.
    if (!t_) throw MissingReferenceError("the template reference is not set");
    return *t_;
}

namespace detail {

bool IsSafeContentName(const std::string& name) {
    if (name.empty() || name.size() > 200) return false;
    size_t start = 0;
    // Checks one segment between slashes per turn. The test is <= so that a trailing slash is
    // seen: in "Weapons/" the second turn starts at 8, the size, finds an empty segment and
    // refuses the name. A leading or doubled slash fails the same way, and backslash and colon
    // fail the character test.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string_view seg(name.data() + start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        for (char c : seg) {
            bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '.' || c == ' ';
            if (!ok) return false;
        }
        start = end + 1;
    }
    return true;
}

// Every failure to read or parse becomes a TemplateError that starts with the file name. When
// asked for, the text size is stored once the read succeeds, before parsing; the callers count it
// towards the size budget of what they build.
TemplateJson ReadJsonFile(const std::filesystem::path& file, std::size_t* bytes) {
    std::string text, error;
    switch (ReadWholeFile(file, text, &error, content::kMaxFileBytes)) {
        case ReadStatus::Missing:
            throw TemplateError(file.string() + ": cannot open the file: no such file");
        case ReadStatus::Failed:
            throw TemplateError(file.string() + ": cannot open the file: " + error);
        case ReadStatus::Ok:
            break;
    }
    if (bytes) *bytes = text.size();
    try {
        return ParseContentOrderedJson(text);
    } catch (const TemplateJson::parse_error& e) {
        throw TemplateError(file.string() + ": invalid JSON: " + e.what());
    } catch (const JsonLimitError& e) {
        throw TemplateError(file.string() + ": invalid JSON: " + e.what());
    }
}

// Counts the node itself and its ancestors: a root is 1, its grandchild is 3, and a negative index
// is 0, so a top-level object's missing parent needs no special case.
int NodeDepth(const Prototype& p, int node) {
    int depth = 0;
    for (int i = node; i >= 0; i = p.nodes[static_cast<size_t>(i)].parent) ++depth;
    return depth;
}

namespace {

// An empty path is the file's root, so a top-level key gets no leading dot: "tag" there,
// "components.tag" below "components".
std::string Join(const std::string& path, const std::string& part) {
    return path.empty() ? part : path + "." + part;
}

std::string Indexed(const std::string& path, const char* list, size_t i) {
    return Join(path, list + FieldReader::IndexSuffix(i));
}

std::string Describe(const std::string& path) {
    return path.empty() ? "the root" : "'" + path + "'";
}

template <class F>
void ForEachBinding(Prototype& p, F&& f) {
    for (auto& n : p.nodes)
        for (auto& c : n.components)
            for (auto& a : c.fields)
                for (auto& b : a.bindings) f(b);
}

// Parses one file into one Prototype. Call ParseNode for every root first, then ResolveBindings,
// CheckRequiredRefs and Finalize in that order: a reference may name an object written later in
// the file, an override may supply a required field, and the component offsets hold only once no
// component is added any more.
class Parser {
public:
    // `bytes`: the size of the file's text, the first share of what the tree costs to build.
    Parser(Prototype& proto, std::string file, std::size_t bytes) : p_(proto) {
        // The file name goes in before the first Reader is made, because the budget check on the
        // last line already reports through it. Readers point at state_, so they must not outlive
        // the parser.
        state_.file = std::move(file);
        state_.proto = &proto;
        p_.bytes += bytes;
        CheckBudget(Reader(""));
    }

    FieldReader Reader(std::string path) { return FieldReader(&state_, nullptr, std::move(path), {}); }

    // Returns the index of the node made for `j` (the root of an embedded template for instances).
    int ParseNode(const TemplateJson& j, int parent, const std::string& path,
                  const std::string& defaultName) {
        FieldReader r = Reader(path);
        r.Expect(j.is_object(), j, "object");
        // Decided before the key loop, so "overrides" is understood even when it is written ahead
        // of "template".
        const bool instance = j.contains("template");
        int index;
        if (instance) {
            FieldReader at = Reader(Join(path, "template"));
            std::string name;
            detail::ReadValue(j["template"], name, at);
            if (!IsSafeContentName(name)) at.Fail("not a template name: '" + name + "'");
            std::shared_ptr<const Template> inner;
            try {
                inner = LoadTemplateForInstance(name);
            } catch (const TemplateError& e) {
                at.Fail("template '" + name + "' does not load: " + e.what());
            }
            // Checked with the height of the whole placed tree before anything is copied: under a
            // parent at depth 3, a template of height 4 would reach depth 7.
            CheckDepth(parent, TreeHeight(*inner->prototype()), at);
            index = Embed(*inner->prototype(), parent, at);
        } else {
            CheckDepth(parent, 1, r);
            // The node is remembered by index, not by reference: parsing the children appends to
            // the same vector, which may move its elements.
            index = static_cast<int>(p_.nodes.size());
            NodeSpec& n = p_.nodes.emplace_back();
            n.name = defaultName;
            n.parent = parent;
            CheckBudget(r);
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const std::string keyPath = Join(path, key);
            if (key == "template") continue;
            if (key == "children") {
                Reader(keyPath).Expect(it->is_array(), *it, "array");
                // Children are appended after their parent, so a node's index is always higher
                // than its parent's. FindNode and Build both rely on this order.
                for (size_t i = 0; i < it->size(); ++i)
                    ParseNode((*it)[i], index, Indexed(path, "children", i), "GameObject");
            } else if (key == "overrides" && instance) {
                Reader(keyPath).Expect(it->is_object(), *it, "object");
                for (auto o = it->begin(); o != it->end(); ++o) {
                    const std::string overridePath = keyPath + "." + o.key();
                    // The override's path starts at the placed template's root, and an empty key
                    // means that root itself.
                    int target = FindNode(index, o.key());
                    if (target < 0) Reader(overridePath).Fail("no child '" + o.key() + "'");
                    ParseOverride(*o, target, overridePath);
                }
            } else if (key == "name") {
                std::string name;
                detail::ReadValue(*it, name, Reader(keyPath));
                p_.nodes[static_cast<size_t>(index)].name = std::move(name);
            } else if (!ParseSharedKey(key, *it, index, keyPath)) {
                Reader(keyPath).Fail("unknown field");
            }
        }
        return index;
    }

    // Binds every reference this file wrote: paths start at `scope` (the file's root, or a
    // scene's top level).
    void ResolveBindings(int scope) {
        ForEachBinding(p_, [&](Binding& b) {
            // Bindings copied from a placed template were bound in that template's own file and
            // only shifted by Embed; looking their paths up again from this scope could find other
            // objects. Record bindings have no node and are resolved in Bind.
            if (b.resolved || b.resolveRecord) return;
            int node = FindNode(scope, b.path);
            if (node < 0) {
                // An empty path gives back the scope. In a template that is the root object, but a
                // scene's top level is no object, so nothing can be referred to.
                if (b.path.empty()) throw TemplateError(b.where + ": a scene reference needs an object path");
                throw TemplateError(b.where + ": no child '" + b.path + "'");
            }
            b.node = node;
            // With a component key the exact component is fixed now, by its position on the node.
            // Without one, Bind picks by type when the objects exist.
            if (!b.componentKey.empty()) {
                const auto& comps = p_.nodes[static_cast<size_t>(node)].components;
                b.component = -1;
                for (size_t k = 0; k < comps.size() && b.component < 0; ++k)
                    if (comps[k].key == b.componentKey) b.component = static_cast<int>(k);
                if (b.component < 0)
                    throw TemplateError(b.where + ": no component '" + b.componentKey + "' on " +
                                        Describe(b.path));
            }
            b.resolved = true;
        });
    }

    // A component whose type (or a base) requires references must have each set to an object here.
    void CheckRequiredRefs() {
        for (size_t n = 0; n < p_.nodes.size(); ++n)
            for (const ComponentSpec& c : p_.nodes[n].components)
                for (const ComponentType* t = c.type; t; t = t->base) {
                    // Run for the component's own type and for each of its bases, so a requirement
                    // declared on a base also holds for derived components.
                    CheckRequiredFields(static_cast<int>(n), c, *t);
                    const auto* required = FindRequiredRefs(t->type);
                    if (!required) continue;
                    for (const std::string& name : *required) {
                        const FieldOps* field = t->FindField(name);
                        const bool set =
                            std::any_of(c.fields.begin(), c.fields.end(), [&](const FieldAssignment& a) {
                                // An assignment alone is not enough: a field written without a
                                // reference has no bindings and counts as not set. Fields are
                                // compared by their FieldOps pointer, the same one ParseComponents
                                // stored.
                                return a.field == field && !a.bindings.empty();
                            });
                        if (!set)
                            throw TemplateError(state_.file + ": " + NodePath(static_cast<int>(n)) + ": " +
                                                c.key + "." + name +
                                                " is not set; the component cannot work without it");
                    }
                }
    }

    // Fields the file must set, each set to a value its check accepts.
    void CheckRequiredFields(int node, const ComponentSpec& c, const ComponentType& t) const {
        const auto* required = FindRequiredFields(t.type);
        if (!required) return;
        for (const RequiredField& r : *required) {
            const FieldOps* field = t.FindField(r.name);
            const std::string where = state_.file + ": " + NodePath(node) + ": " + c.key + "." + r.name;
            bool set = false;
            for (const FieldAssignment& a : c.fields) {
                if (a.field != field) continue;
                set = true;
                // The check runs on optional fields too once the file sets them; the required flag
                // only decides whether leaving the field out is an error.
                if (std::string problem = r.check(a.value.get()); !problem.empty())
                    throw TemplateError(where + ": " + problem);
            }
            if (!set && r.required)
                throw TemplateError(where + " is not set; the component cannot work without it");
        }
    }

    // Gives each node its start in one flat component array. Nodes with 2, 0 and 3 components
    // start at 0, 2 and 2, and the total is 5, so component k of a node sits at firstComponent +
    // k.
    void Finalize() {
        size_t offset = 0;
        for (auto& n : p_.nodes) {
            n.firstComponent = offset;
            offset += n.components.size();
        }
        p_.componentCount = offset;
    }

private:
    // What the tree builds, placed templates counted at every placement, within the content caps;
    // `placing` objects are about to be copied in.
    void CheckBudget(const FieldReader& r, std::size_t placing = 0) const {
        auto over = [&](const char* what, std::size_t has, std::size_t cap) {
            // Reaching a cap exactly is allowed; only going over it fails. For objects, the
            // placing argument lets Embed test the sum before it copies, so an oversized tree
            // never gets allocated.
            if (has > cap)
                r.Fail("the file builds more than " + std::to_string(cap) + " " + what +
                       ", counting the templates it places");
        };
        over("objects", p_.nodes.size() + placing, content::kMaxObjects);
        over("components", components_, content::kMaxComponents);
        if (p_.bytes > content::kMaxExpandedBytes)
            r.Fail("the file builds from more than " + std::to_string(content::kMaxExpandedBytes >> 20) +
                   " MiB of text, counting the templates it places at every placement");
    }

    // Objects nest at most kMaxObjectDepth levels, counted through embedded templates too, so
    // building, cloning and destroying the tree stay far from the stack's end.
    void CheckDepth(int parent, int height, const FieldReader& r) const {
        // The parent's depth plus the height of what is added is the depth of the deepest new
        // object; a single object has height 1.
        if (NodeDepth(p_, parent) + height > kMaxObjectDepth)
            r.Fail("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    }

    // "Root/Child/Leaf" for error lines.
    std::string NodePath(int node) const {
        std::string path;
        for (int i = node; i >= 0; i = p_.nodes[static_cast<size_t>(i)].parent)
            path = p_.nodes[static_cast<size_t>(i)].name + (path.empty() ? "" : "/" + path);
        return "object '" + path + "'";
    }

    // The depth of the deepest node: 1 for a lone root and 0 for a tree without nodes.
    static int TreeHeight(const Prototype& p) {
        int height = 0;
        for (size_t i = 0; i < p.nodes.size(); ++i)
            height = std::max(height, NodeDepth(p, static_cast<int>(i)));
        return height;
    }

    // tag, layer, active, position, rotation, scale, components: on objects, instances and overrides.
    bool ParseSharedKey(const std::string& key, const TemplateJson& v, int index,
                        const std::string& keyPath) {
        FieldReader r = Reader(keyPath);
        // Looks the node up by index at each use. After Embed the node is this file's own copy, so
        // an override changes nothing in the cached template.
        auto node = [&]() -> NodeSpec& { return p_.nodes[static_cast<size_t>(index)]; };
        if (key == "tag") {
            detail::ReadValue(v, node().tag, r);
        } else if (key == "layer") {
            node().layer = static_cast<int>(ReadInteger(v, r, 0, 31));
        } else if (key == "active") {
            detail::ReadValue(v, node().active, r);
        } else if (key == "position") {
            detail::ReadValue(v, node().position, r);
        } else if (key == "rotation") {
            detail::ReadValue(v, node().rotation, r);
        } else if (key == "scale") {
            detail::ReadValue(v, node().scale, r);
        } else if (key == "components") {
            ParseComponents(v, index, keyPath);
        } else {
            // Not an error yet: the caller knows which other keys it accepts and reports the rest
            // with its own path.
            return false;
        }
        return true;
    }

    // Only the shared keys are accepted, so an override cannot rename an object, add children to
    // it or place another template in it.
    void ParseOverride(const TemplateJson& j, int index, const std::string& path) {
        Reader(path).Expect(j.is_object(), j, "object");
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!ParseSharedKey(it.key(), *it, index, path + "." + it.key()))
                Reader(path + "." + it.key()).Fail("unknown field");
    }

    // {"Type": {fields}, "Type#2": {...}}: sets fields of the node's component with that key,
    // adding the component when the node has none.
    void ParseComponents(const TemplateJson& j, int index, const std::string& path) {
        Reader(path).Expect(j.is_object(), j, "object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const std::string compPath = path + "." + key;
            FieldReader r = Reader(compPath);
            // The part before '#' names the type, and the whole key names the component: "Type#2"
            // is built as a Type but stays apart from "Type" on the same object.
            std::string typeName = key.substr(0, key.find('#'));
            const ComponentType* type = ComponentRegistry::Find(typeName);
            if (!type) r.Fail("unknown component '" + typeName + "'");
            if (!type->create) r.Fail("component '" + typeName + "' cannot be built (abstract)");
            r.Expect(it->is_object(), *it, "object");
            int slot = FindOrAddComponent(index, key, type, r);
            for (auto f = it->begin(); f != it->end(); ++f) {
                FieldReader fr = Reader(compPath + "." + f.key());
                if (f.key() == "enabled") {
                    // Build casts a component with an enabled value to Behaviour without testing
                    // it, so this check is what keeps that cast valid.
                    if (!type->isBehaviour) fr.Fail(typeName + " has no enabled switch");
                    bool on = true;
                    detail::ReadValue(*f, on, fr);
                    Spec(index, slot).enabled = on;
                    continue;
                }
                const FieldOps* field = type->FindField(f.key());
                if (!field) fr.Fail("unknown field of " + typeName);
                FieldAssignment a = field->Parse(*f, fr);
                auto& fields = Spec(index, slot).fields;
                // A field set by the placed template and again here must stay one entry. Replacing
                // the entry also drops the template's bound references, and the new ones are bound
                // from this file's scope by ResolveBindings.
                auto same =
                    std::find_if(fields.begin(), fields.end(), [&](auto& x) { return x.field == field; });
                if (same != fields.end())
                    *same = std::move(a);  // an override replaces the value and its references
                else
                    fields.push_back(std::move(a));
            }
        }
    }

    // Matches the whole key. In an override, "Type" therefore edits the template's component,
    // while a key the object does not have yet adds another one and counts it against the budget.
    int FindOrAddComponent(int index, const std::string& key, const ComponentType* type,
                           const FieldReader& r) {
        NodeSpec& n = p_.nodes[static_cast<size_t>(index)];
        for (size_t k = 0; k < n.components.size(); ++k)
            if (n.components[k].key == key) return static_cast<int>(k);
        // A transform type replaces the object's plain transform instead of being added beside it.
        // Its slot is recorded before the append, when the vector's size is the index the new
        // entry will get.
        if (type->isTransform) {
            if (n.transformSpec >= 0) r.Fail("an object has only one transform");
            n.transformSpec = static_cast<int>(n.components.size());
        }
        ComponentSpec& c = n.components.emplace_back();
        c.type = type;
        c.key = key;
        ++components_;
        CheckBudget(r);
        return static_cast<int>(n.components.size() - 1);
    }

    // The reference is good only until a component is added to that node or a node is added to the
    // list.
    ComponentSpec& Spec(int node, int slot) {
        return p_.nodes[static_cast<size_t>(node)].components[static_cast<size_t>(slot)];
    }

    // Copies a loaded template's tree under `parent`; its references are already bound. What it
    // builds is counted before anything is copied.
    int Embed(const Prototype& inner, int parent, const FieldReader& at) {
        // The copied nodes start at base, and their indexes shift by it. Three nodes with parents
        // -1, 0 and 1, placed under node 2 at base 5, become nodes 5, 6 and 7 with parents 2, 5
        // and 6.
        const int base = static_cast<int>(p_.nodes.size());
        for (const NodeSpec& n : inner.nodes) components_ += n.components.size();
        // inner.bytes already includes the templates that inner places, so nested placements add
        // up without walking them again.
        p_.bytes += inner.bytes;
        CheckBudget(at, inner.nodes.size());
        for (const NodeSpec& n : inner.nodes) {
            NodeSpec& copy = p_.nodes.emplace_back(n);
            copy.parent = n.parent < 0 ? parent : n.parent + base;
            for (auto& c : copy.components)
                for (auto& a : c.fields)
                    for (auto& b : a.bindings)
                        if (b.node >= 0) b.node += base;
        }
        return base;
    }

    // "A/B" below `scope` (the first child of each name); "" is the scope itself. -1 when absent.
    int FindNode(int scope, const std::string& path) const {
        if (path.empty()) return scope;
        int cur = scope;
        size_t start = 0;
        while (start <= path.size()) {
            size_t end = path.find('/', start);
            if (end == std::string::npos) end = path.size();
            std::string_view seg(path.data() + start, end - start);
            int found = -1;
            // The scan can start just after the current node because children come later in the
            // list than their parent. The lowest index wins, so of two siblings with one name the
            // first is found.
            for (size_t i = static_cast<size_t>(cur + 1); i < p_.nodes.size() && found < 0; ++i)
                if (p_.nodes[i].parent == cur && p_.nodes[i].name == seg) found = static_cast<int>(i);
            if (found < 0) return -1;
            cur = found;
            start = end + 1;
        }
        return cur;
    }

    ParseState state_;
    Prototype& p_;
    // Running count of components, those of placed templates included. Objects need no such
    // counter, as the node list's size gives it.
    std::size_t components_ = 0;
};

// Default name of a template's root: "Weapons/Sword" gives "Sword", and a name without a slash is
// returned whole.
std::string LastSegment(const std::string& name) {
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Fills one reference field of a built component. It must run after every object and component
// exists, since the target may come later in the list than the component that refers to it.
void Bind(const Binding& b, Component* self, const Prototype& p, const std::vector<GameObject*>& objects,
          const std::vector<Component*>& made) {
    void* slot = b.slot(self);
    if (b.resolveRecord) {
        try {
            b.resolveRecord(slot);
        } catch (const RecordError& e) {
            throw TemplateError(b.where + ": " + e.what());
        }
        return;
    }
    GameObject* target = objects[static_cast<size_t>(b.node)];
    if (b.wantsGameObject) {
        b.assign(slot, target);
        return;
    }
    // The key was turned into an index by ResolveBindings: with firstComponent 4 and component 1
    // the target is made[5]. Its type is tested only here, when assign refuses a component that
    // does not fit the field.
    if (b.component >= 0) {
        Component* c =
            made[p.nodes[static_cast<size_t>(b.node)].firstComponent + static_cast<size_t>(b.component)];
        if (!b.assign(slot, c))
            throw TemplateError(b.where + ": component '" + b.componentKey + "' on " + Describe(b.path) +
                                " is not a " + b.typeName);
        return;
    }
    // No key was given, so the first component that the field accepts is taken, in the order the
    // object holds them.
    for (auto& c : target->components())
        if (b.assign(slot, c.get())) return;
    throw TemplateError(b.where + ": no " + b.typeName + " on " + Describe(b.path));
}

// The maths types compare approximately; a skipped setter must not lose a tiny offset.
bool Exactly(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool Exactly(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Sets plain values while the component is not yet attached to an object. References follow later,
// in Bind.
void ApplyFields(const ComponentSpec& spec, Component* c) {
    for (const FieldAssignment& a : spec.fields) a.apply(c);
}

// Root placement shared by both Instantiate forms: under the parent keeping local values, then
// at the world pose when one is given.
void Place(GameObject* root, const Vector3* position, const Quaternion* rotation, Transform* parent) {
    // The position and the rotation are passed as a pair: only the position is tested, then both
    // are read. The world pose is set after the parent, so the parent's own offset does not move
    // it.
    root->SetName(root->name() + "(Clone)");
    if (parent) root->transform()->SetParent(parent, false);
    if (position) root->transform()->SetPositionAndRotation(*position, *rotation);
}

GameObject* InstantiateTemplate(const Template& t, const Vector3* position, const Quaternion* rotation,
                                Transform* parent,
                                const std::function<void(GameObject*)>* beforeWake = nullptr,
                                bool rethrow = false) {
    try {
        // A Template can outlive its parsed tree after Unload, so the tree is tested on each call.
        if (!t.prototype()) throw TemplateError("template '" + t.name() + "' was unloaded");
        std::vector<GameObject*> roots = Build(*t.prototype());
        Place(roots.front(), position, rotation, parent);
        // The callback sees the whole tree placed and with its references bound, but before any
        // Awake, so values it sets are there when the components wake. If it throws, the dormant
        // tree is destroyed before the error goes on to the outer catch.
        if (beforeWake && *beforeWake) {
            try {
                (*beforeWake)(roots.front());
            } catch (...) {
                for (GameObject* r : roots) DestroyImmediate(r);
                throw;
            }
        }
        World::Get().WakeTrees(roots);
        return roots.front();
    } catch (const std::exception& e) {
        // A bare throw passes on the exception with its original type, and nothing is logged.
        if (rethrow) throw;
        // A template that does not build is content at fault: said whatever the log switch.
        Debug::LogAlways(LogType::Error, e.what());
        return nullptr;
    }
}

[[noreturn]] void FailClone(const GameObject* original, const std::string& what) {
    throw TemplateError("cannot clone '" + original->name() + "': " + what + " is not registered");
}

// Makes a dormant copy of `original`'s tree; fills `remap` with original -> clone.
GameObject* CloneDormant(const GameObject* original, RefRemap& remap, std::vector<Component*>& clones,
                         int depth = 1) {
    // The same depth limit as for parsed files: objects parented at run time can form a deeper
    // tree, and this function recurses once per level.
    if (depth > kMaxObjectDepth)
        throw TemplateError("cannot clone '" + original->name() + "': objects nest deeper than " +
                            std::to_string(kMaxObjectDepth) + " levels");
    const Transform* ot = original->transform();
    GameObject* go;
    // A derived transform has to be created, with its fields copied, before the object, because
    // CreateDormant takes it as the object's one transform. A plain Transform needs only the local
    // values copied below, so it is not listed for remapping.
    if (typeid(*ot) != typeid(Transform)) {
        const ComponentType* tt = ComponentRegistry::Find(typeid(*ot));
        if (!tt || !tt->create)
            FailClone(original, "its transform type " + ComponentRegistry::NameOf(typeid(*ot)));
        std::unique_ptr<Component> made = tt->create();
        tt->CopyFields(*ot, *made);
        go = GameObject::CreateDormant(original->name(),
                                       std::unique_ptr<Transform>(static_cast<Transform*>(made.release())));
        clones.push_back(go->transform());
    } else {
        go = GameObject::CreateDormant(original->name());
    }
    // Both the object and its transform are recorded, so a reference to either one inside the tree
    // can be pointed at the copy.
    remap.Add(original, go);
    remap.Add(ot, go->transform());
    try {
        go->SetTag(original->tag());
        go->SetLayer(original->layer());
        go->transform()->SetLocalPosition(ot->localPosition());
        go->transform()->SetLocalRotation(ot->localRotation());
        go->transform()->SetLocalScale(ot->localScale());
        if (!original->activeSelf()) go->SetActive(false);
        const auto& comps = original->components();
        // Starts at 1 because component 0 is the transform, which was handled above.
        for (size_t i = 1; i < comps.size(); ++i) {
            const Component* c = comps[i].get();
            // Looked up by the component's actual type, so a derived component is not cut down to
            // its base. An unregistered type fails the whole clone instead of silently leaving the
            // component out.
            const ComponentType* type = ComponentRegistry::Find(typeid(*c));
            if (!type || !type->create)
                FailClone(original, "component " + ComponentRegistry::NameOf(typeid(*c)));
            std::unique_ptr<Component> made = type->create();
            type->CopyFields(*c, *made);
            Component* raw = go->AddComponentInstance(std::move(made), type->callbackMask);
            // The enabled switch is not left to CopyFields: it is set here for each Behaviour, as
            // Build also does outside the fields.
            if (auto* b = dynamic_cast<const Behaviour*>(c))
                static_cast<Behaviour*>(raw)->SetEnabled(b->enabled());
            remap.Add(c, raw);
            clones.push_back(raw);
        }
        // Each finished child is attached at once, keeping its local values, so from then on
        // destroying the parent copy also removes it.
        for (const Transform* child : ot->children())
            CloneDormant(child->gameObject(), remap, clones, depth + 1)
                ->transform()
                ->SetParent(go->transform(), false);
    } catch (...) {
        // A failure deeper down has already destroyed its own partial copy; each level then
        // destroys its own on the way up, so no dormant object is left behind.
        DestroyImmediate(go);
        throw;
    }
    return go;
}

GameObject* InstantiateObject(const GameObject* original, const Vector3* position, const Quaternion* rotation,
                              Transform* parent) {
    try {
        if (!original) throw TemplateError("Instantiate: the object to clone is null");
        RefRemap remap;
        std::vector<Component*> clones;
        GameObject* root = CloneDormant(original, remap, clones);
        // Remapping waits until the whole tree is copied, as a field may refer to a part that is
        // cloned later. Find cannot come back empty here: CloneDormant lists a component only
        // after finding its type.
        for (Component* c : clones) ComponentRegistry::Find(typeid(*c))->RemapFields(*c, remap);
        Place(root, position, rotation, parent);
        World::Get().WakeTrees({root});
        return root;
    } catch (const std::exception& e) {
        Debug::LogError(e.what());
        return nullptr;
    }
}

}  // namespace

// The root has no parent, takes the last part of the template's name unless the file gives one,
// and is where reference paths start.
void ParseTemplateRoot(Prototype& out, const std::string& file, const TemplateJson& root,
                       const std::string& name, std::size_t bytes) {
    Parser parser(out, file, bytes);
    int index = parser.ParseNode(root, -1, "", LastSegment(name));
    parser.ResolveBindings(index);
    parser.CheckRequiredRefs();
    parser.Finalize();
}

// For a list with several roots, as in a scene. Paths start at the top level, so they begin with
// the name of a root object, as in "Root/Child", where a template's paths begin below its root.
void ParseObjectList(Prototype& out, const std::string& file, const TemplateJson& objects,
                     const std::string& path, std::size_t bytes) {
    Parser parser(out, file, bytes);
    parser.Reader(path).Expect(objects.is_array(), objects, "array");
    for (size_t i = 0; i < objects.size(); ++i)
        parser.ParseNode(objects[i], kSceneScope, Indexed("", path.c_str(), i), "GameObject");
    parser.ResolveBindings(kSceneScope);
    parser.CheckRequiredRefs();
    parser.Finalize();
}

// Returns the roots dormant and in file order; the caller must wake or destroy them. The objects
// array follows the node indexes and the made array follows the flat component offsets from
// Finalize, so bindings can address both directly.
std::vector<GameObject*> Build(const Prototype& p) {
    std::vector<GameObject*> objects(p.nodes.size(), nullptr);
    std::vector<Component*> made(p.componentCount, nullptr);
    std::vector<GameObject*> roots;
    try {
        for (size_t i = 0; i < p.nodes.size(); ++i) {
            const NodeSpec& n = p.nodes[i];
            GameObject* go;
            if (n.transformSpec >= 0) {
                const ComponentSpec& ts = n.components[static_cast<size_t>(n.transformSpec)];
                std::unique_ptr<Component> c = ts.type->create();
                ApplyFields(ts, c.get());
                go = GameObject::CreateDormant(
                    n.name, std::unique_ptr<Transform>(static_cast<Transform*>(c.release())));
                // The transform's slot is filled as well, because its own fields may hold
                // references and other fields may refer to it by key.
                made[n.firstComponent + static_cast<size_t>(n.transformSpec)] = go->transform();
            } else {
                go = GameObject::CreateDormant(n.name);
            }
            objects[i] = go;
            // The parent's entry is already set, since parents come first in the node list.
            // Attaching the object right away also means that destroying the roots after a failure
            // reaches it.
            if (n.parent < 0)
                roots.push_back(go);
            else
                go->transform()->SetParent(objects[static_cast<size_t>(n.parent)]->transform(), false);
            if (n.tag != "Untagged") go->SetTag(n.tag);
            if (n.layer != 0) go->SetLayer(n.layer);
            // Each setter marks the subtree dirty: skip the ones a new object already has.
            Transform* t = go->transform();
            if (!Exactly(n.position, Vector3::zero)) t->SetLocalPosition(n.position);
            if (!Exactly(n.rotation, Quaternion::identity)) t->SetLocalRotation(n.rotation);
            if (!Exactly(n.scale, Vector3::one)) t->SetLocalScale(n.scale);
            if (!n.active) go->SetActive(false);
            for (size_t k = 0; k < n.components.size(); ++k) {
                // The transform was created together with the object above; adding it here would
                // give the object a second one.
                if (static_cast<int>(k) == n.transformSpec) continue;
                const ComponentSpec& spec = n.components[k];
                std::unique_ptr<Component> c = spec.type->create();
                ApplyFields(spec, c.get());
                Component* raw = go->AddComponentInstance(std::move(c), spec.type->callbackMask);
                // Holds a value only when the file wrote "enabled", and the parser accepts that
                // key for Behaviour types alone, so the cast is valid.
                if (spec.enabled) static_cast<Behaviour*>(raw)->SetEnabled(*spec.enabled);
                made[n.firstComponent + k] = raw;
            }
        }
        // Second pass: every object and component now exists, so references may point forwards,
        // backwards or at their own object.
        for (size_t i = 0; i < p.nodes.size(); ++i)
            for (size_t k = 0; k < p.nodes[i].components.size(); ++k)
                for (const FieldAssignment& a : p.nodes[i].components[k].fields)
                    for (const Binding& b : a.bindings)
                        Bind(b, made[p.nodes[i].firstComponent + k], p, objects, made);
    } catch (...) {
        for (GameObject* r : roots) DestroyImmediate(r);
        throw;
    }
    return roots;
}

}  // namespace detail

GameObject* Instantiate(const Template& original, Transform* parent) {
    return detail::InstantiateTemplate(original, nullptr, nullptr, parent);
}

// Goes further than parsing does: references to a component of the wrong type and records that
// cannot be resolved show up only in Build. Nothing wakes or is logged, and an empty result means
// the template builds.
std::string CheckBuild(const Template& t) {
    try {
        if (!t.prototype()) throw TemplateError("template '" + t.name() + "' was unloaded");
        for (GameObject* root : detail::Build(*t.prototype())) DestroyImmediate(root);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// Same steps as Instantiate without a parent or pose, but the error reaches the caller as an
// exception and is not logged, so the result need not be tested for null.
GameObject* InstantiateOrThrow(const Template& original) {
    return detail::InstantiateTemplate(original, nullptr, nullptr, nullptr, nullptr, true);
}

GameObject* Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return detail::InstantiateTemplate(original, &position, &rotation, parent);
}

// The parent comes last here, after the callback. The position and rotation are world values even
// when a parent is given.
GameObject* Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                        const std::function<void(GameObject*)>& beforeWake, Transform* parent) {
    return detail::InstantiateTemplate(original, &position, &rotation, parent, &beforeWake);
}

// Clones a live object with its current field values, not the values of the template it may have
// come from.
GameObject* Instantiate(const GameObject* original, Transform* parent) {
    return detail::InstantiateObject(original, nullptr, nullptr, parent);
}

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return detail::InstantiateObject(original, &position, &rotation, parent);
}

}  // namespace engine

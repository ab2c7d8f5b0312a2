#pragma once
// The component registry: every component type known by name, with a factory, its tick mask and
// its inspector fields. Templates and scenes build components through it; Instantiate(object)
// copies fields through it. Types register with the VDR_COMPONENT macro (Fields.h) in their own
// source files; headers need only this declaration side, which pulls in no JSON reader.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {

class Template;

// Template and scene files keep their member order (component order matters).
using TemplateJson = nlohmann::ordered_json;

// Reads a field type from a file (Fields.h). Headers of types with their own file form declare a
// specialisation here and define it in their source file.
template <class T>
struct FieldTraits;

// Maps objects of an original tree to their clones, for references inside a copied tree.
class RefRemap {
public:
    void Add(const Object* original, Object* clone) { map_[original] = clone; }
    Object* Find(const Object* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

// A reference inside a field value, filled when the template is instantiated.
struct Binding {
    std::function<void*(Component*)> slot;  // where the reference sits in the built component
    std::string where;                      // "<file>: <field path>", for errors
    // Object reference: a path from the template root plus an optional component key.
    std::string path, componentKey;
    bool resolved = false;
    int node = -1, component = -1;  // component -1: the first of the field's type
    bool wantsGameObject = false;
    bool (*assign)(void* slot, Object* target) = nullptr;  // false when the target has the wrong type
    std::string typeName;
    // Record reference: resolved from the record registry; throws when missing.
    void (*resolveRecord)(void* slot) = nullptr;
};

// One field's value as read from a file: applied to every built component.
struct FieldAssignment {
    const class FieldOps* field = nullptr;
    std::shared_ptr<const void> value;  // the field's type, as `field` reads it
    std::vector<Binding> bindings;

    void apply(Component* c) const;
};

namespace detail {
struct ParseState;
}

// The numbers one inspector field may hold, declared with VDR_FIELD_RANGE (Fields.h) beside its
// registration; a value outside is refused at load, naming the file and the field. A field without
// one holds what its type holds (a float: any number, or "Infinity").
struct FieldRange {
    double min, max;
};

namespace detail {
bool AddFieldRange(std::type_index owner, const char* field, double min, double max);
// The range declared for `field` of `owner` (the class or struct that declares it); null if none.
const FieldRange* FindFieldRange(std::type_index owner, std::string_view field);
// Reference fields every template or scene must point somewhere (VDR_REQUIRED_REFS, Fields.h).
bool AddRequiredRefs(std::type_index owner, std::vector<std::string> fields);
const std::vector<std::string>* FindRequiredRefs(std::type_index owner);
}  // namespace detail

// Reads one field value: knows the file and field path for errors and where the value sits in
// the component, so references found inside it can be bound at instantiation.
class FieldReader {
public:
    FieldReader(detail::ParseState* state, std::vector<Binding>* bindings, std::string path,
                std::function<void*(Component*)> slot, const FieldRange* range = nullptr)
        : state_(state), bindings_(bindings), path_(std::move(path)), slot_(std::move(slot)), range_(range) {}

    const std::string& path() const { return path_; }
    // The range of the field being read; its parts (elements, components of a vector) share it.
    const FieldRange* range() const { return range_; }
    FieldReader WithRange(const FieldRange* range) const {
        FieldReader r = *this;
        r.range_ = range;
        return r;
    }
    const std::string& file() const;
    // Throws TemplateError "<file>: <path>: <message>".
    [[noreturn]] void Fail(std::string_view message) const;
    // "expected <what>, got <json type>" unless ok.
    void Expect(bool ok, const TemplateJson& j, std::string_view what) const;

    // The same place, collecting references into `bindings` and reaching the value as `field` of
    // the built component.
    FieldReader ForField(std::vector<Binding>* bindings, const class FieldOps* field) const;
    // The same place, collecting references into `bindings` and reaching the value through `slot`.
    FieldReader Rebind(std::vector<Binding>* bindings, std::function<void*(Component*)> slot) const {
        return {state_, bindings, path_, std::move(slot), range_};
    }
    // A reader for a part of this value that references cannot sit in (path only).
    FieldReader At(std::string_view suffix) const {
        return {state_, bindings_, path_ + std::string(suffix), {}, range_};
    }
    FieldReader AtIndex(size_t i) const { return At(IndexSuffix(i)); }
    // A reader for a part of this value that `reach` finds from the value's address; references
    // may sit there when they may sit in the value.
    FieldReader Part(std::string_view suffix, std::function<void*(void*)> reach) const {
        std::function<void*(Component*)> slot;
        if (slot_)
            slot = [parent = slot_, reach = std::move(reach)](Component* c) { return reach(parent(c)); };
        return {state_, bindings_, path_ + std::string(suffix), std::move(slot), range_};
    }
    static std::string IndexSuffix(size_t i) {
        std::string s = "[";
        s += std::to_string(i);
        s += ']';
        return s;
    }
    // A reader for a member of the struct this reader reads, with the member's own range.
    template <class S, class M, class Owner>
    FieldReader Member(const char* name, M Owner::*member) const {
        auto parent = slot_;
        return {state_, bindings_, path_ + "." + name,
                [parent, member](Component* c) -> void* { return &(static_cast<S*>(parent(c))->*member); },
                detail::FindFieldRange(typeid(S), name)};
    }
    // A reader for element i of the std::vector<E> this reader reads.
    template <class E>
    FieldReader Element(size_t i) const {
        auto parent = slot_;
        return {state_, bindings_, path_ + IndexSuffix(i),
                [parent, i](Component* c) -> void* { return &(*static_cast<std::vector<E>*>(parent(c)))[i]; },
                range_};
    }

    // Registers a reference found at this reader's place; filled at instantiation.
    Binding& AddBinding() const;
    // A template by name, loaded (and cached) now.
    std::shared_ptr<const Template> LoadTemplate(const std::string& name) const;

private:
    detail::ParseState* state_;
    std::vector<Binding>* bindings_;
    std::string path_;
    std::function<void*(Component*)> slot_;
    const FieldRange* range_ = nullptr;
};

// One inspector field of a component type.
class FieldOps {
public:
    explicit FieldOps(std::string name) : name_(std::move(name)) {}
    virtual ~FieldOps() = default;
    const std::string& name() const { return name_; }
    virtual FieldAssignment Parse(const TemplateJson& value, const FieldReader& reader) const = 0;
    virtual void Copy(const Component& from, Component& to) const = 0;
    virtual void Remap(Component& c, const RefRemap& map) const = 0;
    // Sets the field of `c` to a value this field's Parse made.
    virtual void Apply(Component& c, const void* value) const = 0;
    // Where the field sits in `c`, for references inside its value; none for properties.
    virtual void* Address(Component&) const { return nullptr; }

private:
    std::string name_;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    // The registered base whose fields come first (void: none). Bases register from other files
    // in no set order, so `base` is joined when the registry is first read.
    std::type_index baseType = typeid(void);
    const ComponentType* base = nullptr;
    uint8_t callbackMask = 0;
    bool isTransform = false;  // replaces the object's Transform (RectTransform)
    bool isBehaviour = false;
    std::unique_ptr<Component> (*create)() = nullptr;  // null for abstract types
    std::vector<std::unique_ptr<FieldOps>> fields;     // its own, after the base's

    const FieldOps* FindField(std::string_view fieldName) const;
    void CopyFields(const Component& from, Component& to) const;
    void RemapFields(Component& c, const RefRemap& map) const;
};

class ComponentRegistry {
public:
    // Returns false (and logs) when the name is taken by another type.
    static bool Add(std::unique_ptr<ComponentType> type);
    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(std::type_index type);
    // The registered name of a type, else its demangled C++ name.
    static std::string NameOf(std::type_index type);
};

}  // namespace engine

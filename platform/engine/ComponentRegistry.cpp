/*
 * Keeps the component types by name and by C++ type, along with the field ranges and required
 * fields declared for them. Add only records a type; the next lookup goes through Read, which
 * links types to their bases. FindField, CopyFields and RemapFields then walk that base chain
 * recursively, root first.
 */
#include "platform/engine/ComponentRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

#include "platform/engine/Fields.h"
#include "platform/engine/RequiredFields.h"
#include "platform/engine/system/Debug.h"

namespace engine {
namespace {

struct Registry {
    // Owns the types. byType and the base links are plain pointers to the same objects, which stay
    // valid because no entry is ever removed.
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName;
    std::unordered_map<std::type_index, ComponentType*> byType;
    bool basesJoined = true;
};

// Built on first use: registration runs during static initialisation, in any order.
Registry& Get() {
    static Registry r;
    return r;
}

// Joins every type to its base once all have registered, that is on the first read after a
// registration. A base that never registered is a build fault: logged, and its fields are missing.
Registry& Read() {
    Registry& r = Get();
    if (r.basesJoined) return r;
    // Set before the loop because the error below calls NameOf, which comes back into Read through
    // Find; with the flag still false that would recurse without end.
    r.basesJoined = true;
    for (auto& [name, type] : r.byName) {
        if (type->baseType == typeid(void) || type->base) continue;
        auto it = r.byType.find(type->baseType);
        if (it == r.byType.end())
            Debug::LogError("component '" + name + "' derives from " +
                            ComponentRegistry::NameOf(type->baseType) + ", which is not registered");
        else
            type->base = it->second;
    }
    return r;
}

}  // namespace

void FieldAssignment::apply(Component* c) const {
    field->Apply(*c, value.get());
}

namespace detail {
namespace {
// Nodes of a std::map stay put, so the pointers handed out stay valid.
std::map<std::pair<std::type_index, std::string>, FieldRange>& Ranges() {
    static std::map<std::pair<std::type_index, std::string>, FieldRange> ranges;
    return ranges;
}
}  // namespace

bool AddFieldRange(std::type_index owner, const char* field, double min, double max) {
    // A second range for the same field replaces the first, while the required lists below grow
    // with each call.
    Ranges()[{owner, field}] = {min, max};
    return true;
}

std::unordered_map<std::type_index, std::vector<std::string>>& Required() {
    static std::unordered_map<std::type_index, std::vector<std::string>> required;
    return required;
}

bool AddRequiredRefs(std::type_index owner, std::vector<std::string> fields) {
    auto& list = Required()[owner];
    list.insert(list.end(), fields.begin(), fields.end());
    return true;
}

const std::vector<std::string>* FindRequiredRefs(std::type_index owner) {
    auto it = Required().find(owner);
    // Null means nothing was declared for exactly this type; its bases are not searched here.
    return it == Required().end() ? nullptr : &it->second;
}

std::unordered_map<std::type_index, std::vector<RequiredField>>& RequiredFields() {
    static std::unordered_map<std::type_index, std::vector<RequiredField>> required;
    return required;
}

bool AddRequiredField(std::type_index owner, std::string field, FieldValueCheck check, bool required) {
    RequiredFields()[owner].push_back({std::move(field), check, required});
    return true;
}

const std::vector<RequiredField>* FindRequiredFields(std::type_index owner) {
    auto it = RequiredFields().find(owner);
    return it == RequiredFields().end() ? nullptr : &it->second;
}

const FieldRange* FindFieldRange(std::type_index owner, std::string_view field) {
    auto& ranges = Ranges();
    // Skips building the std::string key when no range exists at all.
    if (ranges.empty()) return nullptr;
    auto it = ranges.find({owner, std::string(field)});
    return it == ranges.end() ? nullptr : &it->second;
}
}  // namespace detail

FieldReader FieldReader::ForField(std::vector<Binding>* bindings, const FieldOps* field) const {
    // The lambda holds the field's pointer, not a copy, so the FieldOps must outlive the reader
    // made here.
    return Rebind(bindings, [field](Component* c) { return field->Address(*c); });
}

const FieldOps* ComponentType::FindField(std::string_view fieldName) const {
    // The base is asked first, so if both declare a field of the same name, the base's is the one
    // found.
    if (base)
        if (const FieldOps* f = base->FindField(fieldName)) return f;
    for (auto& f : fields)
        if (f->name() == fieldName) return f.get();
    return nullptr;
}

void ComponentType::CopyFields(const Component& from, Component& to) const {
    if (base) base->CopyFields(from, to);
    for (auto& f : fields) f->Copy(from, to);
}

void ComponentType::RemapFields(Component& c, const RefRemap& map) const {
    if (base) base->RemapFields(c, map);
    for (auto& f : fields) f->Remap(c, map);
}

bool ComponentRegistry::Add(std::unique_ptr<ComponentType> type) {
    Registry& r = Get();
    auto it = r.byName.find(type->name);
    if (it != r.byName.end()) {
        // Registering the same type again under its name succeeds and drops the new description;
        // the first stays in use. A different type under a taken name is refused.
        if (it->second->type == type->type) return true;
        Debug::LogError("component name '" + type->name + "' is registered twice, by " +
                        NameOf(it->second->type) + " and " + NameOf(type->type));
        return false;
    }
    // Must come before the emplace below, which moves the pointer out of type and leaves it null.
    r.byType[type->type] = type.get();
    if (type->baseType != typeid(void)) r.basesJoined = false;
    r.byName.emplace(type->name, std::move(type));
    return true;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    Registry& r = Read();
    // std::less<> lets the map compare a string_view directly, without making a string for the
    // lookup.
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
    Registry& r = Read();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> detail::AllComponentTypes() {
    std::vector<const ComponentType*> all;
    // Comes out sorted by name, the order of the map, whatever order the types registered in.
    for (auto& [name, type] : Read().byName) all.push_back(type.get());
    return all;
}

std::string ComponentRegistry::NameOf(std::type_index type) {
    if (const ComponentType* t = Find(type)) return t->name;
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. If it fails, the
    // raw type name is returned instead.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? name.get() : type.name();
}

}  // namespace engine

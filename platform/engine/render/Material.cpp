/*
 * Stores material properties by interned integer id and reads materials from templates. The name
 * overloads get their id from Shader::PropertyToID, and the setters and getters then search the
 * material's own small list with Find. Reading a template goes through the same setters, so its
 * properties behave like those set from code.
 */
#include <nlohmann/json.hpp>

#include "platform/engine/Fields.h"
#include "platform/engine/render/Material.h"

#include <unordered_map>

namespace engine {

namespace {
// Property names are interned for the life of the process: ids are cached in statics by game
// code, so a world reset must not renumber them.
struct PropertyTable {
    // The two sides stay in step: ids[name] is that name's index in names. The first name interned
    // gets 0, the next 1, and none is removed.
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
PropertyTable& Table() {
    static PropertyTable t;
    return t;
}
}  // namespace

int Shader::PropertyToID(std::string_view name) {
    auto& t = Table();
    auto it = t.ids.find(std::string(name));
    if (it != t.ids.end()) return it->second;
    int id = static_cast<int>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return id;
}

// Returns a reference, so an unknown id needs a string that outlives the call: the static one.
const std::string& Shader::PropertyName(int id) {
    static const std::string none;
    auto& t = Table();
    return id >= 0 && id < static_cast<int>(t.names.size()) ? t.names[static_cast<size_t>(id)] : none;
}

Material::Material(std::string name_, std::string shader_)
    : name(std::move(name_)), shader(std::move(shader_)) {}

int Material::ColorId() {
    static const int id = Shader::PropertyToID("_Color");
    return id;
}

// The pointer is into properties_, so it holds only until a setter appends a property.
Material::Property* Material::Find(int id) {
    for (auto& p : properties_)
        if (p.id == id) return &p;
    return nullptr;
}

const Material::Property* Material::Find(int id) const {
    return const_cast<Material*>(this)->Find(id);
}

// An id has one entry, either colour or float. Setting a colour on a float property changes its
// kind, and GetFloat then gives 0 for it.
void Material::SetColor(int id, const Color& c) {
    if (Property* p = Find(id))
        p->isColor = true, p->color = c;
    else
        properties_.push_back({id, true, c, 0});
}

Color Material::GetColor(int id) const {
    const Property* p = Find(id);
    return p && p->isColor ? p->color : Color::clear;
}

void Material::SetFloat(int id, float v) {
    if (Property* p = Find(id))
        p->isColor = false, p->value = v;
    else
        properties_.push_back({id, false, Color::clear, v});
}

float Material::GetFloat(int id) const {
    const Property* p = Find(id);
    return p && !p->isColor ? p->value : 0.f;
}

// True for either kind, so a float property counts here even though GetColor gives clear for it.
bool Material::HasProperty(int id) const {
    return Find(id) != nullptr;
}

// Fills a new material and hands it to `out` as the last step, so a material that `out` held
// before is replaced, not edited under its other holders. Null empties the pointer.
void FieldTraits<std::shared_ptr<Material>>::Read(const TemplateJson& j, std::shared_ptr<Material>& out,
                                                  const FieldReader& r) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    r.Expect(j.is_object(), j, "material object");
    auto m = std::make_shared<Material>();
    for (auto it = j.begin(); it != j.end(); ++it) {
        FieldReader at = r.At("." + it.key());
        if (it.key() == "name") {
            detail::ReadValue(*it, m->name, at);
        } else if (it.key() == "shader") {
            detail::ReadValue(*it, m->shader, at);
        } else if (it.key() == "colors" || it.key() == "floats") {
            at.Expect(it->is_object(), *it, "object of properties");
            for (auto p = it->begin(); p != it->end(); ++p) {
                FieldReader pr = at.At("." + p.key());
                if (it.key() == "colors") {
                    Color c;
                    detail::ReadValue(*p, c, pr);
                    m->SetColor(p.key(), c);
                } else {
                    float f = 0;
                    detail::ReadValue(*p, f, pr);
                    m->SetFloat(p.key(), f);
                }
            }
        } else {
            at.Fail("unknown field");
        }
    }
    out = std::move(m);
}

}  // namespace engine

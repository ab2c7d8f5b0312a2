#pragma once
// Materials: named colour and float properties, shared between renderers or copied per renderer.
// A front end maps the properties onto its shaders; headless, they are what the game reads back.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/math/Color.h"

namespace engine {

class Shader {
public:
    // A process-wide id per property name ("_Color"); the same name always gives the same id.
    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);  // empty for an unknown id
};

class Material {
public:
    explicit Material(std::string name = "Material", std::string shader = "Standard");
    // A copy with the same properties (as engines instantiate a material).
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;
    std::string shader;

    void SetColor(std::string_view property, const Color& c) { SetColor(Shader::PropertyToID(property), c); }
    void SetColor(int id, const Color& c);
    // Black and transparent, with no error, for a property the material lacks.
    Color GetColor(std::string_view property) const { return GetColor(Shader::PropertyToID(property)); }
    Color GetColor(int id) const;
    void SetFloat(std::string_view property, float v) { SetFloat(Shader::PropertyToID(property), v); }
    void SetFloat(int id, float v);
    float GetFloat(std::string_view property) const { return GetFloat(Shader::PropertyToID(property)); }
    float GetFloat(int id) const;
    bool HasProperty(std::string_view property) const { return HasProperty(Shader::PropertyToID(property)); }
    bool HasProperty(int id) const;

    // The main colour, "_Color".
    Color color() const { return GetColor(ColorId()); }
    void SetColor(const Color& c) { SetColor(ColorId(), c); }

private:
    static int ColorId();
    struct Property {
        int id;
        bool isColor;
        Color color;
        float value;
    };
    Property* Find(int id);
    const Property* Find(int id) const;
    std::vector<Property> properties_;
};

// In templates: {"name": "Skin", "shader": "Standard", "colors": {"_Color": "#FF8800"},
// "floats": {"_Glossiness": 0.5}}. Every instance of the template shares the one material.
template <>
struct FieldTraits<std::shared_ptr<Material>> {
    static void Read(const TemplateJson& j, std::shared_ptr<Material>& out, const FieldReader& r);
};

}  // namespace engine

#pragma once
// Loads templates by name from content/templates/<Name>.json ("Weapons/Sword" for a subfolder),
// once: later loads return the cached template. The cache is cleared by Runtime::Reset.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Template.h"

namespace engine {

class Resources {
public:
    // nullptr, with a logged error naming the file and field, when the template does not load.
    static std::shared_ptr<const Template> Load(const std::string& name);
    // Throws TemplateError naming the file and field.
    static std::shared_ptr<const Template> LoadOrThrow(const std::string& name);
    // nullptr, with the error added to `problems` (nothing logged), when it does not load: for a
    // content check that says every problem at once.
    static std::shared_ptr<const Template> Load(const std::string& name, std::vector<std::string>& problems);
    // Whether `name` is a content name the loaders accept ("Bot", "Weapons/Sword"): never
    // absolute, never "..", plain characters only. Data that names templates or scenes checks
    // its names with this at load.
    static bool IsContentName(const std::string& name);
};

}  // namespace engine

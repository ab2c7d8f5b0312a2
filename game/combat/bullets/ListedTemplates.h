#pragma once
// The load-time walk the bullet families' content checks share: every template a list file under
// content/ names is loaded and built once, and handed to the family's own check.
#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Template;
}  // namespace engine

namespace VDR {

struct ListedTemplates {
    using Check = std::function<void(const engine::Template&, const engine::GameObject& root,
                                     std::vector<std::string>& problems)>;
    // Problems of the list file (its "templates" array), of templates that do not load or build,
    // and those `check` finds; `beforeBuild` runs after each load, before its copy is built.
    static std::vector<std::string> Problems(const char* listFile, const Check& check,
                                             const std::function<void()>& beforeBuild = {});
};

}  // namespace VDR

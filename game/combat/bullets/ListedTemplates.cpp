/*
 * Reads template names from a JSON list, builds a probe of each, lets the caller's check inspect
 * it and destroys it again, gathering failures as text rather than stopping at the first.
 */
#include "game/combat/bullets/ListedTemplates.h"

#include <exception>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/system/ContentFile.h"
#include "platform/engine/system/Paths.h"

namespace VDR {

std::vector<std::string> ListedTemplates::Problems(const char* listFile, const Check& check,
                                                   const std::function<void()>& beforeBuild) {
    std::vector<std::string> problems;
    std::vector<std::string> names;
    const auto file = engine::Paths::ContentDir() / listFile;
    try {
        const auto doc = engine::LoadContentJson(file);
        // Names read before a failure are kept: with "A", 5, "B" the number throws, A is still
        // checked and B is not reached.
        for (const auto& n : doc.at("templates")) names.push_back(n.get<std::string>());
    } catch (const std::exception& e) {
        problems.push_back(file.string() + ": templates: " + e.what());
    }
    for (const std::string& name : names) {
        const std::shared_ptr<const engine::Template> t = engine::Resources::Load(name, problems);
        if (!t) continue;
        if (beforeBuild) beforeBuild();
        // A throwaway copy: the template is data only.
        engine::GameObject* probe = engine::Instantiate(*t);
        if (!probe) {
            problems.push_back(t->file() + ": does not build");
            continue;
        }
        check(*t, *probe, problems);
        // Destroyed at once, so no probe is still around when the next template is built.
        engine::DestroyImmediate(probe);
    }
    return problems;
}

}  // namespace VDR

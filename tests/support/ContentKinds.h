#pragma once
// The content's templates as files, and the bullet and spell kinds the registry holds, for the
// checks that every kind is carried and, in a match, made.
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "game/combat/abilities/spells/AbilityMagic.h"
#include "game/combat/bullets/Bullet.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Fields.h"
#include "platform/engine/system/Paths.h"

namespace testsupport {

// The template files of the content folder by template name ("Sub/Name" below the folder).
inline std::map<std::string, nlohmann::json> TemplateFiles() {
    namespace fs = std::filesystem;
    std::map<std::string, nlohmann::json> files;
    const fs::path folder = engine::Paths::ContentDir() / "templates";
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        fs::path name = entry.path().lexically_relative(folder);
        name.replace_extension();
        files[name.generic_string()] = nlohmann::json::parse(std::ifstream(entry.path()));
    }
    return files;
}

// Calls `text` with every text value and `component` with every component key (its "#label"
// dropped) of a template file, objects' own names aside.
template <class OnText, class OnComponent>
void WalkTemplate(const nlohmann::json& j, const OnText& text, const OnComponent& component) {
    if (j.is_string()) {
        text(j.get<std::string>());
    } else if (j.is_array()) {
        for (const nlohmann::json& v : j) WalkTemplate(v, text, component);
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "name") continue;
            if (it.key() == "components" && it->is_object())
                for (auto c = it->begin(); c != it->end(); ++c)
                    component(c.key().substr(0, c.key().find('#')));
            WalkTemplate(*it, text, component);
        }
    }
}

inline bool DerivesFrom(const engine::ComponentType* t, std::type_index base) {
    for (; t; t = t->base)
        if (t->type == base) return true;
    return false;
}

// Every registered bullet class (and spell class, unless `bulletsOnly`) that the content's
// templates build from, or that no other class derives from. Left out: the bullet base itself,
// which hit effects carry as an inert part, and the area spell that only names a creature and
// fires nothing of its own.
inline std::vector<std::string> BulletAndSpellKinds(const std::map<std::string, nlohmann::json>& files,
                                                    bool bulletsOnly) {
    std::set<std::string> used;
    for (const auto& [name, json] : files)
        WalkTemplate(
            json, [](const std::string&) {}, [&](const std::string& c) { used.insert(c); });
    const auto all = engine::detail::AllComponentTypes();
    std::set<std::type_index> bases;
    for (const engine::ComponentType* t : all)
        if (t->base) bases.insert(t->base->type);
    std::vector<std::string> kinds;
    for (const engine::ComponentType* t : all) {
        if (!t->create || t->type == typeid(VDR::Bullet) || t->name == "AbilityMagicArealNPC") continue;
        if (!DerivesFrom(t, typeid(VDR::Bullet)) &&
            (bulletsOnly || !DerivesFrom(t, typeid(VDR::AbilityMagic))))
            continue;
        if (used.count(t->name) || !bases.count(t->type)) kinds.push_back(t->name);
    }
    return kinds;
}

}  // namespace testsupport

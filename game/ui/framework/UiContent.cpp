#include "game/ui/framework/UiContent.h"

#include <algorithm>
#include <exception>
#include <map>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "game/localization/ContentError.h"
#include "game/ui/framework/NotificationPanel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/system/ContentFile.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/ui/SpriteCatalog.h"

namespace VDR {

namespace {

using Json = nlohmann::json;

const std::set<std::string> kScreens = {"UIScreen", "UIScreenMultiplayer", "UIScreenRespawn"};

// The component fields that name a sprite (the rest of a component's fields name objects,
// templates or texts).
const std::map<std::string, std::set<std::string>, std::less<>> kSpriteFields = {
    {"Image", {"sprite"}},
    {"ButtonAbility", {"defaultIcon", "emptyIcon"}},
    {"ButtonGPGSSignIn", {"connectedSprite", "disconnectedSprite"}},
    {"ActorDataNPC", {"icon"}},
    {"DamageVisualizer", {"killIndicatorSpriteFragged", "killIndicatorSpriteKnocked"}},
    {"Radar", {"spriteBoss", "spriteDefault", "spriteKing", "spritePlayer"}},
    {"HealthBar", {"spriteKnocked", "spriteRegular"}},
    {"HealthBarHover", {"spriteKnocked", "spriteRegular"}},
    {"LootAmmo", {"itemDataAmmo.sprite"}},
};
// The record fields of the design data that name a sprite.
const std::set<std::string> kRecordSpriteFields = {"sprite",        "defaultSprite", "badgeSprite",
                                                   "minimapSprite", "sceneSprite",   "icon"};

// `value` as a sprite name; a problem naming where when it is no sprite of the content.
void CheckSprite(const Json& value, const std::string& where, std::vector<std::string>& problems) {
    if (!value.is_string()) {
        problems.push_back(where + "expected the name of a sprite");
        return;
    }
    if (std::string why = engine::SpriteCatalog::Check(value.get<std::string>()); !why.empty())
        problems.push_back(where + why);
}

// The value at a dotted path of an object, or null.
const Json* FieldAt(const Json& o, std::string_view path) {
    const Json* at = &o;
    while (!path.empty()) {
        const size_t dot = path.find('.');
        const std::string key(path.substr(0, dot));
        if (!at->is_object() || !at->contains(key)) return nullptr;
        at = &(*at)[key];
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    }
    return at;
}

void RecordSprites(const Json& v, const std::string& file, const std::string& where,
                   std::vector<std::string>& problems) {
    if (v.is_object()) {
        for (const auto& [key, field] : v.items()) {
            const std::string path = where.empty() ? key : where + "." + key;
            if (kRecordSpriteFields.contains(key) && field.is_string())
                CheckSprite(field, file + ": " + path + ": ", problems);
            else
                RecordSprites(field, file, path, problems);
        }
    } else if (v.is_array()) {
        for (size_t i = 0; i < v.size(); ++i)
            RecordSprites(v[i], file, where + "[" + std::to_string(i) + "]", problems);
    }
}
const std::set<std::string> kManagers = {"UIManager", "UIManagerGame", "UIManagerMenu"};
constexpr int kPrevious = 1;

struct SceneWalk {
    std::string file;
    std::vector<std::string>& problems;
    std::set<std::string> popUpTemplates;
    bool sprites = true;    // and pop-up templates: what the file itself writes
    bool screenIds = true;  // and home screens

    // Screens under the nearest UI manager above them (the scene's root when none).
    void Object(const Json& o, const std::string& parentPath, std::map<int, std::string>* ids) {
        if (!o.is_object()) return;
        const std::string name =
            o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : "?";
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        std::map<int, std::string> own;
        std::map<int, std::string>* scope = ids;
        if (o.contains("components") && o["components"].is_object()) {
            for (const auto& [type, fields] : o["components"].items()) {
                if (!fields.is_object()) continue;
                if (kManagers.count(type)) {
                    scope = &own;
                    if (screenIds && fields.contains("homeScreenId") && fields["homeScreenId"] == kPrevious)
                        problems.push_back(At(path, type, "homeScreenId") +
                                           "1 is Previous, which no screen carries");
                }
                if (screenIds && kScreens.count(type) && fields.contains("screenId") &&
                    fields["screenId"].is_number_integer())
                    Screen(path, type, fields["screenId"].get<int>(), scope);
                if (!sprites) continue;
                if (const auto named = kSpriteFields.find(type); named != kSpriteFields.end())
                    for (const std::string& field : named->second) {
                        const Json* value = FieldAt(fields, field);
                        // Every image draws a sprite: none of them is a flat default.
                        if (!value && type == "Image")
                            problems.push_back(file + ": " + path +
                                               ": Image.sprite is not set; every image "
                                               "names the sprite it draws");
                        else if (value)
                            CheckSprite(*value, file + ": " + path + ": " + type + "." + field + ": ",
                                        problems);
                    }
                if (type == "NotificationsManager")
                    for (const auto& [field, value] : fields.items())
                        if (field.ends_with("Template") && value.is_string() &&
                            !value.get<std::string>().empty())
                            popUpTemplates.insert(value.get<std::string>());
            }
        }
        if (o.contains("children") && o["children"].is_array())
            for (const Json& child : o["children"]) Object(child, path, scope);
    }
    void Screen(const std::string& path, const std::string& type, int id, std::map<int, std::string>* scope) {
        if (id == kPrevious) {
            problems.push_back(At(path, type, "screenId") + "1 is Previous, which no screen carries");
            return;
        }
        if (!scope) return;
        auto [it, fresh] = scope->emplace(id, path);
        if (!fresh)
            problems.push_back(At(path, type, "screenId") + std::to_string(id) + " is also the id of '" +
                               it->second + "' under the same UI manager");
    }
    std::string At(const std::string& path, const std::string& type, const char* field) const {
        return file + ": " + path + ": " + type + "." + field + ": ";
    }
};

// Members of a placement (or of an override) over the object they place: a component's fields one
// by one, the rest whole.
void Merge(Json& node, const Json& members) {
    for (const auto& [key, value] : members.items()) {
        if (key == "template" || key == "overrides" || key == "children") continue;
        if (key != "components" || !value.is_object() || !node["components"].is_object()) {
            node[key] = value;
            continue;
        }
        for (const auto& [type, fields] : value.items()) {
            Json& mine = node["components"][type];
            if (!mine.is_object() || !fields.is_object()) {
                mine = fields;
                continue;
            }
            for (const auto& [field, v] : fields.items()) mine[field] = v;
        }
    }
}

// An object as its scene builds it: each placed template in place, with the placement's members,
// overrides and children over it. Beyond the bounds (a loop, a tree too large) a placement stays as
// written: its loader refuses it, naming why.
struct Placing {
    int left = 4096;  // placements expanded at most

    Json Expand(const Json& o, int depth) {
        if (!o.is_object()) return o;
        Json out = o;
        if (o.contains("template") && o["template"].is_string() && depth < 32 && left > 0) {
            const std::string name = o["template"].get<std::string>();
            try {
                if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos)
                    throw std::runtime_error("not a template name: " + name);
                Json placed =
                    engine::LoadContentJson(engine::Paths::ContentDir() / "templates" / (name + ".json"));
                --left;
                out = Expand(placed, depth + 1);
                if (!out.is_object()) return o;
                if (!out.contains("name")) out["name"] = name;
                Merge(out, o);
                if (o.contains("overrides") && o["overrides"].is_object())
                    for (const auto& [path, members] : o["overrides"].items())
                        if (Json* target = ChildAt(out, path); target && members.is_object())
                            Merge(*target, members);
                if (o.contains("children") && o["children"].is_array())
                    for (const Json& child : o["children"])
                        out["children"].push_back(Expand(child, depth + 1));
                return out;
            } catch (const std::exception&) {
                return o;
            }
        }
        if (out.contains("children") && out["children"].is_array())
            for (Json& child : out["children"]) child = Expand(child, depth + 1);
        return out;
    }

    // "A/B" below `o`: the first child of each name.
    static Json* ChildAt(Json& o, const std::string& path) {
        Json* at = &o;
        size_t start = 0;
        while (at && start <= path.size()) {
            const size_t end = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, end - start);
            Json* found = nullptr;
            if (at->contains("children") && (*at)["children"].is_array())
                for (Json& child : (*at)["children"])
                    if (!found && child.is_object() && child.value("name", "GameObject") == name)
                        found = &child;
            at = found;
            start = end + 1;
        }
        return at;
    }
};

void CheckPopUp(const std::string& name, std::vector<std::string>& problems) {
    const std::shared_ptr<const engine::Template> t = engine::Resources::Load(name, problems);
    if (!t) return;
    engine::GameObject* probe = engine::Instantiate(*t);
    if (!probe) {
        problems.push_back(t->file() + ": does not build");
        return;
    }
    const auto* panel = probe->GetComponent<NotificationPanel>();
    if (!panel) {
        problems.push_back(t->file() + ": NotificationPanel: a notification template needs one");
    } else if (const auto* popUp = dynamic_cast<const NotificationPanelPopUp*>(panel)) {
        const engine::Animator* animator = popUp->animator.TryGet();
        std::vector<const char*> states = {"PopIn", "PopOut"};
        if (popUp->slowAnimation) states.push_back("PopInS");
        // The states live in the animator's controller file: name it too, that is where to mend.
        const std::string where =
            animator && animator->controller()
                ? " on the first layer of animators/" + animator->controller()->name() + ".json"
                : " on its first layer";
        for (const char* state : states)
            if (!animator || !animator->controller() ||
                !animator->HasState(0, engine::Animator::StringToHash(state)))
                problems.push_back(t->file() + ": NotificationPanelPopUp.animator: no state \"" + state +
                                   "\"" + where);
    }
    engine::DestroyImmediate(probe);
}

}  // namespace

namespace {
// Each JSON file of a content folder that reads; one that does not is its loader's to refuse,
// naming why.
template <class Iterator, class Visit>
void EachJson(const std::filesystem::path& folder, std::vector<std::string>& problems, Visit visit) {
    std::error_code ec;
    for (const auto& entry : Iterator(folder, ec)) {
        if (entry.path().extension() != ".json" || entry.path().filename() == "build.json") continue;
        Json doc;
        try {
            doc = engine::LoadContentJson(entry.path());
        } catch (const std::exception&) {
            continue;
        }
        visit(entry.path().string(), doc);
    }
    if (ec) problems.push_back(folder.string() + ": cannot be read: " + ec.message());
}
}  // namespace

std::vector<std::string> UiContent::Problems() {
    using Flat = std::filesystem::directory_iterator;
    std::vector<std::string> problems;
    std::set<std::string> popUps;
    const auto content = engine::Paths::ContentDir();
    EachJson<Flat>(content / "scenes", problems, [&](const std::string& file, const Json& doc) {
        // Sprites as the file writes them; screen ids as the scene builds them, so the screens of
        // the templates it places stand under its UI managers.
        SceneWalk walk{file, problems, {}, true, false};
        SceneWalk ids{file, problems, {}, false, true};
        Placing placing;
        if (doc.contains("objects") && doc["objects"].is_array())
            for (const Json& o : doc["objects"]) {
                walk.Object(o, "", nullptr);
                ids.Object(placing.Expand(o, 0), "", nullptr);
            }
        popUps.insert(walk.popUpTemplates.begin(), walk.popUpTemplates.end());
    });
    // The HUD's notifications come as a template of their own.
    EachJson<Flat>(content / "templates", problems, [&](const std::string& file, const Json& doc) {
        SceneWalk walk{file, problems, {}};
        walk.Object(doc, "", nullptr);
        popUps.insert(walk.popUpTemplates.begin(), walk.popUpTemplates.end());
    });
    for (const std::string& name : popUps) CheckPopUp(name, problems);
    // The design data's records name the icons of items, abilities, effects, classes and scenes.
    EachJson<std::filesystem::recursive_directory_iterator>(
        content / "data", problems,
        [&](const std::string& file, const Json& doc) { RecordSprites(doc, file, "", problems); });
    return problems;
}

void UiContent::Check() {
    if (auto problems = Problems(); !problems.empty()) throw ContentError(std::move(problems));
}

}  // namespace VDR

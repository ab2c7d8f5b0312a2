#include "game/ui/framework/UiContent.h"

#include <exception>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "game/localization/ContentError.h"
#include "game/ui/framework/NotificationPanel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/system/BoundedJson.h"
#include "platform/engine/system/Paths.h"

namespace VDR {

namespace {

using Json = nlohmann::json;

const std::set<std::string> kScreens = {"UIScreen", "UIScreenMultiplayer", "UIScreenRespawn"};
const std::set<std::string> kManagers = {"UIManager", "UIManagerGame", "UIManagerMenu"};
constexpr int kPrevious = 1;

struct SceneWalk {
    std::string file;
    std::vector<std::string>& problems;
    std::set<std::string> popUpTemplates;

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
                    if (fields.contains("homeScreenId") && fields["homeScreenId"] == kPrevious)
                        problems.push_back(At(path, type, "homeScreenId") +
                                           "1 is Previous, which no screen carries");
                }
                if (kScreens.count(type) && fields.contains("screenId") &&
                    fields["screenId"].is_number_integer())
                    Screen(path, type, fields["screenId"].get<int>(), scope);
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

void CheckPopUp(const std::string& name, std::vector<std::string>& problems) {
    std::shared_ptr<const engine::Template> t;
    try {
        t = engine::Resources::LoadOrThrow(name);
    } catch (const std::exception& e) {
        problems.push_back(e.what());
        return;
    }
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

std::vector<std::string> UiContent::Problems() {
    std::vector<std::string> problems;
    std::set<std::string> popUps;
    const auto folder = engine::Paths::ContentDir() / "scenes";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".json" || entry.path().filename() == "build.json") continue;
        Json doc;
        try {
            doc = engine::LoadJsonFile(entry.path());
        } catch (const std::exception&) {
            continue;  // a file that does not read is the scene loader's to refuse, naming why
        }
        SceneWalk walk{entry.path().string(), problems, {}};
        if (doc.contains("objects") && doc["objects"].is_array())
            for (const Json& o : doc["objects"]) walk.Object(o, "", nullptr);
        popUps.insert(walk.popUpTemplates.begin(), walk.popUpTemplates.end());
    }
    if (ec) problems.push_back(folder.string() + ": cannot be read: " + ec.message());
    // The HUD's notifications come as a template of their own.
    const auto templates = engine::Paths::ContentDir() / "templates";
    for (const auto& entry : std::filesystem::directory_iterator(templates, ec)) {
        if (entry.path().extension() != ".json") continue;
        Json doc;
        try {
            doc = engine::LoadJsonFile(entry.path());
        } catch (const std::exception&) {
            continue;  // the template loader refuses it, naming why
        }
        SceneWalk walk{entry.path().string(), problems, {}};
        walk.Object(doc, "", nullptr);
        popUps.insert(walk.popUpTemplates.begin(), walk.popUpTemplates.end());
    }
    for (const std::string& name : popUps) CheckPopUp(name, problems);
    return problems;
}

void UiContent::Check() {
    if (auto problems = Problems(); !problems.empty()) throw ContentError(std::move(problems));
}

}  // namespace VDR

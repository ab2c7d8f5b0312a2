/*
 * Tests HUD template settings by trial: wherever the content's JSON has a setting from the Needs
 * table that names a template, it builds that template, looks for the wanted component and
 * destroys the copy. WalkFolder feeds each file's objects to Walk, which descends through children
 * and passes matching settings to Check. ScoreBars calls Check directly, because its setting sits
 * in the game modes and not on a component. Findings collect in one list as text, and Check
 * signals success with an empty string. The engine must already be able to load and instantiate
 * templates when Problems runs.
 */
#include "game/ui/hud/HudContent.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "game/ui/framework/NotificationPanel.h"
#include "game/ui/hud/FloatingDamageNumber.h"
#include "game/ui/hud/HealthBarHover.h"
#include "game/ui/hud/Radar.h"
#include "game/ui/hud/ScoreBar.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/system/ContentFile.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"

namespace VDR {

namespace {

using Json = nlohmann::json;
using Carries = std::function<bool(engine::GameObject&)>;

// Binds the component type into a plain predicate, so table rows for different components share
// one type.
template <class C>
Carries Has() {
    return [](engine::GameObject& go) { return go.GetComponent<C>() != nullptr; };
}

struct Need {
    const char* component;  // the component whose setting names the template
    const char* field;      // the setting; "*Template" for every field so named
    const char* needs;      // what the template must carry
    Carries carries;
};

const std::vector<Need>& Needs() {
    // One component may have several rows, so the walk tries them all instead of stopping at the
    // first match.
    static const std::vector<Need> needs = {
        {"NotificationsManager", "*Template", "NotificationPanel", Has<NotificationPanel>()},
        {"HealthBarsManager", "healthBarDefault", "HealthBarHover", Has<HealthBarHover>()},
        {"HealthBarsManager", "healthBarPlayer", "HealthBarHover", Has<HealthBarHover>()},
        {"HealthBarsManager", "healthBarKing", "HealthBarHover", Has<HealthBarHover>()},
        {"Radar", "arrowPrefab", "RadarArrow", Has<RadarArrow>()},
        {"DamageVisualizer", "floatingDamageNumberPrefab", "FloatingDamageNumber",
         Has<FloatingDamageNumber>()},
    };
    return needs;
}

// Whether the named template builds and carries the component; the reason when it does not.
std::string Check(const std::string& name, const char* needs, const Carries& carries) {
    std::shared_ptr<const engine::Template> t;
    try {
        t = engine::Resources::LoadOrThrow(name);
    } catch (const std::exception& e) {
        return e.what();
    }
    engine::GameObject* probe = engine::Instantiate(*t);
    if (!probe) return "'" + name + "' does not build";
    const bool ok = carries(*probe);
    // Destroyed at once, so probes do not pile up over a long walk; the answer is taken first
    // because the probe is gone after this.
    engine::DestroyImmediate(probe);
    return ok ? "" : "'" + name + "' carries no " + needs;
}

// Made afresh for each file; it only refers to the caller's list, which must outlive it.
struct Walk {
    std::string file;
    std::vector<std::string>& problems;

    void Object(const Json& o, const std::string& parentPath) {
        if (!o.is_object()) return;
        const std::string name =
            o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : "?";
        // Child 'Bars' under 'Hud' gives 'Hud/Bars'; an object without a usable name appears as
        // '?'.
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        if (o.contains("components") && o["components"].is_object())
            for (const auto& [type, fields] : o["components"].items()) {
                if (!fields.is_object()) continue;
                for (const Need& need : Needs()) {
                    if (type != need.component) continue;
                    for (const auto& [field, value] : fields.items()) {
                        // The wildcard tests the ending only: 'killTemplate' matches,
                        // 'killTemplates' does not.
                        const bool named = std::string(need.field) == "*Template"
                                               ? field.ends_with("Template")
                                               : field == need.field;
                        // An empty name counts as a setting left unset, not as a problem.
                        if (!named || !value.is_string() || value.get<std::string>().empty()) continue;
                        if (std::string why = Check(value.get<std::string>(), need.needs, need.carries);
                            !why.empty())
                            problems.push_back(file + ": " + path + ": " + type + "." + field + ": " + why);
                    }
                }
                if (type == "ScreenScaler") {
                    const auto it = fields.find("canvasScalersToResize");
                    // The end test comes first, since the iterator may be dereferenced only after
                    // it.
                    if (it == fields.end() || !it->is_array() || it->size() < 2)
                        engine::Debug::LogWarning(file + ": " + path +
                                                  ": ScreenScaler.canvasScalersToResize: fewer than two "
                                                  "canvas scalers; the interface is not scaled");
                }
            }
        if (o.contains("children") && o["children"].is_array())
            for (const Json& child : o["children"]) Object(child, path);
    }
};

void WalkFolder(const std::filesystem::path& folder, bool scenes, std::vector<std::string>& problems) {
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, and is reported after it. Subfolders are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".json" || entry.path().filename() == "build.json") continue;
        Json doc;
        try {
            doc = engine::LoadContentJson(entry.path());
        } catch (const std::exception&) {
            continue;  // its own loader refuses it, naming why
        }
        Walk walk{entry.path().string(), problems};
        // A template file is itself the root object, while a scene file lists its roots under
        // 'objects'.
        if (!scenes)
            walk.Object(doc, "");
        else if (doc.contains("objects") && doc["objects"].is_array())
            for (const Json& o : doc["objects"]) walk.Object(o, "");
    }
    if (ec) problems.push_back(folder.string() + ": cannot be read: " + ec.message());
}

// Every game mode's score bar.
void ScoreBars(std::vector<std::string>& problems) {
    const auto file = engine::Paths::ContentDir() / "data" / "modes.json";
    Json doc;
    try {
        doc = engine::LoadContentJson(file);
    } catch (const std::exception&) {
        return;  // the game data refuses it, naming why
    }
    // A document that is not an object fails the contains test too, so the loop is reached only
    // with a real array.
    if (!doc.contains("gameModes") || !doc["gameModes"].is_array()) return;
    for (std::size_t i = 0; i < doc["gameModes"].size(); ++i) {
        const Json& mode = doc["gameModes"][i];
        // A mode without the setting is passed over. Messages count modes from 0, so the third is
        // gameModes[2].
        if (!mode.is_object() || !mode.contains("scoreBarsTemplate") ||
            !mode["scoreBarsTemplate"].is_string())
            continue;
        const std::string name = mode["scoreBarsTemplate"].get<std::string>();
        if (name.empty()) continue;
        if (std::string why = Check(name, "ScoreBar", Has<ScoreBar>()); !why.empty())
            problems.push_back(file.string() + ": gameModes[" + std::to_string(i) +
                               "].scoreBarsTemplate: " + why);
    }
}

}  // namespace

// An empty result means no problem was found in what could be read; a file that fails to load adds
// nothing here.
std::vector<std::string> HudContent::Problems() {
    std::vector<std::string> problems;
    WalkFolder(engine::Paths::ContentDir() / "templates", false, problems);
    WalkFolder(engine::Paths::ContentDir() / "scenes", true, problems);
    ScoreBars(problems);
    return problems;
}

}  // namespace VDR

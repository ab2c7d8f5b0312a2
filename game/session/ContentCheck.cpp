/*
 * Loads the content families one after another and gathers their complaints into a single list
 * instead of stopping at the first. Loaders that throw run inside Collect, which turns the
 * exception into list entries; loaders that return or fill a list have their lines added directly.
 * Problems sets the order: the localization and design data come first and end the check if they
 * fail, and the sound clip check comes last because it depends on the names the other families
 * have used.
 */
#include "game/session/ContentCheck.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>

#include "game/animation/AnimationEventData.h"
#include "game/combat/abilities/spells/SpellContent.h"
#include "game/combat/bullets/deferred/DeferredBulletContent.h"
#include "game/combat/bullets/networked/NetworkedBulletContent.h"
#include "game/combat/bullets/rays/RayBulletContent.h"
#include "game/combat/effects/EffectsDataContainer.h"
#include "game/combat/weapons/BallisticsManager.h"
#include "game/combat/weapons/WeaponTypesContainer.h"
#include "game/core/UpdateManager.h"
#include "game/data/GameDatabase.h"
#include "game/localization/ContentError.h"
#include "game/localization/LocalizationRecords.h"
#include "game/loot/LootContent.h"
#include "game/progress/ProgressSettings.h"
#include "game/scene/ParticleSystemsContainer.h"
#include "game/services/OnlineServices.h"
#include "game/services/RemoteSettingsManager.h"
#include "game/services/SettingsManager.h"
#include "game/ui/armory/ArmorySkillTreeManager.h"
#include "game/ui/framework/UiContent.h"
#include "game/ui/hud/HudContent.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"
#include "platform/engine/anim/AnimatorController.h"
#include "platform/engine/audio/SoundFile.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/ui/ContentFileCache.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/SpriteCatalog.h"
#include "platform/engine/ui/UiTheme.h"

namespace VDR::ContentCheck {
namespace {

namespace fs = std::filesystem;

// Runs one family's load, keeping what it says: a ContentError's lines, or any other failure's.
void Collect(std::vector<std::string>& problems, const std::function<void()>& load) {
    // The exception ends here, so one broken family costs its own remaining checks and not those
    // of the families after it.
    try {
        load();
    } catch (const ContentError& e) {
        // A ContentError can carry several lines, and each becomes its own entry; this handler
        // must stand before the general one, which would keep just what().
        problems.insert(problems.end(), e.problems().begin(), e.problems().end());
    } catch (const std::exception& e) {
        problems.push_back(e.what());
    }
}

void Append(std::vector<std::string>& problems, std::vector<std::string> more) {
    // The list is taken by value, so its strings can be moved out without touching anything the
    // caller still holds.
    problems.insert(problems.end(), std::make_move_iterator(more.begin()),
                    std::make_move_iterator(more.end()));
}

// The content names of every file under a folder (its own folder's files as "Name", deeper ones as
// "Sub/Name"), in name order.
std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    // The error code form keeps the walk from throwing: a folder that is missing or cannot be read
    // gives an empty list, and an error midway ends the walk with the names found so far.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != ".json") continue;
        // For example, "templates/ui/Panel.json" under "templates" becomes "ui/Panel": relative to
        // the folder, without the extension, and with forward slashes on each platform.
        fs::path relative = it->path().lexically_relative(folder);
        relative.replace_extension();
        names.push_back(relative.generic_string());
    }
    // Directory order is unspecified, so sorting keeps the problems in the same order from run to
    // run.
    std::sort(names.begin(), names.end());
    return names;
}

// Every template parsed and built without waking; the templates the game makes its kept objects
// from carry the component it takes from them.
void Templates(std::vector<std::string>& problems) {
    // A template that does not load has already put its reasons in the list and is skipped; one
    // that loads is then checked for building, where an empty answer means no problem.
    for (const std::string& name : NamesIn(engine::Paths::ContentDir() / "templates"))
        if (const auto t = engine::Resources::Load(name, problems))
            if (std::string why = engine::CheckBuild(*t); !why.empty()) problems.push_back(why);
    // These templates are looked up by fixed names, so the check also pins the component type that
    // must sit on the root object and not on a child.
    const struct {
        const char* name;
        std::type_index type;
        const char* typeName;
    } kKept[] = {
        {"SceneParticleSystems", typeid(ParticleSystemsContainer), "ParticleSystemsContainer"},
        {UpdateManager::kTemplateName.data(), typeid(UpdateManager), "UpdateManager"},
    };
    // The loop above has already loaded each file in the folder and reported its problems; this
    // second list takes the repeats and is dropped.
    std::vector<std::string> namedAbove;
    for (const auto& k : kKept)
        if (const auto t = engine::Resources::Load(k.name, namedAbove); t && !engine::RootHolds(*t, k.type))
            problems.push_back(t->file() + ": no " + k.typeName + " at its root");
}

void Animators(std::vector<std::string>& problems) {
    // The loaded controller is not kept: the call matters for what it throws, and each name has
    // its own Collect so that one bad file does not hide the next.
    for (const std::string& name : NamesIn(engine::Paths::ContentDir() / "animators"))
        Collect(problems, [&] { engine::AnimatorController::Load(name); });
}

// The toolkit's style sheet (required), theme and icon table (optional): a fault the front end
// would draw past (a plain frame for a sprite at fault) is the content's all the same.
void Toolkit(std::vector<std::string>& problems) {
    const fs::path content = engine::Paths::ContentDir();
    // There is no existence test here, unlike for the two files below, because the style sheet
    // must be present.
    Collect(problems, [&] { engine::StyleSheet::Load(content / "ui" / "styles.json"); });
    std::error_code ec;
    // The error code form of exists does not throw; a path that cannot be examined counts as
    // absent and its check is skipped.
    if (fs::exists(content / "ui" / "theme.json", ec))
        Collect(problems,
                [&] { Append(problems, engine::UiTheme::Load(content / "ui" / "theme.json").problems); });
    const fs::path icons = content / "sprites" / "icons.json";
    if (fs::exists(icons, ec))
        Collect(problems, [&] {
            // Faults arrive in two ways: an exception from reading or parsing is caught by
            // Collect, while faults the parser tolerates come back in its problems list.
            Append(problems, engine::SpriteCatalog::Parse(engine::ReadToolkitFile(icons), icons.string(),
                                                          content / "sprites")
                                 .problems);
        });
}

void Settings(std::vector<std::string>& problems) {
    // These readers report through the list and are not wrapped in Collect, so a reader added here
    // must do the same or get its own Collect.
    SettingsManager::ReadQualityPresets(problems);
    OnlineServices::ReadConfig(problems);
    ProgressSettings::Read(problems);
    Append(problems, RemoteSettingsManager::DefaultsProblems(engine::Paths::ContentDir() / "settings" /
                                                             "remoteDefaults.json"));
}

}  // namespace

std::vector<std::string> Problems() {
    std::vector<std::string> problems;
    // Both loads share one Collect, so if the localization throws, the design data is not loaded
    // in this pass.
    Collect(problems, [] {
        LocalizationRecords::Get();
        GameDatabase::Get();
    });
    // Going on would run loaders whose lookups depend on these records, burying the real fault
    // under errors that follow from it.
    if (!problems.empty()) return problems;

    Collect(problems, [] { EffectsDataContainer::ContentRecords(); });
    Collect(problems, [] { WeaponTypesContainer::EnsureContentLoaded(); });
    Collect(problems, [] {
        BallisticsManager::LoadRecords(engine::Paths::ContentDir() / "data" / "weapons" / "ballistics.json");
    });
    Collect(problems, [] { AnimationEventData::LoadShipped(); });
    Settings(problems);
    Animators(problems);
    Toolkit(problems);
    Templates(problems);
    Append(problems, engine::SceneManager::CheckScenes());
    // The braces need one common function pointer type, so a family joins this list by offering a
    // function with the same signature. Each call has its own Collect, so a throwing family does
    // not stop the rest.
    for (auto family :
         {&NetworkedBulletContent::Problems, &RayBulletContent::Problems, &DeferredBulletContent::Problems,
          &SpellContent::Problems, &UiContent::Problems, &LootContent::Problems, &HudContent::Problems,
          &ArmorySkillTreeManager::ContentProblems})
        Collect(problems, [&] { Append(problems, family()); });
    // Last: every family above has named its clips by now.
    Append(problems, engine::ClipFileProblems());
    return problems;
}

}  // namespace VDR::ContentCheck

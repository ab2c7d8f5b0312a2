/*
 * Reads a JSON list of template names, builds each template once as a throwaway object and
 * inspects the parts it came out with. Problems() drives the pass: TemplateList supplies the
 * names, CheckObject examines the built copy, and what is wrong goes into one shared vector, so a
 * single run can report on many templates. Check() turns a vector that is not empty into one
 * exception.
 */
#include "game/combat/bullets/networked/NetworkedBulletContent.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/bullets/networked/BulletProjectileNetworkedRotationgBladePhysical.h"
#include "game/combat/weapons/WeaponTypesContainer.h"
#include "game/localization/ContentError.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/system/BoundedJson.h"
#include "platform/engine/system/Paths.h"

namespace VDR {

namespace {

const char* const kListFile = "data/bullets/networkedBullets.json";

// Appends to problems instead of throwing, so a projectile lacking both the rigid body and the
// agent yields two entries in one pass.
void CheckObject(const engine::Template& t, const engine::GameObject& root,
                 std::vector<std::string>& problems) {
    const auto* projectile = root.GetComponent<BulletProjectileNetworked>();
    if (!projectile) return;  // other networked bullets keep their own rules
    const std::string at = t.file() + ": ";
    if (!root.GetComponent<engine::Rigidbody>())
        problems.push_back(at + "Rigidbody: a networked projectile needs one");
    if (!root.GetComponent<BulletNetworkAgent>())
        problems.push_back(at + "BulletNetworkAgent: a networked projectile needs one");
    // Only the physical blade has further parts to check; for other projectiles the cast gives
    // null and the check ends here.
    if (const auto* blade =
            dynamic_cast<const BulletProjectileNetworkedRotationgBladePhysical*>(projectile)) {
        const std::string c = at + "BulletProjectileNetworkedRotationgBladePhysical.";
        if (!blade->goToDetach) problems.push_back(c + "goToDetach: not set");
        if (!blade->bladeRenderer) problems.push_back(c + "bladeRenderer: not set");
        if (!blade->meshFilter) problems.push_back(c + "meshFilter: not set");
    }
}

}  // namespace

std::vector<std::string> NetworkedBulletContent::TemplateList(const char* listFile,
                                                              std::vector<std::string>& problems) {
    std::vector<std::string> names;
    const auto file = engine::Paths::ContentDir() / listFile;
    // The try covers the walk as well as the load. Names read before a bad entry stay in the
    // result: the list ["a", 5, "b"] returns just "a" and adds one problem.
    try {
        const auto doc = engine::LoadJsonFile(file);
        for (const auto& n : doc.at("templates")) names.push_back(n.get<std::string>());
    } catch (const std::exception& e) {
        problems.push_back(file.string() + ": templates: " + e.what());
    }
    return names;
}

std::vector<std::string> NetworkedBulletContent::Problems() {
    std::vector<std::string> problems;
    for (const std::string& name : TemplateList(kListFile, problems)) {
        std::shared_ptr<const engine::Template> t;
        try {
            t = engine::Resources::LoadOrThrow(name);
        } catch (const std::exception& e) {
            // A template that fails to load costs one entry and the loop moves on, so the names
            // after it are still checked.
            problems.push_back(e.what());
            continue;
        }
        WeaponTypesContainer::EnsureContentLoaded();  // templates may name the weapon records
        // A throwaway copy: the template is data only.
        engine::GameObject* probe = engine::Instantiate(*t);
        if (!probe) {
            problems.push_back(t->file() + ": does not build");
            continue;
        }
        CheckObject(*t, *probe, problems);
        // The probe is a raw pointer that this loop must destroy itself; an early exit added above
        // would leave the copy behind.
        engine::DestroyImmediate(probe);
    }
    return problems;
}

void NetworkedBulletContent::Check() {
    if (auto problems = Problems(); !problems.empty()) throw ContentError(std::move(problems));
}

}  // namespace VDR

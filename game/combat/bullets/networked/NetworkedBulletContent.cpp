#include "game/combat/bullets/networked/NetworkedBulletContent.h"

#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/bullets/ListedTemplates.h"
#include "game/combat/bullets/networked/BulletProjectileNetworkedRotationgBladePhysical.h"
#include "game/combat/weapons/WeaponTypesContainer.h"
#include "game/localization/ContentError.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Mesh.h"

namespace VDR {

namespace {

const char* const kListFile = "data/bullets/networkedBullets.json";

void CheckObject(const engine::Template& t, const engine::GameObject& root,
                 std::vector<std::string>& problems) {
    const auto* projectile = root.GetComponent<BulletProjectileNetworked>();
    if (!projectile) return;  // other networked bullets keep their own rules
    const std::string at = t.file() + ": ";
    if (!root.GetComponent<engine::Rigidbody>())
        problems.push_back(at + "Rigidbody: a networked projectile needs one");
    if (!root.GetComponent<BulletNetworkAgent>())
        problems.push_back(at + "BulletNetworkAgent: a networked projectile needs one");
    if (const auto* blade =
            dynamic_cast<const BulletProjectileNetworkedRotationgBladePhysical*>(projectile)) {
        const std::string c = at + "BulletProjectileNetworkedRotationgBladePhysical.";
        if (!blade->goToDetach) problems.push_back(c + "goToDetach: not set");
        if (!blade->bladeRenderer) problems.push_back(c + "bladeRenderer: not set");
        if (!blade->meshFilter) problems.push_back(c + "meshFilter: not set");
    }
}

}  // namespace

std::vector<std::string> NetworkedBulletContent::Problems() {
    // Templates may name the weapon records.
    return ListedTemplates::Problems(kListFile, CheckObject,
                                     [] { WeaponTypesContainer::EnsureContentLoaded(); });
}

void NetworkedBulletContent::Check() {
    if (auto problems = Problems(); !problems.empty()) throw ContentError(std::move(problems));
}

}  // namespace VDR

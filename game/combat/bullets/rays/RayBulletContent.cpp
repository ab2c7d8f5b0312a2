/*
 * Checks the ray bullet templates named in the list file and gathers their problems as text.
 * Problems hands CheckObject to ListedTemplates, and CheckObject appends to a list it is given, so
 * one template can add several messages. Check throws whatever was gathered in a single
 * ContentError and does nothing when the list is empty.
 */
#include "game/combat/bullets/rays/RayBulletContent.h"

#include <typeinfo>

#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/bullets/ListedTemplates.h"
#include "game/combat/bullets/rays/BulletRaycastRay.h"
#include "game/localization/ContentError.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"
#include "platform/engine/render/LineRenderer.h"

namespace VDR {

namespace {

const char* const kListFile = "data/bullets/rayBullets.json";

void CheckObject(const engine::Template& t, const engine::GameObject& root,
                 std::vector<std::string>& problems) {
    const std::string at = t.file() + ": ";
    const auto* ray = root.GetComponent<BulletRaycast>();
    if (!ray) {
        problems.push_back(at + "BulletRaycast: a ray bullet template needs one at its root");
        // The later tests read this component, so a template without it gets just the one message.
        return;
    }
    // The base neither casts nor ends by itself: only its forms make a shot.
    if (typeid(*ray) == typeid(BulletRaycast))
        problems.push_back(at +
                           "BulletRaycast: use one of its forms (BulletRaycastRay, BulletCurse, "
                           "BulletRaycastFakeProjectilePS)");
    if (root.GetComponentInChildren<BulletNetworkAgent>(true))
        problems.push_back(at + "BulletNetworkAgent: a ray bullet lives on one client and must carry none");
    // An unset line passes here; a line is reported only when it is present with a point count
    // other than four.
    if (const auto* drawn = dynamic_cast<const BulletRaycastRay*>(ray))
        if (const engine::LineRenderer* line = drawn->lineRenderer.TryGet();
            line && line->positionCount() != BulletRaycastRay::kLinePoints)
            problems.push_back(at + "BulletRaycastRay.lineRenderer: the line has " +
                               std::to_string(line->positionCount()) + " points, it needs " +
                               std::to_string(BulletRaycastRay::kLinePoints));
}

}  // namespace

std::vector<std::string> RayBulletContent::Problems() {
    return ListedTemplates::Problems(kListFile, CheckObject);
}

void RayBulletContent::Check() {
    if (auto problems = Problems(); !problems.empty()) throw ContentError(std::move(problems));
}

}  // namespace VDR

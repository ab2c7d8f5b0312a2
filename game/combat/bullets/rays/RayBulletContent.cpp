#include "game/combat/bullets/rays/RayBulletContent.h"

#include <exception>
#include <memory>

#include <nlohmann/json.hpp>

#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/bullets/rays/BulletRaycastRay.h"
#include "game/localization/ContentError.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/system/BoundedJson.h"
#include "platform/engine/system/Paths.h"

namespace VDR {

namespace {

const char* const kListFile = "data/bullets/rayBullets.json";

std::vector<std::string> Listed(std::vector<std::string>& problems) {
    std::vector<std::string> names;
    const auto file = engine::Paths::ContentDir() / kListFile;
    try {
        const auto doc = engine::LoadJsonFile(file);
        for (const auto& n : doc.at("templates")) names.push_back(n.get<std::string>());
    } catch (const std::exception& e) {
        problems.push_back(file.string() + ": templates: " + e.what());
    }
    return names;
}

void CheckObject(const engine::Template& t, const engine::GameObject& root,
                 std::vector<std::string>& problems) {
    const std::string at = t.file() + ": ";
    const auto* ray = root.GetComponent<BulletRaycast>();
    if (!ray) {
        problems.push_back(at + "BulletRaycast: a ray bullet template needs one at its root");
        return;
    }
    if (root.GetComponentInChildren<BulletNetworkAgent>(true))
        problems.push_back(at + "BulletNetworkAgent: a ray bullet lives on one client and must carry none");
    if (const auto* drawn = dynamic_cast<const BulletRaycastRay*>(ray))
        if (const engine::LineRenderer* line = drawn->lineRenderer.TryGet();
            line && line->positionCount() != BulletRaycastRay::kLinePoints)
            problems.push_back(at + "BulletRaycastRay.lineRenderer: the line has " +
                               std::to_string(line->positionCount()) + " points, it needs " +
                               std::to_string(BulletRaycastRay::kLinePoints));
}

}  // namespace

std::vector<std::string> RayBulletContent::Problems() {
    std::vector<std::string> problems;
    for (const std::string& name : Listed(problems)) {
        std::shared_ptr<const engine::Template> t;
        try {
            t = engine::Resources::LoadOrThrow(name);
        } catch (const std::exception& e) {
            problems.push_back(e.what());
            continue;
        }
        // A throwaway copy: the template is data only.
        engine::GameObject* probe = engine::Instantiate(*t);
        if (!probe) {
            problems.push_back(t->file() + ": does not build");
            continue;
        }
        CheckObject(*t, *probe, problems);
        engine::DestroyImmediate(probe);
    }
    return problems;
}

void RayBulletContent::Check() {
    if (auto problems = Problems(); !problems.empty()) throw ContentError(std::move(problems));
}

}  // namespace VDR

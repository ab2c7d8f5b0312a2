/*
 * Checks the listed bullet templates by running the ConfigProblem of the bullet component at each
 * root, and turns the collected problems into one ContentError.
 */
#include "game/combat/bullets/deferred/DeferredBulletContent.h"

#include "game/combat/bullets/ListedTemplates.h"
#include "game/combat/bullets/area/BulletStatic.h"
#include "game/combat/bullets/stream/BulletStream.h"
#include "game/localization/ContentError.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"

namespace VDR {

namespace {
const char* const kListFile = "data/bullets/deferredBullets.json";
}

std::vector<std::string> DeferredBulletContent::Problems() {
    return ListedTemplates::Problems(kListFile, [](const engine::Template& t, const engine::GameObject& root,
                                                   std::vector<std::string>& problems) {
        std::string problem;
        // BulletStatic is looked for first, so a root holding both kinds is checked only as that.
        if (const auto* b = root.GetComponent<BulletStatic>())
            problem = b->ConfigProblem();
        else if (const auto* s = root.GetComponent<BulletStream>())
            problem = s->ConfigProblem();
        else
            problem = "BulletStatic or BulletStream: none at the root";
        if (!problem.empty()) problems.push_back(t.file() + ": " + problem);
    });
}

void DeferredBulletContent::Check() {
    // Thrown only after the whole list has been walked, so one run reports the problems of all
    // listed templates together.
    if (auto problems = Problems(); !problems.empty()) throw ContentError(std::move(problems));
}

}  // namespace VDR

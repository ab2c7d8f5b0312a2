#include "game/combat/bullets/deferred/DeferredBulletContent.h"

#include <exception>
#include <memory>

#include "game/combat/bullets/area/BulletStatic.h"
#include "game/combat/bullets/networked/NetworkedBulletContent.h"
#include "game/combat/bullets/stream/BulletStream.h"
#include "game/localization/ContentError.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"

namespace VDR {

namespace {
const char* const kListFile = "data/bullets/deferredBullets.json";
}

std::vector<std::string> DeferredBulletContent::Problems() {
    std::vector<std::string> problems;
    for (const std::string& name : NetworkedBulletContent::TemplateList(kListFile, problems)) {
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
        std::string problem;
        if (const auto* b = probe->GetComponent<BulletStatic>())
            problem = b->ConfigProblem();
        else if (const auto* s = probe->GetComponent<BulletStream>())
            problem = s->ConfigProblem();
        else
            problem = "BulletStatic or BulletStream: none at the root";
        if (!problem.empty()) problems.push_back(t->file() + ": " + problem);
        engine::DestroyImmediate(probe);
    }
    return problems;
}

void DeferredBulletContent::Check() {
    if (auto problems = Problems(); !problems.empty()) throw ContentError(std::move(problems));
}

}  // namespace VDR

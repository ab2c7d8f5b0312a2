/*
 * Works out what bullet a template would produce by building a copy, reading its components and
 * destroying it at once. The result goes into a map keyed by the template's address, so later
 * calls only look it up. An engine reset empties the map.
 */
#include "game/combat/bullets/deferred/TemplateBullet.h"

#include <unordered_map>

#include "game/combat/bullets/Bullet.h"
#include "game/combat/bullets/BulletNetworkAgent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace VDR {

namespace {
std::unordered_map<const engine::Template*, TemplateBullet>& Known() {
    static std::unordered_map<const engine::Template*, TemplateBullet> known;
    return known;
}
const bool kResetRegistered = engine::Runtime::OnReset([] { Known().clear(); });
}  // namespace

const TemplateBullet& TemplateBullet::Of(const engine::TemplateRef& t) {
    static const TemplateBullet kNone;
    if (!t) return kNone;
    auto& known = Known();
    if (auto it = known.find(t.get()); it != known.end()) return it->second;
    // Held as "nothing" while its copy wakes: a spawner naming itself, or a ring of them, would
    // otherwise probe itself without end.
    TemplateBullet& info = known.emplace(t.get(), TemplateBullet{}).first->second;
    // The reference info outlives inserts made by nested calls during this build, because
    // unordered_map never moves its elements when it grows.
    if (engine::GameObject* probe = engine::Instantiate(*t)) {
        if (const Bullet* b = probe->GetComponent<Bullet>()) {
            info.hasBullet = true;
            info.speed = b->speed;
            info.gravityFactor = b->gravityFactor;
        }
        info.hasNetworkAgent = probe->GetComponent<BulletNetworkAgent>() != nullptr;
        engine::DestroyImmediate(probe);
    }
    return info;
}

}  // namespace VDR

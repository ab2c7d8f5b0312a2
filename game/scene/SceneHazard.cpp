/*
 * Keeps a list of the actors in a trigger zone and damages them from the fixed tick. Enter and
 * exit messages edit the list and, through Register, join or leave the physics steps. FixedTick
 * also drops entries that went away without an exit message.
 */
#include "game/scene/SceneHazard.h"

#include <algorithm>

#include "game/core/HazardTargets.h"
#include "game/core/UpdateManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/Collider.h"

namespace VDR {

void SceneHazard::Register(bool on) {
    // Makes repeated calls harmless: a second actor entering does not register the zone twice.
    if (on == isRegistered) return;
    if (on)
        UpdateManager::RegisterFixedTick(this);
    else
        UpdateManager::UnregisterFixedTick(this);
    isRegistered = on;
}

void SceneHazard::OnTriggerEnter(engine::Collider* other) {
    engine::Component* actor = HazardTargets::FindActor(other);
    currentActor = actor;
    if (!actor) return;
    actorsInside.push_back({engine::Ref<engine::Component>(actor), engine::Ref<engine::Collider>(other)});
    Register(true);
}

void SceneHazard::OnTriggerExit(engine::Collider* other) {
    engine::Component* actor = HazardTargets::FindActor(other);
    currentActor = actor;
    if (!actor) return;
    // One exit takes out one entry, the first for this actor, so an actor listed twice stays
    // listed until a second exit.
    auto it = std::find_if(actorsInside.begin(), actorsInside.end(),
                           [&](const Inside& i) { return i.actor.TryGet() == actor; });
    if (it != actorsInside.end()) actorsInside.erase(it);
    if (actorsInside.empty()) Register(false);
}

bool SceneHazard::Gone(const Inside& i) {
    const engine::Component* actor = i.actor.TryGet();
    const engine::Collider* collider = i.collider.TryGet();
    return !actor || !actor->gameObject()->activeInHierarchy() || !collider || !collider->enabled() ||
           !collider->gameObject()->activeInHierarchy();
}

void SceneHazard::FixedTick() {
    if (damageCooldown > 0) {
        // With a cooldown of 0.05 and steps of 0.02, the timer reaches 0.06 on the third step; the
        // fourth step sets it back to 0 and hits.
        if (damageTimer <= damageCooldown) {
            damageTimer += engine::Time::fixedDeltaTime();
            return;
        }
        damageTimer = 0;
    }
    if (actorsInside.empty()) return Register(false);
    // Runs backwards so that an erase shifts only entries already checked.
    for (size_t i = actorsInside.size(); i-- > 0;)
        if (Gone(actorsInside[i])) actorsInside.erase(actorsInside.begin() + static_cast<std::ptrdiff_t>(i));
    // By index: a hit that kills may set off handlers, but never ones that add to this list.
    for (size_t i = 0; i < actorsInside.size(); ++i) {
        engine::Component* actor = actorsInside[i].actor.TryGet();
        if (!actor) continue;
        currentActor = actor;
        HazardTargets::Hit(actor, damagePerTick);
    }
}

void SceneHazard::OnDisable() {
    Register(false);
    actorsInside.clear();
    currentActor.Reset();
}

VDR_COMPONENT(SceneHazard, damagePerTick, damageCooldown);
VDR_FIELD_RANGE(SceneHazard, damagePerTick, -1e9, 1e9);
VDR_FIELD_RANGE(SceneHazard, damageCooldown, -1e6, 1e6);

}  // namespace VDR

/*
 * Runs a pick-up's life from enabling to recycling. After a delay it scans at intervals for the
 * local player, then flies to that player's centre point, calls Collect and goes back to the pool.
 * flightTarget marks the phase: while it gives a target, Tick moves the pick-up and neither scans
 * nor ages it. The same object is used again, so Activate must undo what FindCollector did to the
 * line, the body and the solid collider.
 */
#include "game/loot/Loot.h"

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/core/ObjectPoolExtensions.h"
#include "game/core/Session.h"
#include "game/core/UpdateManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/render/LineRenderer.h"

namespace VDR {

using engine::Vector3;

// An entry found by id must also report itself as the local player; otherwise the walk over all
// actors decides, and null means that none was found.
ActorData* Loot::LocalPlayer() {
    // The local player's id is its own; the registry walk covers a character not yet listed by id.
    const auto& byId = ActorData::actorsByPlayerId;
    if (auto it = byId.find(Session::LocalPlayerId()); it != byId.end())
        if (ActorData* a = it->second.TryGet(); a && a->IsLocalPlayer()) return a;
    for (const engine::Ref<ActorData>& ref : ActorData::allActors)
        if (ActorData* a = ref.TryGet(); a && a->IsLocalPlayer()) return a;
    return nullptr;
}

void Loot::Awake() {
    for (const int layer : {10, 14, 15, 16, 17})
        engine::Physics::IgnoreLayerCollision(kLootLayer, layer, true);
}

void Loot::OnEnable() {
    UpdateManager::RegisterUpdate(this);
    Activate();
}

void Loot::OnDisable() {
    UpdateManager::UnregisterUpdate(this);
    OnDeactivated();
}

Vector3 Loot::Position() const {
    const engine::Transform* t = lootTransform.TryGet();
    return t ? t->position() : transform()->position();
}

void Loot::Activate() {
    if (engine::LineRenderer* line = lootLine.TryGet()) line->SetEnabled(true);
    collectorData.Reset();
    flightTarget.Reset();
    if (engine::Rigidbody* body = lootRigidbody.TryGet()) {
        body->isKinematic = false;
        // A reused pick-up must not keep the speed of its last life: ammunition is dropped, not thrown.
        body->SetVelocity(Vector3::zero);
    }
    // The trigger collider is switched off, yet its radius is still read as the reach of the scan.
    if (engine::SphereCollider* trigger = lootTrigger.TryGet()) trigger->SetEnabled(false);
    if (engine::Collider* solid = lootCollider.TryGet()) solid->SetEnabled(true);
    lifeLeft = lifetime;
    // The scan timer starts to count after the delay: with a delay of 1 s and a period of 0.2 s,
    // the first scan comes a little after 1.2 s.
    scanStartTime = engine::Time::time() + pickupDelay;
    scanTimer = 0;
    const engine::SphereCollider* trigger = lootTrigger.TryGet();
    collectRadius = trigger ? trigger->radius() : 0.0f;
}

void Loot::Tick() {
    const float dt = engine::Time::deltaTime();
    if (const engine::Transform* target = flightTarget.TryGet()) {
        engine::Transform* moved = lootTransform.TryGet();
        if (!moved) moved = transform();
        const Vector3 from = moved->position();
        const Vector3 to = target->position();
        // A step never passes the target, so a fast pick-up cannot swing around it.
        const Vector3 next = Vector3::MoveTowards(from, to, dt * speed);
        flightStep = next - from;
        moved->SetPosition(next);
        if (Vector3::Distance(next, to) < kHandOverDistance) {
            // Collect comes first because Recycle gives the object back to the pool; the return
            // below then keeps the rest of Tick off it.
            Collect();
            Recycle();
        }
        return;
    }
    if (engine::Time::time() > scanStartTime) {
        scanTimer += dt;
        if (scanTimer > kScanPeriod) {
            scanTimer = 0;
            FindCollector();
        }
    }
    lifeLeft -= dt;
    if (lifeLeft < 0) Recycle();
}

void Loot::FindCollector() {
    const engine::SphereCollider* trigger = lootTrigger.TryGet();
    if (!trigger) return;
    const Vector3 position = Position();
    auto& buffer = GameUtils::colliderBuffer;
    const int found = engine::Physics::OverlapSphereNonAlloc(position, trigger->radius(), buffer,
                                                             GameConstants::ACTORS_LAYERS);
    ActorData* collector = nullptr;
    for (int i = 0; i < found && !collector; ++i) {
        collectorData.Reset();
        ActorData* actor = ActorData::FindByCollider(buffer[static_cast<size_t>(i)].TryGet());
        if (!actor || !actor->IsLocalPlayer() || !CanCollect(*actor)) continue;
        const ComponentFinder* finder = actor->components.TryGet();
        const engine::Transform* center = finder ? finder->centerPoint.TryGet() : nullptr;
        if (!center) continue;
        collectorData = actor;
        // The distance is measured to the actor's edge, not its centre: with a collectRadius of 2
        // and a colliderRadius of 0.5, a centre up to 2.5 away qualifies.
        if (Vector3::Distance(center->position(), position) - actor->colliderRadius <= collectRadius)
            collector = actor;
    }
    if (!collector) return;
    if (engine::LineRenderer* line = lootLine.TryGet()) line->SetEnabled(false);
    // The target is the centre point itself, not a copy of its position, so the flight follows a
    // moving player.
    flightTarget = collector->components->centerPoint;
    // Forces and gravity do not move a kinematic body, and with the colliders off nothing solid
    // blocks the path, so Tick alone steers the flight.
    if (engine::Rigidbody* body = lootRigidbody.TryGet()) body->isKinematic = true;
    if (engine::SphereCollider* t = lootTrigger.TryGet()) t->SetEnabled(false);
    if (engine::Collider* solid = lootCollider.TryGet()) solid->SetEnabled(false);
}

void Loot::Recycle() {
    ObjectPoolExtensions::Recycle(gameObject());
}

VDR_COMPONENT(Loot, lifetime, speed, lootLine, lootTransform, lootTrigger, lootCollider, lootRigidbody);
VDR_REQUIRED_REFS(Loot, lootTransform, lootTrigger, lootCollider, lootRigidbody);
// A lifetime of 0 starts lifeLeft at 0, so the first Tick with a positive time step already
// recycles the pick-up.
VDR_FIELD_RANGE(Loot, lifetime, 0, 3600);
VDR_FIELD_RANGE(Loot, speed, 0, 1000);

}  // namespace VDR

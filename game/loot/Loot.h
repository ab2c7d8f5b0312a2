#pragma once
// A pick-up for the local player: thrown from a dying actor, it lies as a physical object for its
// lifetime; once the local player's actor comes within reach it turns kinematic, flies to that
// actor's centre, hands its payload over and goes back to its pool. Untaken, it goes back when its
// life runs out. Nothing about it is networked; the kinds add the payload.
#include "game/core/IUpdatable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class Collider;
class LineRenderer;
class Rigidbody;
class SphereCollider;
}  // namespace engine

namespace VDR {

class ActorData;

class Loot : public engine::Behaviour, public IUpdatable {
public:
    // Within this of its target a flying pick-up hands over.
    static constexpr float kHandOverDistance = 0.5f;
    static constexpr float kScanPeriod = 0.2f;
    // Pick-ups land on walls and floor only: actors, hit boxes, barriers and projectiles pass.
    static constexpr int kLootLayer = 16;

    float lifetime = 10;
    float speed = 10;
    engine::Ref<engine::LineRenderer> lootLine;
    engine::Ref<engine::Transform> lootTransform;
    engine::Ref<engine::SphereCollider> lootTrigger;
    engine::Ref<engine::Collider> lootCollider;
    engine::Ref<engine::Rigidbody> lootRigidbody;

    void Tick() override;
    virtual void Collect() {}
    virtual bool CanCollect(ActorData& /*actor*/) { return true; }
    virtual void Activate();
    virtual void OnDeactivated() {}

    // The local player's actor, or none.
    static ActorData* LocalPlayer();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool IsFlying() const { return flightTarget.IsLive(); }
    float LifeLeft() const { return lifeLeft; }
    ActorData* Collector() const { return collectorData.TryGet(); }

protected:
    float pickupDelay = 0.5f;
    float lifeLeft = 0;
    engine::Ref<ActorData> collectorData;
    engine::Ref<engine::Transform> flightTarget;
    engine::Vector3 flightStep;
    float scanStartTime = 0;
    float scanTimer = 0;
    float collectRadius = 0;

    engine::Vector3 Position() const;
    void FindCollector();
    void Recycle();
};

}  // namespace VDR

/*
 * Supplies the default behaviour of effect records and the helpers their families share. The
 * activation, tick and end hooks do nothing here, so a plain record acts only through its buff,
 * visuals and weapon item. SpawnVisualEffect finds the attach point with GetAttachTransform, takes
 * a visual from the pool and returns it in a VisualHandle, which later tells whether that visual
 * is still the same spawn. ApplyEffectHit is the common way for damage records to hurt the target.
 */
#include "game/combat/effects/ActorEffectData.h"

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/DamageReciever.h"
#include "game/combat/effects/ActorEffectBase.h"
#include "game/core/ObjectPoolExtensions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace VDR {

namespace {
constexpr float kContinuousInterval = 0.1f;
}

VisualEffectBase* VisualHandle::Get() const {
    VisualEffectBase* v = ref_.TryGet();
    // A handle taken at serial 7 gives null once the object is spawned again as 8, though the ref
    // still finds it. The active check covers the time it lies in the pool.
    if (!v || !v->gameObject()->activeInHierarchy() || v->spawnSerial() != serial_) return nullptr;
    return v;
}

// A family that needs its own run-time state overrides this to return a subclass of
// ActorEffectBase.
std::unique_ptr<ActorEffectBase> ActorEffectData::CreateEffect() const {
    return std::make_unique<ActorEffectBase>();
}

void ActorEffectData::PrepareUpdateCooldown() {
    // Writes to the shared record, but with the same value each time. Other update types keep the
    // interval they were given.
    if (updateType == EffectUpdateType::Continuous) updateCooldown = kContinuousInterval;
}

void ActorEffectData::ApplyTick(ComponentFinder&, int, int, int, float) {}

void ActorEffectData::ApplyOnActivate(ComponentFinder&, int, int, int, float, float) {}

void ActorEffectData::ApplyOnEnd(ComponentFinder&) {}

float ActorEffectData::GetPowerPerTick(float effectPower, float cooldown, float /*primaryTime*/) const {
    // Power counts per second: 20 with a cooldown of 0.1 gives 2 per tick. The primary time is
    // there for overrides that spread power over the duration.
    return effectPower * cooldown;
}

engine::Transform* ActorEffectData::GetAttachTransform(ComponentFinder& finder, VfxAttachTarget target) {
    auto receiverTransform = [](const engine::Ref<DamageReciever>& r) -> engine::Transform* {
        const DamageReciever* receiver = r.TryGet();
        return receiver ? receiver->GetTransform() : nullptr;
    };
    switch (target) {
        case VfxAttachTarget::Actor: {
            const ActorData* data = finder.actorData.TryGet();
            return data ? data->actorTransform.TryGet() : nullptr;
        }
        case VfxAttachTarget::SecondaryReceiver:
            // An actor without an extra receiver uses its main one, so the result is null only
            // when both are missing.
            if (engine::Transform* t = receiverTransform(finder.extraDamageReceiver)) return t;
            return receiverTransform(finder.mainDamageReceiver);
        case VfxAttachTarget::MainReceiver:
            return receiverTransform(finder.mainDamageReceiver);
        default:
            return nullptr;
    }
}

VisualHandle ActorEffectData::SpawnVisualEffect(ComponentFinder& finder, float /*effectTime*/) {
    if (!vfxPrefab) return {};
    // No attach point (none named, or the actor lacks it): no visual rather than one at the origin.
    engine::Transform* primary = GetAttachTransform(finder, attachToPrimary);
    if (!primary) return {};
    engine::GameObject* go = ObjectPoolExtensions::Spawn(PoolTemplate(vfxPrefab), primary->position());
    if (!go) return {};
    VisualEffectBase* visual = go->GetComponent<VisualEffectBase>();
    if (!visual) {
        // The object has already left the pool, so it must go back before the empty handle is
        // returned.
        ObjectPoolExtensions::Recycle(go);
        return {};
    }
    const ActorData* data = finder.actorData.TryGet();
    // Scales the visual to the actor's size: a collider radius of 0.5 halves it, and an actor
    // without data gets scale 1.
    const float r = data ? data->colliderRadius : 1.0f;
    go->transform()->SetLocalScale(engine::Vector3(r, r, r));
    // The first argument is false for the primary end and true for the secondary one.
    visual->Attach(false, primary, atAttachToColliderCenterPrimary, attachmentTypePrimary);
    if (attachToSecondary != VfxAttachTarget::None)
        visual->Attach(true, GetAttachTransform(finder, attachToSecondary), atAttachToColliderCenterSecondary,
                       attachmentTypeSecondary);
    return VisualHandle(visual);
}

void ApplyEffectHit(ComponentFinder& finder, int actorId, int playerId, int teamId, DamageType damageType,
                    float amount) {
    // Without a main hit volume there is nothing to take the hit.
    DamageReciever* receiver = finder.mainDamageReceiver.TryGet();
    const ActorData* data = finder.actorData.TryGet();
    if (!receiver || !data) return;
    const engine::Transform* at = data->actorTransform.TryGet();
    // The hit is placed at the actor's own transform, or at the receiver's when the actor has
    // none.
    const engine::Vector3 point = at ? at->position() : receiver->transform()->position();
    // Fields not named here keep the defaults that Hit gives them.
    receiver->ApplyDamage(Hit{.attackerActorId = actorId,
                              .attackerPlayerId = playerId,
                              .attackerTeamId = teamId,
                              .damageType = damageType,
                              .damage = amount,
                              .ignoreReceiverCoefficient = true,
                              .point = point});
}

}  // namespace VDR

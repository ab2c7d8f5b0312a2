/*
 * Settles the whole shot inside the launch call. OnLaunchedHook tries the aimed actor, then the
 * shooter if allowed, then a plain ray, and stops at the first that works. CurseActor's return
 * value drives that chain, so a subclass that overrides it also decides when the fallbacks run.
 */
#include "game/combat/bullets/rays/BulletCurse.h"

#include "game/actor/ActorData.h"
#include "game/actor/DamageReciever.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Transform.h"

namespace VDR {

void BulletCurse::OnLaunchedHook() {
    BulletRaycast::OnLaunchedHook();
    if (!CurseActor(targetActorId) && !(applyToSelfIfNoTarget && CurseActor(ownerActorId)))
        BulletRaycast::CastSingleRay();
    // Has to come last, since it hands the object back to the pool.
    OnStoppedHook();
}

bool BulletCurse::CurseActor(std::int32_t actorId) {
    // A negative id stands for no target.
    if (actorId < 0) return false;
    ActorData* actor = ActorData::FindByActorId(actorId);
    targetActor = actor;
    DamageReciever* receiver = actor ? actor->damageReceiver.TryGet() : nullptr;
    const engine::Transform* boxTransform = receiver ? receiver->GetTransform() : nullptr;
    // An actor without its hit box cannot be struck: as if it had gone.
    if (!boxTransform) return false;
    const Vector3 position = OwnTransform().position();
    cursePoint = boxTransform->position();
    hitCoefficient = FalloffAt(Vector3::Distance(position, cursePoint));
    ProcessColliderHit(receiver->GetCollider(), position, position, cursePoint, hitCoefficient, false);
    const Vector3 d = position - cursePoint;
    // Dropping the height keeps the direction level: a bullet at (0, 3, 0) and a box at (4, 1, 0)
    // give (-4, 0, 0).
    curseDirection = Vector3(d.x, 0, d.z);
    SpawnHitEffect(cursePoint, hitEffectToNormal ? curseDirection : Vector3::up, HitResult::Damaged);
    return true;
}

VDR_DERIVED_COMPONENT(BulletCurse, BulletRaycast, applyToSelfIfNoTarget, hitEffectToNormal);

}  // namespace VDR

#pragma once
// What the plane and capsule strikes share: the shooter's own body out of the way for the walk,
// and the walk itself over a query's copied results, each registered actor that the strike sees
// taking one hit with the raw offset as its push, and an impact where a hit was taken or blocked.
#include "game/actor/ActorData.h"
#include "game/actor/DamageReciever.h"
#include "game/combat/bullets/Barrier.h"
#include "game/combat/bullets/Bullet.h"
#include "game/combat/bullets/area/AreaQuery.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Collider.h"

namespace VDR {

// Switches the shooter's main collider off for its lifetime and puts back the state it had, also
// when a hand-off in between throws.
class OwnerColliderOff {
public:
    explicit OwnerColliderOff(int ownerActorId) {
        const ActorData* owner = ActorData::FindByActorId(ownerActorId);
        collider_ = owner ? owner->collider.TryGet() : nullptr;
        engine::CapsuleCollider* c = collider_.TryGet();
        if (!c) return;
        wasEnabled_ = c->enabled();
        c->SetEnabled(false);
    }
    ~OwnerColliderOff() {
        if (engine::CapsuleCollider* c = collider_.TryGet()) c->SetEnabled(wasEnabled_);
    }
    OwnerColliderOff(const OwnerColliderOff&) = delete;
    OwnerColliderOff& operator=(const OwnerColliderOff&) = delete;

private:
    engine::Ref<engine::CapsuleCollider> collider_;
    bool wasEnabled_ = true;
};

// Where a strike aims at an actor: the middle of its main receiver's hit box. The receiver's own
// transform stands at the actor's feet, on the floor, where every sight ray would meet the floor.
inline engine::Vector3 AimPoint(const DamageReciever& receiver) {
    const engine::Collider* box = receiver.GetCollider();
    return box ? box->bounds().center : receiver.transform()->position();
}

// `sees(actor, aimPoint)` says whether the strike reaches the actor; `contact(actor,
// receiver, point)` finds where the impact shows, false for none.
template <class Sees, class Contact>
void StrikeSeenActors(Bullet& bullet, const AreaQuery& found, Sees&& sees, Contact&& contact) {
    if (found.count == 0) return;
    BarrierScope ownBarriersOff(bullet.teamId);
    OwnerColliderOff ownerOff(bullet.ownerActorId);
    const engine::Vector3 origin = bullet.transform()->position();
    for (int i = 0; i < found.count; ++i) {
        ActorData* actor = ActorData::FindByCollider(found[i]);
        DamageReciever* receiver = actor ? actor->damageReceiver.TryGet() : nullptr;
        if (!receiver) continue;
        const engine::Vector3 target = AimPoint(*receiver);
        if (!sees(*actor, target)) continue;
        const engine::Vector3 offset = target - origin;
        const HitResult r = bullet.ApplyDamage(*receiver, 1, target, offset, offset);
        if (r != HitResult::Damaged && r != HitResult::Blocked) continue;
        engine::Vector3 q;
        if (!contact(*actor, *receiver, q)) continue;
        bullet.SpawnHitEffect(q + (origin - q).normalized() * 0.25f, origin - q, r);
    }
}

}  // namespace VDR

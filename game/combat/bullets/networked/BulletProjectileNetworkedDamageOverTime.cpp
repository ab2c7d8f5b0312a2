#include "game/combat/bullets/networked/BulletProjectileNetworkedDamageOverTime.h"

#include "game/actor/ActorData.h"
#include "game/actor/DamageReciever.h"
#include "game/combat/bullets/area/AreaQuery.h"
#include "game/combat/bullets/networked/NetworkedBulletFieldTraits.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

void BulletProjectileNetworkedDamageOverTime::OnLaunchedHook() {
    tickTimer = 0;
    ticks = 0;
    BulletProjectileNetworked::OnLaunchedHook();
}

void BulletProjectileNetworkedDamageOverTime::FixedTick() {
    if (!isFlying) return;
    BulletProjectileNetworked::FixedTick();
    // Tested before the step's time is added: the first tick falls on the first step past the cooldown.
    if (tickTimer > hitCooldown) {
        DamageTick();
        tickTimer = 0;
    }
    tickTimer += engine::Time::fixedDeltaTime();
}

void BulletProjectileNetworkedDamageOverTime::DamageTick() {
    ++ticks;
    // Copied out of the shared buffer: a hand-off (a knock-down's search for a reviver) fills it again.
    AreaQuery found;
    overlapCount = found.Sphere(OwnTransform().position(), damageSphereRadius, GameConstants::ACTORS_LAYERS);
    for (int i = 0; i < overlapCount; ++i) {
        ActorData* actor = ActorData::FindByCollider(found[i]);
        DamageReciever* receiver = actor ? actor->damageReceiver.TryGet() : nullptr;
        if (!receiver) continue;
        ApplyDamage(*receiver, damageProportionPerHit, actor->transform()->position(), Vector3::zero,
                    Vector3::zero);
    }
}

VDR_DERIVED_COMPONENT(BulletProjectileNetworkedDamageOverTime, BulletProjectileNetworked, damageSphereRadius,
                      hitCooldown, damageProportionPerHit);
VDR_FIELD_RANGE(BulletProjectileNetworkedDamageOverTime, damageSphereRadius, 0, 1000);
VDR_FIELD_RANGE(BulletProjectileNetworkedDamageOverTime, damageProportionPerHit, 0, 1);

}  // namespace VDR

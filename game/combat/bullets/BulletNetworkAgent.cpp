#include "game/combat/bullets/BulletNetworkAgent.h"

#include "game/combat/bullets/Bullet.h"
#include "game/combat/weapons/WeaponTypesContainer.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

bool BulletNetworkAgent::OnNetworkInstantiate(const net::ValueArray& data, float elapsed) {
    std::string error;
    spawnData = ProjectileSpawnData::Read(data, &error);
    if (!spawnData) {
        WeaponTypesContainer::ReportBadInput(error);
        return false;
    }
    const ProjectileSpawnData& d = *spawnData;
    ownerLevel = d.ownerLevel;
    launchParameter = d.launchParameter;
    if (Bullet* b = gameObject()->GetComponent<Bullet>()) {
        b->Launch(elapsed, launchParameter);
        b->Setup(d.sourceItemType, d.weaponTypeId, d.weaponId, d.ownerActorId, d.ownerPlayerId, d.ownerTeamId,
                 d.damage, 0, d.ballisticsId, d.stopForce, d.range, d.targetActorId,
                 static_cast<DamageType>(d.damageType), nullptr, nullptr);
    }
    return true;
}

VDR_COMPONENT(BulletNetworkAgent);

}  // namespace VDR

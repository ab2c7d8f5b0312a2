/*
 * Runs the shared part of a close-combat attack and prepares the hit volume for the derived forms.
 * Set-up spawns the effect instances; BeginShot then plays the attack animation and warns AI
 * defenders, and each ReleaseShot stores the coefficients that PrepareBullet multiplies into the
 * bullet's values. PrepareBullet is not called here: a form calls it once the coefficients it
 * wants are stored. Parts hung elsewhere by Adopt stay listed in adopted_ until OnDisable or
 * OnDestroy settles them.
 */
#include "game/combat/weapons/melee/WeaponMelee.h"

#include <string>

#include "game/actor/ActorController.h"
#include "game/actor/ActorData.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/bullets/melee/BulletMelee.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/WeaponEffectsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/core/ObjectPoolExtensions.h"
#include "game/data/ItemDataWeapon.h"
#include "game/scene/VisualEffectsContainer.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

namespace {
// Degrees between the defender's forward and the swing's. 180 is face to face, so 120 still warns
// a defender turned up to 60 degrees away from head-on.
constexpr float kFacingWarnAngle = 120;
}

// Writes the spawned transform to instance, which is what lets the next set-up find it and skip
// spawning. Returns an empty reference for an empty template or a failed spawn; the result can
// also be empty when the effect has no particle system.
engine::Ref<engine::ParticleSystem> WeaponMelee::SpawnEffect(const engine::TemplateRef& t,
                                                             engine::Ref<engine::Transform>& instance) {
    if (!t) return {};
    if (engine::Transform* kept = instance.TryGet()) {
        // A pooled weapon set up again keeps the instances it made the first time.
        auto* ps = kept->gameObject()->GetComponentInChildren<engine::ParticleSystem>(true);
        return ps;
    }
    engine::GameObject* go = ObjectPoolExtensions::Spawn(PoolTemplate(t), weaponTransform.TryGet());
    if (!go) return {};
    instance = go->transform();
    // The root's own particle system is preferred; the children are searched only when it has
    // none.
    auto* ps = go->GetComponent<engine::ParticleSystem>();
    if (!ps) ps = go->GetComponentInChildren<engine::ParticleSystem>(true);
    return ps;
}

void WeaponMelee::InitTransform() {
    Weapon::InitTransform();
    strikeEffectParticles = SpawnEffect(strikeEffectTemplate, strikeEffect);
    slashEffectParticles = SpawnEffect(slashEffectTemplate, slashEffect);
    thrustEffectParticles = SpawnEffect(thrustEffectTemplate, thrustEffect);
    // Only slash and thrust effects take the damage type's colour, so without either there is no
    // need for the effects container. The strike effect keeps its template's colour.
    if (!slashEffectParticles.TryGet() && !thrustEffectParticles.TryGet()) return;
    const engine::Color colour = VisualEffectsContainer::GetInstance()->GetSlashColor(damageType);
    for (auto* ps : {slashEffectParticles.TryGet(), thrustEffectParticles.TryGet()})
        if (ps) ps->main.startColor = engine::MinMaxGradient(colour);
}

// The stored coefficients stay in force until the next fire event. Derived forms must call this
// before PrepareBullet, or the bullet gets the previous event's values.
void WeaponMelee::ReleaseShot(int slot, int fireMode, int forceDirectionMode, float damageCoeff,
                              float blockPierceCoeff, float forceCoeff, float slashArcAngle, float slashRoll,
                              float slashTime) {
    Weapon::ReleaseShot(slot, fireMode, forceDirectionMode, damageCoeff, blockPierceCoeff, forceCoeff,
                        slashArcAngle, slashRoll, slashTime);
    damageCoefficient = damageCoeff;
    blockPierceCoefficient = blockPierceCoeff;
    forceCoefficient = forceCoeff;
}

// A weapon without a manager plays no animation but still warns the defenders.
void WeaponMelee::BeginShot() {
    if (ActorWeaponsManager* m = weaponsManager.TryGet())
        m->PlayAttackAnimation(true, false, false, attackAnimationIndex, repeatAnimation);
    WarnDefenders();
}

// Offers each AI defender in front of the swing a chance to evade. The sphere touches the weapon
// and ends at full reach: with a fireRange of 4 its centre lies 2 ahead and its radius is 2.
void WeaponMelee::WarnDefenders() {
    engine::Transform* t = weaponTransform.TryGet();
    if (!t) t = transform();
    const float reach = fireRange;
    warningCenter = t->position() + t->forward() * reach / 2;
    auto& buffer = GameUtils::smallColliderBuffer;
    const int n = engine::Physics::OverlapSphereNonAlloc(warningCenter, reach * 0.5f, buffer,
                                                         GameConstants::ACTORS_LAYERS);
    const ActorData* owner = actorData.TryGet();
    // Without an owner the swing counts as team 0, so defenders of team 0 are passed over.
    const int ownerTeam = owner ? owner->teamId : 0;
    for (int i = 0; i < n; ++i) {
        ActorData* defender = ActorData::FindByCollider(buffer[static_cast<size_t>(i)].TryGet());
        if (!defender) continue;
        ComponentFinder* finder = defender->components.TryGet();
        ActorControllerAi* ai = finder ? finder->controllerAi.TryGet() : nullptr;
        if (!ai || !ai->aiEnabled || !defender->isMine || defender->teamId == ownerTeam) continue;
        engine::Transform* model = finder->modelTransform.TryGet();
        if (!model) model = defender->transform();
        // Defenders looking away from the swing get no warning; one facing the same way as the
        // swing has an angle near 0.
        if (engine::Vector3::Angle(model->forward(), t->forward()) < kFacingWarnAngle) continue;
        // The item's plain damage, without the owner's attack multiplier or the fire event's
        // coefficient.
        const float damage = itemData ? static_cast<float>(itemData->damage) : 0.0f;
        ai->TryEvadeIncomingAttack(true, ownerTeam, t->position(), warningCenter, reach * 0.5f, damage,
                                   GetAttackDuration());
    }
    // The buffer is shared static storage, so its collider references are dropped once the loop is
    // done.
    buffer = {};
}

bool WeaponMelee::ResumesAttack() const {
    ActorWeaponsManager* m = weaponsManager.TryGet();
    return m && m->ContinueAttackAction(true, attackAnimationIndex);
}

// Effects are built from shotDamage before the fire event's coefficient, while the bullet gets the
// product. With a multiplier of 1.5, item damage 20 and coefficient 0.5, the effects see 30 and
// the bullet 15. A missing owner counts as multiplier 1 and ids 0; missing item data gives damage
// 0.
bool WeaponMelee::PrepareBullet() {
    BulletMelee* bullet = meleeBullet.TryGet();
    if (!bullet) {
        ReportWrongBullet();
        return false;
    }
    const ActorData* owner = actorData.TryGet();
    const float stat = owner ? owner->GetAttackMultiplier(bonusStatsType) : 1.0f;
    shotDamage = stat * static_cast<float>(itemData ? itemData->damage : 0);
    // Without an effects manager the shot carries the empty list, never none.
    if (const WeaponEffectsManager* e = weaponEffectsManager.TryGet())
        shotEffects = e->GetEffectActivators(shotDamage);
    else
        shotEffects.clear();
    const WeaponTypeData* t = type();
    // The effect list goes over by address; being a member, it outlives this call, but the next
    // PrepareBullet rewrites it.
    bullet->Setup(kSourceKindWeapon, t ? t->id : 0, weaponId, owner ? owner->actorId : 0,
                  owner ? owner->playerId : 0, owner ? owner->teamId : 0, shotDamage * damageCoefficient,
                  blockPierceCoefficient, 0, stopForce * forceCoefficient, fireRange, -1, damageType,
                  &shotEffects, weaponSoundsData.get());
    return true;
}

engine::GameObject* WeaponMelee::MeleeBulletObject() const {
    BulletMelee* b = meleeBullet.TryGet();
    return b ? b->gameObject() : nullptr;
}

void WeaponMelee::ReportWrongBullet() {
    if (wrongBulletReported_) return;
    wrongBulletReported_ = true;
    engine::Debug::LogAlways(engine::LogType::Error,
                             "Wrong bullet type attached to weapon " + gameObject()->name());
}

ActorStatsManager* WeaponMelee::OwnerStats() const {
    const ActorData* d = actorData.TryGet();
    return d ? d->statsManager.TryGet() : nullptr;
}

// The old parent and local pose must be recorded before SetParent, which changes both.
void WeaponMelee::Adopt(engine::Transform* part, engine::Transform* newParent) {
    if (!part || !newParent) return;
    adopted_.push_back({part, part->parent(), part->localPosition(), part->localRotation()});
    part->SetParent(newParent, true);
}

// Hands each part back under its old parent first and then restores the local pose, since local
// values only mean something relative to that parent. A part or parent that is already gone is
// skipped.
void WeaponMelee::OnDisable() {
    for (AdoptedPart& a : adopted_) {
        engine::Transform* part = a.part.TryGet();
        engine::Transform* home = a.home.TryGet();
        if (!part || !home) continue;
        part->SetParent(home, false);
        part->SetLocalPosition(a.localPosition);
        part->SetLocalRotation(a.localRotation);
    }
    adopted_.clear();
    Weapon::OnDisable();
}

// Parts still listed hang under another object, so destroying the weapon would not take them
// along; they are destroyed one by one.
void WeaponMelee::OnDestroy() {
    for (AdoptedPart& a : adopted_)
        if (engine::Transform* part = a.part.TryGet()) engine::Destroy(part->gameObject());
    adopted_.clear();
    Weapon::OnDestroy();
}

VDR_DERIVED_COMPONENT(WeaponMelee, Weapon, attackAnimationIndex, bladeHitDirectionMode, meleeBullet, bladeTip,
                      twoHandedGripOffset, twoHandedHandShift, strikeEffectTemplate, slashEffectTemplate,
                      thrustEffectTemplate);
VDR_FIELD_RANGE(WeaponMelee, attackAnimationIndex, 0, 9999);
VDR_FIELD_RANGE(WeaponMelee, twoHandedGripOffset, -10, 10);
VDR_FIELD_RANGE(WeaponMelee, twoHandedHandShift, -10, 10);
// Mirrors the values of BladeHitDirectionMode; a new mode needs a higher bound here.
VDR_FIELD_RANGE(WeaponMelee, bladeHitDirectionMode, 0, 2);

}  // namespace VDR

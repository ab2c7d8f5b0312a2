#pragma once
// The component on every weapon object an actor carries. It owns what all weapons share: item
// data and type, ammunition or the stamina and mana a shot costs, the fire interval from the
// item's attack speed, start delay, bursts, heat, the firing switch, the fire sound, mounting
// the model on a socket and dropping it on death. It reads no input and plays no animation: the
// weapons manager ticks it, passes the trigger in and forwards the attack clip's fire event.
#include <cstdint>
#include <memory>

#include "game/combat/weapons/WeaponSoundsData.h"
#include "game/combat/weapons/WeaponTypeData.h"
#include "game/core/ActorEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Records.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class AudioSource;
class ParticleSystem;
}  // namespace engine

namespace VDR {

class ActorData;
class ActorNetworkLink;
class ActorWeaponsManager;
class ComponentFinder;
class ItemDataWeapon;
class WeaponEffectsManager;

enum class WeaponHand : std::int32_t { Primary = 0, Secondary = 1 };

class Weapon : public engine::Component {
public:
    // Editor values of the weapon template.
    engine::RecordRef<WeaponTypeData> weaponType;
    float stopForce = 10;
    float fireRange = 100;
    DamageType damageType = DamageType::Physical;
    float heatPerShot = 0.1f;
    std::int32_t startAmmo = -1;
    bool infiniteAmmo = true;
    std::int32_t burstSize = 0;
    float burstCooldownTime = 0;
    float startFireDelay = 0;
    float animationRepeatFactor = 1;
    engine::RecordRef<WeaponSoundsData> weaponSoundsData;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::ParticleSystem> weaponParticleSystem;  // projectile weapons may replace it
    bool sendShootRPC = false;
    engine::Ref<engine::Transform> weaponModel;
    engine::Ref<WeaponEffectsManager> weaponEffectsManager;
    bool detachable = true;

    // A weapon or beam is held beside its holder's aim pivot, so a shot along its own heading runs
    // parallel to the look and past what is aimed at: the heading turned to meet `aim` from `from`,
    // when the aim lies within kMaxAimTurn degrees of it; otherwise the heading as it is.
    static constexpr float kMaxAimTurn = 45;
    static engine::Vector3 TurnedToAim(const engine::Vector3& heading, const engine::Vector3& from,
                                       const engine::Vector3& aim);

    // Once, right after the weapons manager created the weapon. An item whose attack speed is not
    // above 0 is refused (logged, naming the item): it would fire once ever or every frame.
    void Setup(ComponentFinder& finder, const ItemDataWeapon* item, WeaponHand position);

    virtual void Mount(bool isDrawn, engine::Transform* socket);
    virtual void OnBowAnimationEvent(int /*state*/) {}
    virtual void ConsumeShot();
    virtual void SetTriggerHeld(bool held);
    virtual void InitTransform();
    virtual void Tick();
    virtual void ReleaseShot(int slot, int fireMode, int forceDirectionMode, float damageCoefficient,
                             float blockPierceCoefficient, float forceCoefficient, float slashArcAngle,
                             float slashRoll, float slashTime);
    virtual void BeginShot() {}
    virtual void WarnDefenders() {}
    virtual void PreparePools() {}
    virtual void OnFiringChanged(bool /*isFiring*/) {}
    virtual void SpawnNetworkProjectile(float /*elapsed*/, const engine::Vector3& /*position*/,
                                        const engine::Quaternion& /*rotation*/, int /*targetActorId*/) {}
    virtual bool ResumesAttack() const { return false; }

    std::int32_t GetAmmo() const { return ammo; }
    // For ammunition states that arrive by network; held to 0..maxAmmo.
    void SetAmmo(std::int32_t value);
    void AddAmmo(std::int32_t delta);
    bool HasAmmo(bool feedback);
    bool HasStaminaForShot(bool feedback) const;
    bool HasManaForShot(bool feedback) const;
    bool CanFire(bool ammoFeedback, bool costFeedback);
    void SetFiring(bool on);
    float GetAttackDuration() const { return fireInterval_ * animationRepeatFactor; }
    float GetAttackMoveSpeedFactor() const;
    float GetBlockMoveSpeedFactor() const;
    float GetBlockPower() const;
    void UpdateDamage();
    void Detach(const engine::Vector3& direction);
    void SetOwnerHitCollidersEnabled(bool enabled);

    // Read-only views for the manager, the derived weapons and tests.
    const WeaponTypeData* type() const { return weaponType.get(); }
    const ItemDataWeapon* item() const { return itemData; }
    std::int32_t id() const { return weaponId; }
    WeaponHand hand() const { return weaponPositionInSlot; }
    bool isFiring() const { return firing_; }
    bool isDrawn() const { return drawn; }
    bool isTriggerHeld() const { return triggerHeld; }
    bool isOverheated() const { return overheated; }
    bool isInBurstCooldown() const { return inBurstCooldown; }
    bool isStartDelayActive() const { return startDelayActive; }
    bool syncsShots() const { return syncShots; }
    bool isRefused() const { return refused_; }
    float fireInterval() const { return fireInterval_; }
    float fireCooldownLeft() const { return fireCooldown; }
    float currentHeat() const { return heat; }
    std::int32_t maxAmmoCount() const { return maxAmmo; }
    float EffectiveDamage() const { return effectiveDamage; }
    float ProjectileSpeed() const { return projectileSpeed; }
    const engine::Vector3& ProjectileGravity() const { return projectileGravity; }
    const WeaponSoundsData::Clip& LastFireClip() const { return lastFireClip; }
    float FireSoundVolume() const { return fireSoundVolume; }
    // Actual heat and timers for the local player's heat; the owner's data decides.
    bool OwnerIsMine() const;
    bool OwnerIsLocalPlayer() const;

protected:
    std::int32_t weaponId = 1;
    WeaponHand weaponPositionInSlot = WeaponHand::Primary;
    const ItemDataWeapon* itemData = nullptr;
    std::int32_t ammo = 0;
    bool drawn = false;
    bool triggerHeld = false;
    WeaponBonusStatsType bonusStatsType = DamageStat::Strength;
    bool syncShots = false;
    bool overheated = false;
    bool inBurstCooldown = false;
    bool startDelayActive = false;
    bool repeatAnimation = false;
    float fireCooldown = 0;
    float heat = 0;
    float burstCooldown = 0;
    float startDelayTimer = 0;
    float projectileSpeed = 0;
    float fireSoundVolume = 0;
    float effectiveDamage = 0;
    engine::Ref<engine::Transform> weaponTransform;
    engine::Vector3 projectileGravity;
    engine::Ref<ComponentFinder> componentFinder;
    engine::Ref<ActorWeaponsManager> weaponsManager;
    engine::Ref<ActorNetworkLink> networkAgent;
    engine::Ref<ActorData> actorData;
    WeaponSoundsData::Clip lastFireClip;
    std::int32_t burstShotsLeft = 0;
    std::int32_t maxAmmo = 0;

private:
    bool firing_ = false;
    bool refused_ = false;
    float fireInterval_ = 0;
};

}  // namespace VDR

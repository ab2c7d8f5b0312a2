#pragma once
// The base of every ability an actor uses: skills, potions and other consumables, the revive
// action, the leap, melee strikes and ranged-weapon shots. It owns what they share: the phase
// machine (idle, preparation, action, recovery) and its timers, cooldown and charges, costs and
// the readiness test, the stat-scaled power, the effect lists built from the item, sounds, the
// preparation and firing visuals, the camera mode and shake, the aiming hand-over and the
// progress ring. The actor's abilities manager creates, ticks and starts it; subclasses override
// the virtual steps and call the base first. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "game/combat/abilities/AbilityEnums.h"
#include "game/combat/effects/EffectEnums.h"
#include "game/data/ActorEffectActivator.h"
#include "game/scene/VisualEffectBase.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
struct AudioClip;
class AudioSource;
class ParticleSystem;
}  // namespace engine

namespace VDR {

class Actor;
class ActorAbilitiesManager;
class ActorAnimationManager;
class ActorControllerAi;
class ActorData;
class ActorNetworkLink;
class ActorStatsManager;
class ActorWeaponsManager;
class ComponentFinder;
class ItemDataAbility;

class Ability : public engine::Component {
public:
    using AbilityPhase = VDR::AbilityPhase;
    using AbilityType = VDR::AbilityType;
    using Clip = std::shared_ptr<const engine::AudioClip>;

    // ---- design values (per template) ----
    PowerStat powerStat = PowerStat::Intelligence;
    bool applyDamage = true;  // false: Fire leaves power at 0
    float force = 100;
    float maxRange = 100;
    float minRange = 0;
    float preparationSpeedFactor = 0.5f;
    float actionSpeedFactor = 0.5f;
    float staminaCost = 0;  // from the item's staminaPrice
    float manaCost = 0;     // from the item's manaPrice
    float cooldown = 3;     // 60 / the item's attackSpeed when that is above 0
    float preparationTime = 1;
    float actionDelay = 1;  // 0: the fire waits for the animation event
    float recoveryTime = 0;
    // With actionDelay 0, a use still in its action this long after the action began is reset,
    // so a clip that never raises its fire event cannot hold the actor.
    float maxActionTime = 5;
    bool requiresGround = false;
    engine::Ref<engine::AudioSource> audioSource;
    Clip startSound;
    float startSoundVolume = 1;
    Clip fireSound;
    float fireSoundVolume = 1;
    engine::TemplateRef preparationVfxPrefab;
    engine::Ref<engine::Transform> preparationVfxPoint;  // the actor's node when unset
    VfxAttachMode preparationVFXAttachMode = VfxAttachMode::ParentLockRotation;
    engine::TemplateRef fireVfxPrefab;
    engine::Ref<engine::Transform> fireVfxPoint;  // the actor's node when unset
    float cameraShake = 0;
    bool playerAutoAim = true;
    bool overrideActiveWeaponAimingSettings = true;
    bool lookForwardWhileAiming = true;
    CameraMode cameraMode = CameraMode::ArealAim;
    int aimingMode = 0;  // the controller's AimingMode during preparation

    // ---- state ----
    AbilityType abilityType = AbilityType::Attack;
    engine::Ref<engine::ParticleSystem> fireParticles;
    int charges = 0;
    int itemId = -1;
    float power = 0;
    float cooldownLeft = 0;
    float preparationTimer = 0, actionTimer = 0, recoveryTimer = 0;
    float actionElapsed = 0;  // time in the action phase, for the watchdog
    bool isReady = false;
    bool isInfinite = false;
    bool isActive = false;
    bool hasFired = false;  // this use has fired; a second fire event spends nothing
    bool hasMana = false, hasStamina = false, hasCharges = false, groundOk = false;
    AbilityPhase phase = AbilityPhase::Idle;
    const ItemDataAbility* itemData = nullptr;
    std::vector<ActorEffectActivator> targetEffects;
    std::vector<ActorEffectActivator> ownerEffects;

    engine::Ref<ActorAbilitiesManager> abilitiesManager;
    engine::Ref<ActorWeaponsManager> weaponsManager;
    engine::Ref<ComponentFinder> componentFinder;
    engine::Ref<ActorData> actorData;
    engine::Ref<Actor> actor;
    engine::Ref<ActorNetworkLink> networkAgent;
    engine::Ref<ActorAnimationManager> animationManager;
    engine::Ref<ActorStatsManager> statsManager;

    // ---- virtual steps, overridden by the kinds; each override runs the base first ----
    // A shot another client spawned for this ability; lag in seconds.
    virtual void OnRemoteSpawn(float lag, const engine::Quaternion& rotation, const engine::Vector3& position,
                               int extra);
    // Starts a use; checks nothing (callers test CanUse first; a remote start always runs).
    virtual void Activate();
    virtual void OnInitialized() {}
    // The moment the ability takes effect; the caller then sets the phase to Recovery.
    virtual void Fire();
    virtual void WarnTargets() {}
    virtual void SetWeaponAiming(bool on);
    // The show of a fire without its effect.
    virtual void FireFake();
    // End of the preparation; kinds start their action animation here.
    virtual void BeginAction();
    // Once, by the manager, right after the ability object is made; item may be null.
    virtual void Initialize(int itemId, ComponentFinder& finder, const ItemDataAbility* item);
    // The per-frame phase machine, while the manager ticks the ability.
    virtual void Tick();
    // Ends a use and returns to Idle.
    virtual void Reset();

    // The animation event "OnAbilityFire": fires once per use and only while active; true when
    // it fired. The phase becomes Recovery.
    bool OnAbilityFire();
    // The animation event "OnAbilityFireFake".
    void OnAbilityFireFake() { FireFake(); }

    void ApplyAbilityEffects(EffectActivationType activationType);
    bool CanUse();
    float GetCooldownFraction() const { return cooldown > 0 ? cooldownLeft / cooldown : 0.0f; }
    bool IsOutOfCharges() const { return charges < 1 && !isInfinite; }
    // -1 for an infinite ability, the held consumable amount for a player's item, else charges.
    int GetDisplayCount() const;
    void SetCharges(int n) { charges = n < 0 ? 0 : n; }
    void SetPhase(AbilityPhase next);
    void SetActive(bool active);

    // The preparation visual while it is still the one this use spawned (none once recycled).
    VisualEffectBase* PreparationVfx() const;
    // The stat-scaled item damage (0 without an item).
    float ComputePower() const;
    bool IsLocalPlayer() const;
    bool IsLocallyOwned() const;
    // The person at this game's controls aims it, through the camera; a character the AI drives
    // (a bot, or the local one in a watched match) aims as the AI does, whatever the camera shows.
    bool AimedFromCamera() const;

    ~Ability() override;

protected:
    void PlayFireShow();
    void DetachPreparationVfx();

    engine::Ref<VisualEffectBase> preparationVfx_;
    std::uint64_t preparationVfxSerial_ = 0;
    engine::Ref<engine::GameObject> fireVfxInstance_;
};

}  // namespace VDR

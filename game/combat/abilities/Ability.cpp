/*
 * Carries one use of an ability from its start to its cooldown. Activate enters Preparation, Tick
 * moves on through Action and Recovery, and Reset returns to Idle, where the cooldown runs down
 * until the ability is ready and leaves the manager's ticking. The effect lands in Fire, reached
 * from Tick when actionDelay has run out or from OnAbilityFire when the animation raises its
 * event. Fire leaves power and the two effect lists filled for the subclasses, so an override must
 * call the base before it uses them.
 */
#include "game/combat/abilities/Ability.h"
#include "game/combat/abilities/AbilityNetwork.h"

#include "game/actor/Actor.h"
#include "game/actor/ActorController.h"
#include "game/actor/ActorControllerAi.h"
#include "game/actor/ActorData.h"
#include "game/actor/ActorMovement.h"
#include "game/actor/ActorNetworkLink.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/abilities/AbilityProgressVisualizer.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/effects/ActorEffectsManager.h"
#include "game/combat/effects/EffectsDataContainer.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/core/GameUtils.h"
#include "game/core/MatchCamera.h"
#include "game/core/MatchHud.h"
#include "game/core/ObjectPool.h"
#include "game/data/ConsumablesContainer.h"
#include "game/data/ItemData.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

namespace {
ActorController* ActiveController(Actor* actor) {
    return actor ? actor->GetCurrentController() : nullptr;
}
}  // namespace

Ability::~Ability() = default;

bool Ability::IsLocalPlayer() const {
    const ActorData* data = actorData.TryGet();
    return data && data->IsLocalPlayer();
}

bool Ability::AimedFromCamera() const {
    if (!IsLocalPlayer()) return false;
    if (const Actor* a = actor.TryGet(); a && a->isPlayerControlled()) return true;
    // Not under the person's controls: the AI drives it (a watched or headless match) unless its AI
    // is off, and then whoever holds the camera aims it.
    const ActorData* data = actorData.TryGet();
    const ActorControllerAi* ai =
        data && data->components ? data->components->controllerAi.TryGet() : nullptr;
    // A local actor with no AI component also counts as aimed from the camera, because the null
    // pointer makes the bracketed test false.
    return !(ai && ai->aiEnabled);
}

bool Ability::IsLocallyOwned() const {
    const ActorData* data = actorData.TryGet();
    return data && data->isMine;
}

// A multiplier of 1.5 on an item with damage 20 gives 30. Without actor data or an item the result
// is 0, whatever the stats are.
float Ability::ComputePower() const {
    const ActorData* data = actorData.TryGet();
    if (!data || !itemData) return 0;
    return data->GetAttackMultiplier(powerStat) * static_cast<float>(itemData->damage);
}

VisualEffectBase* Ability::PreparationVfx() const {
    VisualEffectBase* vfx = preparationVfx_.TryGet();
    // A recycled copy is re-armed with a new serial: it is someone else's by then.
    if (!vfx || !vfx->gameObject()->activeInHierarchy() || vfx->spawnSerial() != preparationVfxSerial_)
        return nullptr;
    return vfx;
}

// Stop goes only to a copy that PreparationVfx still recognises, so one the pool has handed on
// keeps playing. The reference and serial are cleared either way, and a second call does nothing.
void Ability::DetachPreparationVfx() {
    if (VisualEffectBase* vfx = PreparationVfx()) vfx->Stop();
    preparationVfx_ = nullptr;
    preparationVfxSerial_ = 0;
}

void Ability::OnRemoteSpawn(float /*lag*/, const engine::Quaternion& /*rotation*/,
                            const engine::Vector3& /*position*/, int /*extra*/) {}

// The item is kept as a plain pointer and read again at later fires, so it must outlive the
// ability. The finder's references are copied first because the visual points below fall back on
// actorData.
void Ability::Initialize(int id, ComponentFinder& finder, const ItemDataAbility* item) {
    itemId = id;
    componentFinder = &finder;
    abilitiesManager = finder.abilitiesManager;
    weaponsManager = finder.weaponsManager;
    animationManager = finder.animationManager;
    statsManager = finder.statsManager;
    actorData = finder.actorData;
    actor = finder.actor;
    networkAgent = finder.networkAgent;

    if (preparationVfxPrefab) ObjectPool::CreatePool(PoolTemplate(preparationVfxPrefab), 0);
    engine::Transform* actorNode = nullptr;
    if (ActorData* data = actorData.TryGet()) actorNode = data->transform();
    if (!preparationVfxPoint.TryGet()) preparationVfxPoint = actorNode;
    if (!fireVfxPoint.TryGet()) fireVfxPoint = actorNode;
    // One copy is spawned here and stays under its point; PlayFireShow replays its particles at
    // each fire instead of spawning again.
    if (fireVfxPrefab) {
        if (engine::GameObject* go = ObjectPool::Spawn(PoolTemplate(fireVfxPrefab), fireVfxPoint.TryGet())) {
            go->transform()->SetLocalPosition(engine::Vector3::zero);
            go->transform()->SetLocalRotation(engine::Quaternion::identity);
            fireVfxInstance_ = go;
            fireParticles = go->GetComponent<engine::ParticleSystem>();
        }
    }

    itemData = item;
    if (item) {
        // Room for the fire's effect lists now, not at the first fire in play.
        targetEffects.reserve(item->actorEffectActivators.size());
        ownerEffects.reserve(item->actorEffectActivatorsSelf.size());
        // attackSpeed counts uses per minute, so 30 gives a cooldown of 2 seconds. At 0 the
        // template's cooldown stays and nothing is divided by zero.
        if (item->attackSpeed > 0) cooldown = 60.0f / item->attackSpeed;
        staminaCost = item->staminaPrice;
        manaCost = item->manaPrice;
        isInfinite = item->infiniteAmaunt;
        abilityType = static_cast<AbilityType>(item->abilityType);
    } else {
        isInfinite = true;
    }
    // isReady starts out false and the Idle tick is what sets it, so the ability has to be ticked
    // once before CanUse can pass.
    if (ActorAbilitiesManager* manager = abilitiesManager.TryGet()) manager->SetTicking(this, true);
    OnInitialized();
}

void Ability::Activate() {
    // An ability resting in Idle has taken itself off the ticking; without this call the new use
    // would never leave Preparation.
    if (ActorAbilitiesManager* manager = abilitiesManager.TryGet()) manager->SetTicking(this, true);
    // This comes before SetPhase because SetActive hides the progress ring, which SetPhase then
    // shows again for a long enough preparation.
    SetActive(true);
    hasFired = false;
    actionElapsed = 0;
    preparationTimer = preparationTime;
    if (ActorData* data = actorData.TryGet()) data->SetAbilitySpeedFactor(preparationSpeedFactor);
    SetWeaponAiming(true);
    SetPhase(AbilityPhase::Preparation);

    if (engine::AudioSource* source = audioSource.TryGet(); source && startSound)
        source->PlayOneShot(startSound, startSoundVolume);

    if (preparationVfxPrefab) {
        DetachPreparationVfx();
        engine::Transform* point = preparationVfxPoint.TryGet();
        const engine::Vector3 at = point ? point->position() : engine::Vector3::zero;
        if (engine::GameObject* go = ObjectPool::Spawn(PoolTemplate(preparationVfxPrefab), at)) {
            if (auto* vfx = go->GetComponent<VisualEffectBase>()) {
                preparationVfx_ = vfx;
                preparationVfxSerial_ = vfx->spawnSerial();
                vfx->Attach(false, point, false, preparationVFXAttachMode);
            }
        }
    }

    // An instant ability skips the aiming and camera hand-over. It is still in Preparation here,
    // and the following ticks find the timer run out and begin the action.
    if (preparationTime < 0.001f) return;
    if (ActorController* controller = ActiveController(actor.TryGet())) controller->SetAimingMode(aimingMode);
    if (IsLocalPlayer()) {
        MatchCamera::SetCameraMode(static_cast<int>(cameraMode), maxRange);
        if ((aimingMode == AimingMode::Allies || aimingMode == AimingMode::Anyone) && preparationTime > 0)
            MatchHud::ShowTeamBars(actorData->teamId, preparationTime);
    }
}

// The phases are tested one after another rather than as exclusive branches, so a change can be
// acted on in the same frame. A fire in the Action block runs on into the Recovery block, and with
// recoveryTime 0 the use is reset in the frame it fired.
void Ability::Tick() {
    const float dt = engine::Time::deltaTime();
    if (phase == AbilityPhase::Idle) {
        // The cooldown is lowered only in Idle, so it starts to run once recovery has ended: a
        // cooldown of 2 with a recoveryTime of 0.5 makes about 2.5 seconds from fire to ready.
        // Once ready, the ability asks for no more ticks until Activate.
        if (cooldownLeft <= 0) {
            isReady = true;
            if (ActorAbilitiesManager* manager = abilitiesManager.TryGet()) manager->SetTicking(this, false);
            return;
        }
        cooldownLeft -= dt;
    }
    if (phase == AbilityPhase::Preparation) {
        // The ring fills from 0 to 1: with a preparation of 2 seconds and 0.5 left it stands at
        // 0.75.
        if (preparationTime > 0 && IsLocalPlayer())
            AbilityProgressVisualizer::UpdateIndicator((preparationTime - preparationTimer) /
                                                       preparationTime);
        // The timer is tested before it is lowered, so the action begins on the tick after it runs
        // out. BeginAction sets actionTimer and clears actionElapsed before the Action block first
        // reads them.
        if (preparationTimer <= 0) {
            BeginAction();
            SetPhase(AbilityPhase::Action);
            return;
        }
        preparationTimer -= dt;
    }
    if (phase == AbilityPhase::Action) {
        if (actionDelay > 0) {
            if (actionTimer > 0) {
                actionTimer -= dt;
            } else {
                Fire();
                SetPhase(AbilityPhase::Recovery);
            }
        } else {
            // Waiting for the fire event; a clip that never raises it must not hold the actor.
            actionElapsed += dt;
            if (actionElapsed > maxActionTime) {
                Reset();
                return;
            }
        }
    }
    if (phase == AbilityPhase::Recovery) {
        if (recoveryTimer > 0)
            recoveryTimer -= dt;
        else
            Reset();
    }
}

// The phase is not tested, so an event that arrives during Preparation fires at once. After Reset
// has ended the use isActive is false, and a late event from the clip is refused.
bool Ability::OnAbilityFire() {
    if (!isActive || hasFired) return false;
    Fire();
    SetPhase(AbilityPhase::Recovery);
    return true;
}

void Ability::Fire() {
    hasFired = true;
    recoveryTimer = recoveryTime;
    ActorData* data = actorData.TryGet();
    if (data) data->SetAbilitySpeedFactor(actionSpeedFactor);
    cooldownLeft = cooldown;
    charges = charges - 1 < 0 ? 0 : charges - 1;
    if (data) {
        data->TrySpendMana(-manaCost);
        data->TrySpendStamina(-staminaCost);
    }
    // The order matters: both effect lists are built with the full power, and only then is power
    // cleared for an ability that deals no damage itself, so its effects keep their strength.
    power = ComputePower();
    GameUtils::ApplyAbilityItemEffects(false, itemId, power, &targetEffects);
    GameUtils::ApplyAbilityItemEffects(true, itemId, power, &ownerEffects);
    if (!applyDamage) power = 0;
    // The consumable stock is lowered only for a player-controlled actor; one driven by the AI
    // uses up just its charges.
    if (itemData) {
        if (Actor* owner = actor.TryGet(); owner && owner->isPlayerControlled())
            ConsumablesContainer::AddConsumableAmount(*itemData, -1);
    }
    DetachPreparationVfx();
    PlayFireShow();
}

// Costs, cooldown and hasFired are left untouched, so the real fire of the same use can still
// follow.
void Ability::FireFake() {
    PlayFireShow();
}

void Ability::PlayFireShow() {
    if (engine::AudioSource* source = audioSource.TryGet(); source && fireSound)
        source->PlayOneShot(fireSound, fireSoundVolume);
    if (cameraShake > 0 && IsLocalPlayer()) MatchCamera::AddTrauma(cameraShake);
    if (engine::ParticleSystem* ps = fireParticles.TryGet()) ps->Play();
}

void Ability::BeginAction() {
    actionTimer = actionDelay;
    actionElapsed = 0;
    if (ActorData* data = actorData.TryGet()) data->SetAbilitySpeedFactor(actionSpeedFactor);
}

void Ability::SetWeaponAiming(bool on) {
    if (ActorWeaponsManager* weapons = weaponsManager.TryGet())
        weapons->SetAiming(on, overrideActiveWeaponAimingSettings, maxRange, 0, engine::Vector3::zero);
}

void Ability::Reset() {
    SetPhase(AbilityPhase::Idle);
    // isActive must be read before SetActive clears it. A Reset with no use in progress leaves
    // readiness alone: a ready ability is no longer ticked, so nothing would set the flag again.
    if (isActive) isReady = false;
    SetActive(false);
    preparationTimer = preparationTime;
    SetWeaponAiming(false);
    if (ActorData* data = actorData.TryGet()) data->SetAbilitySpeedFactor(1);
    if (ActorAnimationManager* anim = animationManager.TryGet()) anim->ClearActionBool();
    if (IsLocalPlayer()) MatchCamera::SetCameraMode(static_cast<int>(CameraMode::Regular), 0);
    if (ActorController* controller = ActiveController(actor.TryGet())) {
        controller->ResetAimingMode();
        controller->SetManualAimPoint(false, engine::Vector3::zero);
    }
    DetachPreparationVfx();
}

// This can run at the start of an action, before Fire has refilled the list for this use, so the
// owner's effects are rebuilt here with the current stats.
void Ability::ApplyAbilityEffects(EffectActivationType activationType) {
    // The owner effects' own power: `power` keeps what Fire left (0 when applyDamage is off).
    const float ownerPower = ComputePower();
    GameUtils::ApplyAbilityItemEffects(true, itemId, ownerPower, &ownerEffects);
    if (ownerEffects.empty()) return;
    ActorData* data = actorData.TryGet();
    ActorEffectsManager* effects = data ? data->effectsManager.TryGet() : nullptr;
    if (!effects) return;
    const bool locallyOwned = data->isMine;
    for (const ActorEffectActivator& activator : ownerEffects) {
        if (activator.activationType != static_cast<std::int32_t>(activationType)) continue;
        if (!locallyOwned) {
            // Synced effects are added on the controlling client only, which replicates them.
            const EffectsDataContainer::Record record =
                EffectsDataContainer::GetEffectData(activator.actorEffectData);
            if (record && record->NetworkSync()) continue;
        }
        effects->AddEffect(*data, activator);
    }
}

// All four conditions are worked out without an early return, so after a refusal each flag still
// tells whether its own condition held. Costs below 0.001 count as free, and a client that does
// not own the actor lets the costs pass untested.
bool Ability::CanUse() {
    ActorData* data = actorData.TryGet();
    const bool owned = data && data->isMine;
    hasMana = manaCost < 0.001f || !owned || data->HasEnoughMana(manaCost, true);
    hasStamina = staminaCost < 0.001f || !owned || data->HasEnoughStamina(staminaCost, true);
    hasCharges = isInfinite || charges > 0;
    groundOk = true;
    if (requiresGround && componentFinder.TryGet())
        if (ActorMovement* movement = componentFinder->movement.TryGet()) groundOk = movement->grounded;
    return isReady && groundOk && hasCharges && hasMana && hasStamina;
}

int Ability::GetDisplayCount() const {
    if (isInfinite) return -1;
    if (itemData)
        if (const Actor* owner = actor.TryGet(); owner && owner->isPlayerControlled())
            return ConsumablesContainer::GetConsumableAmount(*itemData);
    return charges;
}

// A preparation of 1 second shows the ring and one of 0.5 does not. Entering any other phase hides
// it.
void Ability::SetPhase(AbilityPhase next) {
    phase = next;
    if (IsLocalPlayer())
        AbilityProgressVisualizer::ShowIndicator(next == AbilityPhase::Preparation &&
                                                 preparationTime > 0.99f);
}

void Ability::SetActive(bool active) {
    isActive = active;
    if (IsLocalPlayer()) AbilityProgressVisualizer::ShowIndicator(false);
}

namespace abilitynet {

void SendSpawn(const Ability& ability, const engine::Vector3& position, const engine::Quaternion& rotation,
               std::int32_t targetActorId) {
    if (ActorNetworkLink* agent = ability.networkAgent.TryGet())
        agent->SendProjectileSpawn(true, ability.itemId, position, rotation, targetActorId);
}

// The result is null when the actor has no network link, so callers have to test it.
engine::GameObject* Instantiate(const Ability& ability, const engine::TemplateRef& prefab,
                                const engine::Vector3& position, const engine::Quaternion& rotation,
                                const net::ValueArray& record) {
    ActorNetworkLink* agent = ability.networkAgent.TryGet();
    return agent ? agent->NetworkInstantiate(prefab, position, rotation, record) : nullptr;
}

}  // namespace abilitynet

// The costs and the cooldown can be set in the template, but Initialize replaces both costs when
// there is an item, and the cooldown when the item's attackSpeed is above 0.
VDR_COMPONENT(Ability, powerStat, applyDamage, force, maxRange, minRange, preparationSpeedFactor,
              actionSpeedFactor, staminaCost, manaCost, cooldown, preparationTime, actionDelay, recoveryTime,
              maxActionTime, requiresGround, audioSource, startSound, startSoundVolume, fireSound,
              fireSoundVolume, preparationVfxPrefab, preparationVfxPoint, preparationVFXAttachMode,
              fireVfxPrefab, fireVfxPoint, cameraShake, playerAutoAim, overrideActiveWeaponAimingSettings,
              lookForwardWhileAiming, cameraMode, aimingMode);
VDR_FIELD_RANGE(Ability, force, 0, 1000);
VDR_FIELD_RANGE(Ability, maxRange, 0, 10000);
VDR_FIELD_RANGE(Ability, minRange, 0, 10000);
VDR_FIELD_RANGE(Ability, preparationSpeedFactor, 0, 100);
VDR_FIELD_RANGE(Ability, actionSpeedFactor, 0, 100);
VDR_FIELD_RANGE(Ability, staminaCost, 0, 1000000);
VDR_FIELD_RANGE(Ability, manaCost, 0, 1000000);
VDR_FIELD_RANGE(Ability, cooldown, 0, 3600);
VDR_FIELD_RANGE(Ability, preparationTime, 0, 3600);
VDR_FIELD_RANGE(Ability, actionDelay, 0, 3600);
VDR_FIELD_RANGE(Ability, recoveryTime, 0, 3600);
VDR_FIELD_RANGE(Ability, maxActionTime, 0, 3600);
VDR_FIELD_RANGE(Ability, startSoundVolume, 0, 1);
VDR_FIELD_RANGE(Ability, fireSoundVolume, 0, 1);
VDR_FIELD_RANGE(Ability, cameraShake, 0, 10);
VDR_FIELD_RANGE(Ability, aimingMode, 0, 3);
VDR_FIELD_RANGE(Ability, powerStat, 0, 2);
VDR_FIELD_RANGE(Ability, preparationVFXAttachMode, 0, 4);
// The bounds follow CameraMode, from Regular at 0 to Knocked at 4; a mode added there needs the
// upper one raised.
VDR_FIELD_RANGE(Ability, cameraMode, 0, 4);

}  // namespace VDR

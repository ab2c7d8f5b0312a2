/*
 * Runs the firing loop that all weapons share: each Tick ages the timers, decides whether the
 * weapon is firing and, once the cooldown is over, starts a shot through BeginShot. Setup has to
 * come first, as it supplies the owner, the manager and the item behind the interval and the
 * costs. SetTriggerHeld records the wish to fire, and SetFiring turns it into the firing state and
 * informs derived weapons. Ammunition, bursts and heat are charged in ConsumeShot by way of
 * AddAmmo, and a later Tick reads them back as reasons to stop. Costs gate the owner's client
 * only; copies elsewhere follow the held trigger.
 */
#include "game/combat/weapons/Weapon.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/actor/ActorData.h"
#include "game/actor/ActorNetworkLink.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/WeaponEffectsManager.h"
#include "game/combat/weapons/WeaponTypesContainer.h"
#include "game/core/MatchHud.h"
#include "game/data/ItemDataWeapon.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

engine::Vector3 Weapon::TurnedToAim(const engine::Vector3& heading, const engine::Vector3& from,
                                    const engine::Vector3& aim) {
    const engine::Vector3 toAim = aim - from;
    // An aim within 0.1 units (0.01 squared) gives no usable direction and keeps the heading. An
    // aim 30 degrees off returns toAim, one 60 degrees off the heading. toAim is returned at full
    // length, so callers must not take it for a unit vector.
    if (toAim.sqrMagnitude() > 0.01f && engine::Vector3::Angle(heading, toAim) <= kMaxAimTurn) return toAim;
    return heading;
}

namespace {
constexpr int kDroppedWeaponLayer = 16;
constexpr float kDropImpulse = 5;
constexpr float kDropTorque = 5;
constexpr float kDroppedLifetime = 5;
// At 0.1 heat per shot this cools three shots a second; only a faster rate builds heat up.
constexpr float kHeatCoolingPerSecond = 0.3f;
// Overheating lifts the heat from just above 1 to 1.25, and firing is barred until it is back at
// 1: 0.25 / 0.3, about 0.83 seconds.
constexpr float kOverheatJump = 1.25f;
constexpr float kSyncShotsBelowSpeed = 120;
}  // namespace

// Without owner data the weapon counts as a copy, so it neither pays costs nor sends shots.
bool Weapon::OwnerIsMine() const {
    const ActorData* d = actorData.TryGet();
    return d && d->isMine;
}

bool Weapon::OwnerIsLocalPlayer() const {
    const ActorData* d = actorData.TryGet();
    return d && d->IsLocalPlayer();
}

// The order matters: PreparePools runs before itemData is set, so an override can't read the item
// there, while InitTransform needs both the item for its speed and weaponId for its report. A null
// item changes nothing at all.
void Weapon::Setup(ComponentFinder& finder, const ItemDataWeapon* item, WeaponHand position) {
    if (!item) return;
    componentFinder = &finder;
    weaponsManager = finder.weaponsManager;
    networkAgent = finder.networkAgent;
    actorData = finder.actorData;
    ammo = startAmmo;
    weaponPositionInSlot = position;
    // A start of 30 allows up to 60. A start of -1 gives -2, and SetAmmo takes a negative maximum
    // as no limit.
    maxAmmo = 2 * startAmmo;
    repeatAnimation = animationRepeatFactor > 0.99f;
    PreparePools();
    itemData = item;
    if (const WeaponTypeData* t = type()) bonusStatsType = t->weaponBonusStatsType;
    weaponId = item->itemId;
    InitTransform();
    if (WeaponEffectsManager* e = weaponEffectsManager.TryGet()) e->Setup();
}

void Weapon::InitTransform() {
    weaponTransform = transform();
    const float speed = itemData ? itemData->attackSpeed : 0;
    // Written as a negated test so that NaN is refused too; infinity needs its own check because
    // 60 / infinity would be an interval of 0.
    if (!(speed > 0) || !std::isfinite(speed)) {
        // A zero speed would fire one shot ever (infinite interval) and a negative one every frame.
        refused_ = true;
        fireInterval_ = 0;
        syncShots = false;
        // Shields and off-hand orbs never fire: their speed of 0 is only wrong in the firing hand.
        if (weaponPositionInSlot != WeaponHand::Primary) return;
        WeaponTypesContainer::ReportBadInput("weapon item " + std::to_string(weaponId) + " (" +
                                             (itemData ? itemData->itemName : std::string("?")) +
                                             "): attackSpeed " + std::to_string(speed) +
                                             " must be above 0; the weapon will not fire");
        return;
    }
    // Attack speed counts shots per minute: 90 gives 0.67 seconds and, with sendShootRPC, shots
    // sent one by one; 120 gives 0.5 seconds and is already too fast for that.
    fireInterval_ = 60.0f / speed;
    syncShots = sendShootRPC && speed < kSyncShotsBelowSpeed;
}

// Has to run again whenever the owner's bonuses may have changed, as the result is stored: a
// multiplier of 1.5 on 40 damage keeps 60. No owner means a multiplier of 1, no item means 0
// damage.
void Weapon::UpdateDamage() {
    const ActorData* d = actorData.TryGet();
    const float multiplier = d ? d->GetAttackMultiplier(bonusStatsType) : 1.0f;
    effectiveDamage = multiplier * static_cast<float>(itemData ? itemData->damage : 0);
}

void Weapon::Mount(bool isDrawn, engine::Transform* socket) {
    // Clears the flag without SetFiring, so a running attack ends in a later Tick and not here.
    triggerHeld = false;
    drawn = isDrawn;
    if (engine::Transform* model = weaponModel.TryGet()) {
        // A null socket hides the model and leaves it under its old parent.
        model->gameObject()->SetActive(socket != nullptr);
        if (socket) {
            model->SetParent(socket, false);
            model->SetLocalPosition(engine::Vector3::zero);
            model->SetLocalRotation(engine::Quaternion::identity);
        }
    }
    if (WeaponEffectsManager* e = weaponEffectsManager.TryGet()) e->SetDrawn(isDrawn);
}

void Weapon::SetTriggerHeld(bool held) {
    // Only changes count: a repeated press must not restart the start delay. Release stops the
    // attack at once, without waiting for Tick.
    if (held == triggerHeld) return;
    triggerHeld = held;
    if (!held) {
        SetFiring(false);
        return;
    }
    if (startFireDelay > 0) {
        startDelayActive = true;
        startDelayTimer = startFireDelay;
    }
    // Skips the cost, heat and delay checks; the next Tick past the cooldown makes the full
    // decision.
    if (ResumesAttack()) SetFiring(true);
}

void Weapon::SetFiring(bool on) {
    const bool wanted = on && drawn;
    if (wanted == firing_) return;
    // Stored before the calls below, so a SetFiring(false) coming back from one of them finds
    // nothing to change and returns.
    firing_ = wanted;
    if (wanted) {
        OnFiringChanged(true);
        return;
    }
    if (ActorWeaponsManager* m = weaponsManager.TryGet()) m->ClearAttackAction();
    OnFiringChanged(false);
}

// Timers run before the drawn check, so putting a weapon away doesn't freeze its cooldowns or heat
// as long as it is ticked.
void Weapon::Tick() {
    const float dt = engine::Time::deltaTime();
    const bool mine = OwnerIsMine();
    if (fireCooldown > 0) fireCooldown -= dt;
    if (burstCooldown > 0) {
        // Stops the attack once, on the first Tick of the pause. Copies are left alone, since
        // their firing state comes from the trigger.
        if (!inBurstCooldown && mine) SetFiring(false);
        inBurstCooldown = true;
        burstCooldown -= dt;
    } else {
        inBurstCooldown = false;
    }
    if (startDelayActive) {
        if (startDelayTimer > 0)
            startDelayTimer -= dt;
        else
            startDelayActive = false;
    }
    // AddAmmo adds heat under the same local player test, so for other owners heat stays 0 and
    // never blocks a shot.
    if (heatPerShot > 0 && OwnerIsLocalPlayer()) {
        heat -= kHeatCoolingPerSecond * dt;
        if (heat < 0) {
            heat = 0;
            overheated = false;
        } else if (heat > 1) {
            if (!overheated) {
                overheated = true;
                heat = kOverheatJump;
            }
        } else {
            overheated = false;
        }
    }
    if (!drawn) {
        SetFiring(false);
        return;
    }
    // During the cooldown the firing state stays as it is: running out of ammunition or
    // overheating ends the attack only when the next shot is due.
    if (fireCooldown > 0) return;
    if (refused_) {
        SetFiring(false);
        return;
    }
    // triggerHeld is tested first so that CanFire, which may give feedback or ask for another
    // weapon, isn't called while nobody is trying to fire.
    const bool wanted =
        mine ? triggerHeld && CanFire(true, true) && !overheated && !inBurstCooldown && !startDelayActive
             : triggerHeld;
    SetFiring(wanted);
    if (!firing_) return;
    // Set, not added to the remainder, so a shot may come late but never early: with an interval
    // of 0.5 and frames of 0.2 seconds, shots fall 0.6 seconds apart.
    fireCooldown = fireInterval_;
    // For synced shots a copy takes on the firing state but starts no shot here; the owner begins
    // the shot and sends it.
    if (syncShots) {
        if (mine) {
            BeginShot();
            if (ActorWeaponsManager* m = weaponsManager.TryGet()) m->SendShoot(weaponId);
        }
    } else {
        BeginShot();
    }
}

bool Weapon::HasStaminaForShot(bool feedback) const {
    const float price = itemData ? itemData->staminaPrice : 0;
    // Zero, negative and NaN prices all make the shot free. A missing owner doesn't block it
    // either.
    if (!(price > 0)) return true;
    const ActorData* d = actorData.TryGet();
    return !d || d->HasEnoughStamina(price, feedback);
}

bool Weapon::HasManaForShot(bool feedback) const {
    const float price = itemData ? itemData->manaPrice : 0;
    if (!(price > 0)) return true;
    const ActorData* d = actorData.TryGet();
    return !d || d->HasEnoughMana(price, feedback);
}

bool Weapon::HasAmmo(bool feedback) {
    if (infiniteAmmo || ammo > 0) return true;
    if (feedback)
        if (ActorWeaponsManager* m = weaponsManager.TryGet()) m->RequestWeaponChoice();
    return false;
}

bool Weapon::CanFire(bool ammoFeedback, bool costFeedback) {
    // Stops at the first shortage, so the request for another weapon in HasAmmo is made only when
    // stamina and mana suffice.
    return HasStaminaForShot(costFeedback) && HasManaForShot(costFeedback) && HasAmmo(ammoFeedback);
}

void Weapon::ConsumeShot() {
    if (const ComponentFinder* f = componentFinder.TryGet())
        if (const ActorAbilitiesManager* a = f->abilitiesManager.TryGet(); a && a->anyAbilityActive) return;
    if (!OwnerIsMine()) {
        // A copy only counts its ammunition down; bursts, heat and costs are the owner's business.
        ammo = std::clamp(ammo - 1, 0, std::max(maxAmmo, 0));
        return;
    }
    AddAmmo(-1);
    if (ActorData* d = actorData.TryGet()) {
        if (itemData) {
            d->TrySpendStamina(-itemData->staminaPrice);
            d->TrySpendMana(-itemData->manaPrice);
        }
    }
}

void Weapon::SetAmmo(std::int32_t value) {
    // Network states are outside input: keep them within what this weapon can hold.
    ammo = infiniteAmmo || maxAmmo < 0 ? value : std::clamp(value, 0, maxAmmo);
}

void Weapon::AddAmmo(std::int32_t delta) {
    // Infinite ammunition without bursts leaves here, ahead of the heat at the end. With bursts it
    // goes on, as the burst still has to be counted.
    if (infiniteAmmo && burstSize == 0) return;
    const std::int32_t before = ammo;
    if (delta < 0) {
        if (burstSize >= 1) burstShotsLeft += delta;
        // Never below 0, so a saturated state byte can't turn -1 into 255 on the other clients.
        if (!infiniteAmmo) ammo = std::max(0, ammo + delta);
    } else if (!infiniteAmmo && ammo < maxAmmo) {
        ammo = std::clamp(ammo + delta, 0, maxAmmo);
    }
    if (ammo != before && OwnerIsLocalPlayer()) MatchHud::SetAmmo(ammo);
    // The count is refilled as the pause begins: from 3 left, the third shot reaches 0, sets 3
    // again and starts the cooldown.
    if (burstShotsLeft < 1 && burstSize >= 1) {
        burstShotsLeft = burstSize;
        burstCooldown = burstCooldownTime;
    }
    if (delta < 0 && drawn && OwnerIsLocalPlayer()) heat += heatPerShot;
}

void Weapon::ReleaseShot(int, int, int, float, float, float, float, float, float) {
    engine::AudioSource* source = audioSource.TryGet();
    const WeaponSoundsData* sounds = weaponSoundsData.get();
    if (!source || !sounds) return;
    fireSoundVolume = sounds->fireSoundsVolume;
    lastFireClip = sounds->GetRandomFireSound();
    if (lastFireClip) source->PlayOneShot(lastFireClip, fireSoundVolume);
}

float Weapon::GetAttackMoveSpeedFactor() const {
    const WeaponTypeData* t = type();
    return t ? t->attackMovingSpeedFactor : 1.0f;
}

float Weapon::GetBlockMoveSpeedFactor() const {
    const WeaponTypeData* t = type();
    return t ? t->blockMovingSpeedFactor : 1.0f;
}

float Weapon::GetBlockPower() const {
    const WeaponTypeData* t = type();
    return t ? t->blockpower : 0.0f;
}

void Weapon::Detach(const engine::Vector3& direction) {
    engine::Transform* model = weaponModel.TryGet();
    if (!model || !detachable) return;
    auto* mesh = model->GetComponentInChildren<engine::MeshRenderer>(false);
    if (!mesh) return;
    // A box on the model lets the whole model fall; without one only the mesh object is cut loose.
    engine::BoxCollider* box = model->gameObject()->GetComponent<engine::BoxCollider>();
    engine::GameObject* dropped = box ? model->gameObject() : mesh->gameObject();
    // Dropped weapons land on walls and floor only: actors, hit boxes, barriers and projectiles
    // pass through them, so a body on the ground never blocks a shot or a step.
    for (const int layer : {10, 14, 15, 16, 17})
        engine::Physics::IgnoreLayerCollision(kDroppedWeaponLayer, layer, true);
    dropped->transform()->SetParent(nullptr, true);
    dropped->SetLayer(kDroppedWeaponLayer);
    // Destruction is delayed by five seconds, so the object can still be fitted with collider and
    // body below.
    engine::Destroy(dropped, kDroppedLifetime);
    if (box) {
        box->SetEnabled(true);
    } else if (!(box = dropped->GetComponent<engine::BoxCollider>())) {
        box = dropped->AddComponent<engine::BoxCollider>();
        box->SetSize(engine::Vector3(0.1f, 0.1f, 0.8f));
    } else {
        box->SetEnabled(true);
    }
    auto* body = dropped->GetComponent<engine::Rigidbody>();
    if (!body) body = dropped->AddComponent<engine::Rigidbody>();
    const engine::Quaternion turn =
        engine::Quaternion::Euler(static_cast<float>(engine::Random::Range(-30, 30)),
                                  static_cast<float>(engine::Random::Range(-30, 30)),
                                  static_cast<float>(engine::Random::Range(-30, 30)));
    // The direction is normalised, so its length has no effect on the push; the random turn
    // scatters it by up to 30 degrees an axis.
    body->AddForce(turn * direction.normalized() * kDropImpulse, engine::ForceMode::Impulse);
    const float a = engine::Random::Range(0.0f, 6.2831853f);
    // Cosine and sine form a unit axis in the XY plane, so each drop gets the same torque strength
    // about a random axis.
    body->AddTorque(engine::Vector3(std::cos(a), std::sin(a), 0) * kDropTorque, engine::ForceMode::Impulse);
    if (WeaponEffectsManager* e = weaponEffectsManager.TryGet()) e->OnDropped();
}

void Weapon::SetOwnerHitCollidersEnabled(bool enabled) {
    const ActorData* d = actorData.TryGet();
    if (!d) return;
    if (ActorStatsManager* s = d->statsManager.TryGet()) s->SetHitCollidersEnabled(enabled);
}

VDR_COMPONENT(Weapon, weaponType, stopForce, fireRange, damageType, heatPerShot, startAmmo, infiniteAmmo,
              burstSize, burstCooldownTime, startFireDelay, animationRepeatFactor, weaponSoundsData,
              audioSource, weaponParticleSystem, sendShootRPC, weaponModel, weaponEffectsManager, detachable);
VDR_FIELD_RANGE(Weapon, stopForce, 0, 1000);
VDR_FIELD_RANGE(Weapon, fireRange, 0, 10000);
VDR_FIELD_RANGE(Weapon, heatPerShot, 0, 1);
// Doubled in Setup, the largest value gives 2000000, well inside the int32 of maxAmmo.
VDR_FIELD_RANGE(Weapon, startAmmo, -1, 1000000);
VDR_FIELD_RANGE(Weapon, burstSize, 0, 1000);
VDR_FIELD_RANGE(Weapon, burstCooldownTime, 0, 3600);
VDR_FIELD_RANGE(Weapon, startFireDelay, 0, 3600);
VDR_FIELD_RANGE(Weapon, animationRepeatFactor, 0, 100);
VDR_FIELD_RANGE(Weapon, damageType, 0, 7);

}  // namespace VDR

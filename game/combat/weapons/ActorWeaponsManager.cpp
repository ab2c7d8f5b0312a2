/*
 * Keeps an actor's weapon slots, decides which slot is drawn, and turns input, network state and
 * animation events into calls on the drawn weapons. Initialize has to run first, because weapon
 * creation, sockets and equipping need the finder it stores; OnActorStart then builds the slots.
 * Slot selection by index, arch type, item id, rating or a peer's ids ends in EquipWeapons, where
 * ApplyCurrentSlot copies the slot's ids and weapons into the fields the other methods read. Tick
 * only passes the trigger to the primary weapon; the hit or projectile is released when an
 * animation event reaches OnWeaponFire. The owning client drives Tick from attackInput and
 * publishes the result, while other clients follow the network link.
 */
#include "game/combat/weapons/ActorWeaponsManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "game/actor/Actor.h"
#include "game/actor/ActorController.h"
#include "game/actor/ActorData.h"
#include "game/actor/ActorNetworkLink.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/animation/AnimationEventData.h"
#include "game/animation/AnimationEventDataContainer.h"
#include "game/combat/weapons/BallisticsManager.h"
#include "game/combat/weapons/WeaponProjectile.h"
#include "game/combat/weapons/WeaponTypesContainer.h"
#include "game/core/GameUtils.h"
#include "game/core/MatchCamera.h"
#include "game/core/MatchHud.h"
#include "game/core/MatchView.h"
#include "game/data/ItemDataWeapon.h"
#include "game/data/ItemsStatsContainer.h"
#include "game/localization/ContentError.h"
#include "game/scene/SceneParticleSystemsContainer.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/anim/AnimationEvent.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/AnimatorController.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

namespace {
// A melee weapon counts as in reach only below 90 percent of its fire range: with a range of 2,
// the target must be nearer than 1.8.
constexpr float kMeleeRangeThreshold = 0.9f;  // WEAPON_FIRE_RANGE_THRESHOLD_MELEE
}

// The link, animation manager and actor data are copied from the finder once, here, so the finder
// must already have them filled in. Later changes to those three fields of the finder are not
// picked up.
void ActorWeaponsManager::Initialize(ComponentFinder& f) {
    componentFinder_ = &f;
    networkAgent_ = f.networkAgent;
    animationManager_ = f.animationManager;
    actorData_ = f.actorData;
}

void ActorWeaponsManager::OnActorStart() {
    CreateWeaponSlots();
    if (const engine::Animator* a = componentFinder_ ? componentFinder_->animator.TryGet() : nullptr)
        if (a->controller()) GameUtils::ReadWeaponFireTexts(*a->controller());
}

// Appends a slot without looking for one that already holds the pair; callers check that first.
// The ids are stored even when a weapon cannot be created, so a slot may have an id and a null
// weapon. Each slot is allocated on its own, which keeps currentSlot_ valid when the vector grows.
WeaponSlot& ActorWeaponsManager::AddWeaponSlot(std::int32_t primaryId, std::int32_t secondaryId) {
    auto slot = std::make_unique<WeaponSlot>();
    slot->SetWeaponPrimaryId(primaryId);
    slot->SetWeaponSecondaryId(secondaryId);
    slot->SetWeaponPrimary(CreateWeaponById(primaryId, WeaponHand::Primary));
    slot->SetWeaponSecondary(CreateWeaponById(secondaryId, WeaponHand::Secondary));
    weaponSlots_.push_back(std::move(slot));
    return *weaponSlots_.back();
}

bool ActorWeaponsManager::IsWeaponItem(std::int32_t id) const {
    return dynamic_cast<const ItemDataWeapon*>(ItemsStatsContainer::GetItem(ItemType::Weapon, id)) != nullptr;
}

Weapon* ActorWeaponsManager::CreateWeaponById(std::int32_t itemId, WeaponHand hand) {
    // Id 0 stands for an empty hand and is answered before any item lookup.
    if (itemId == 0) return nullptr;
    return CreateWeapon(
        dynamic_cast<const ItemDataWeapon*>(ItemsStatsContainer::GetItem(ItemType::Weapon, itemId)), hand);
}

// Returns null when the item, its template, the finder or the Weapon component is missing, or when
// the content fails to load. The null goes straight into the slot, which is why readers of a
// slot's weapons check for it.
Weapon* ActorWeaponsManager::CreateWeapon(const ItemDataWeapon* item, WeaponHand hand) {
    ComponentFinder* f = finder();
    if (!item || item->template_.empty() || !f) return nullptr;
    try {
        WeaponTypesContainer::EnsureContentLoaded();  // templates point at the type and sound records
    } catch (const ContentError& e) {
        WeaponTypesContainer::ReportBadInput(e.what());
        return nullptr;
    }
    auto t = engine::Resources::Load(item->template_);
    if (!t) return nullptr;
    engine::Transform* parent = f->equipmentRoot.TryGet();
    if (!parent) parent = transform();
    engine::GameObject* go = engine::Instantiate(*t, parent);
    go->transform()->SetLocalPosition(engine::Vector3::zero);
    go->transform()->SetLocalRotation(engine::Quaternion::identity);
    Weapon* w = go->GetComponent<Weapon>();
    if (!w) {
        WeaponTypesContainer::ReportBadInput("weapon template \"" + item->template_ + "\" has no Weapon");
        // The instance is already parented to the actor at this point, so it has to be destroyed
        // or it would stay there as a stray object.
        engine::Destroy(go);
        return nullptr;
    }
    w->Setup(*f, item, hand);
    // The last ranged weapon created wins, whichever hand or slot it belongs to. GetRangedAmmo
    // reads this one, so it reports ammo even while a melee slot is drawn.
    if (w->type() && w->type()->weaponArchType == WeaponArchType::Ranged) rangedWeapon_ = w;
    return w;
}

// A weapon without type data goes to socket 13. Otherwise the drawn state and the hand pick one of
// the type's four sockets: a stowed secondary uses weaponSocketTypeInactiveSecondary. If that
// socket is not set, socket 0 is used, and the result is null when that is missing too.
engine::Transform* ActorWeaponsManager::GetSocket(bool drawn, const WeaponTypeData* type,
                                                  WeaponHand hand) const {
    const ComponentFinder* f = finder();
    if (!f) return nullptr;
    if (!type) return f->WeaponSocket(13).TryGet();
    const bool primary = hand == WeaponHand::Primary;
    const WeaponSocketType kind =
        drawn ? (primary ? type->weaponSocketTypeActivePrimary : type->weaponSocketTypeActiveSecondary)
              : (primary ? type->weaponSocketTypeInactivePrimary : type->weaponSocketTypeInactiveSecondary);
    if (engine::Transform* s = f->WeaponSocket(static_cast<int>(kind)).TryGet()) return s;
    return f->WeaponSocket(0).TryGet();
}

// Draws the slot holding this pair, creating one if needed. While aiming is overridden the call is
// ignored, so callers that need certainty must check the current ids afterwards, as
// SelectSlotByPrimaryId does.
void ActorWeaponsManager::EquipWeapons(std::int32_t primaryId, std::int32_t secondaryId) {
    if (aimOverride_) return;
    // Asking for the pair already drawn changes nothing, so repeated requests do not cut off a
    // running attack.
    if (currentSlot_ && currentSlot_->WeaponPrimaryId() == primaryId &&
        currentSlot_->WeaponSecondaryId() == secondaryId)
        return;
    ComponentFinder* f = finder();
    if (!f) return;
    // The old attack is ended before the slot changes: primaryWeapon_ is only replaced in
    // ApplyCurrentSlot, so the -1 event is meant for the outgoing weapon and also resets bowDrawn.
    attackInput = false;
    BowAnimationEvent(-1);
    ClearAttackAction();
    // Two slots may hold one pair: draw the first and stow the rest, so one pair is never drawn twice.
    int chosen = -1;
    for (size_t i = 0; i < weaponSlots_.size(); ++i)
        if (chosen < 0 && weaponSlots_[i]->WeaponPrimaryId() == primaryId &&
            weaponSlots_[i]->WeaponSecondaryId() == secondaryId)
            chosen = static_cast<int>(i);
    for (size_t i = 0; i < weaponSlots_.size(); ++i)
        if (static_cast<int>(i) != chosen) weaponSlots_[i]->SetActive(*f, false);
    if (chosen < 0) {
        AddWeaponSlot(primaryId, secondaryId);
        chosen = weaponSlotCount() - 1;
    }
    currentSlot_ = weaponSlots_[static_cast<size_t>(chosen)].get();
    currentSlotIndex_ = chosen;
    currentSlot_->SetActive(*f, true);
    // This must come before UpdateHud, which reads the primary weapon set here; in the other order
    // the HUD would show the previous weapon's ammo and camera mode.
    ApplyCurrentSlot();
    RefreshWeaponDamage();
    UpdateHud();
    // From now on SetPendingWeaponStates writes ammo at once, and SetWeaponsVisible and
    // DropWeapons take effect.
    weaponsReady = true;
}

void ActorWeaponsManager::EquipRemote(std::int32_t primaryId, std::int32_t secondaryId) {
    if (aimOverride_ || !finder()) return;
    // A pair named by a peer: ids that name no weapon item are dropped, and a pair no slot holds
    // goes into one remote slot that each new pair replaces, so a peer cycling ids cannot grow
    // our slot list.
    if ((primaryId != 0 && !IsWeaponItem(primaryId)) || (secondaryId != 0 && !IsWeaponItem(secondaryId))) {
        // Tick calls this again for as long as the link's ids differ from the drawn ones, so the
        // last refused pair is remembered to log it once instead of on every tick.
        if (primaryId != refusedPrimaryId_ || secondaryId != refusedSecondaryId_)
            engine::Debug::LogWarning("drawn weapon ids " + std::to_string(primaryId) + "/" +
                                      std::to_string(secondaryId) + " name no weapon item; ignored");
        refusedPrimaryId_ = primaryId;
        refusedSecondaryId_ = secondaryId;
        return;
    }
    for (const auto& s : weaponSlots_)
        if (s->WeaponPrimaryId() == primaryId && s->WeaponSecondaryId() == secondaryId)
            return EquipWeapons(primaryId, secondaryId);
    if (remoteSlotIndex_ < 0) {
        AddWeaponSlot(primaryId, secondaryId);
        remoteSlotIndex_ = weaponSlotCount() - 1;
    } else {
        WeaponSlot& s = *weaponSlots_[static_cast<size_t>(remoteSlotIndex_)];
        // Clearing the pointer also gets past the same-pair check in EquipWeapons. The slot is
        // about to carry the new ids, so the check would otherwise match and return before the new
        // weapons were drawn.
        if (currentSlot_ == &s) currentSlot_ = nullptr;  // its weapons are about to be replaced
        s.SetWeaponPrimaryId(primaryId);
        s.SetWeaponSecondaryId(secondaryId);
        s.SetWeaponPrimary(CreateWeaponById(primaryId, WeaponHand::Primary));
        s.SetWeaponSecondary(CreateWeaponById(secondaryId, WeaponHand::Secondary));
    }
    EquipWeapons(primaryId, secondaryId);
}

// Publishes the slot's state to the animation, the actor data and the network link. The secondary
// is handled after the primary so that overridePrimaryWeaponData can replace the animation type
// and blocking weapon. canBlock is true if either hand's type can block, while the blocking weapon
// stays the primary unless the secondary overrides it.
void ActorWeaponsManager::ApplyCurrentSlot() {
    currentPrimaryId_ = currentSlot_->WeaponPrimaryId();
    currentSecondaryId_ = currentSlot_->WeaponSecondaryId();
    primaryWeapon_ = currentSlot_->WeaponPrimary();
    secondaryWeapon_ = currentSlot_->WeaponSecondary();
    canBlock = false;
    ActorAnimationManager* anim = animationManager_.TryGet();
    if (Weapon* p = primaryWeapon(); p && p->type()) {
        if (anim) anim->SetWeaponType(p->type());
        canBlock = p->type()->canBlock;
        SetBlockingWeapon(p);
    }
    if (Weapon* s = secondaryWeapon(); s && s->type()) {
        if (s->type()->overridePrimaryWeaponData) {
            if (anim) anim->SetWeaponType(s->type());
            SetBlockingWeapon(s);
        }
        if (s->type()->canBlock) canBlock = true;
    }
    ActorData* d = data();
    // Only the owning client announces the pair; copies of the actor on other clients take their
    // ids from the link in Tick.
    if (d && d->isMine)
        if (ActorNetworkLink* a = networkAgent_.TryGet())
            a->SetDrawnWeapons(currentPrimaryId_, currentSecondaryId_);
    if (d) d->SetActiveWeaponSlot(currentSlotIndex_);
}

// The weapon must not be null, since it is read without a check; both callers test it first.
void ActorWeaponsManager::SetBlockingWeapon(Weapon* weapon) {
    blockingWeapon_ = weapon;
    if (ActorData* d = data()) {
        d->SetBlockPower(weapon->GetBlockPower());
        d->SetWeaponBlockMoveSpeedFactor(weapon->GetBlockMoveSpeedFactor());
    }
}

void ActorWeaponsManager::UpdateHud() {
    const ActorData* d = data();
    const Weapon* p = primaryWeapon();
    if (!d || !d->IsLocalPlayer() || !p) return;
    MatchCamera::SetRangedMode(p->type() && p->type()->weaponArchType == WeaponArchType::Ranged);
    MatchHud::ShowAmmoIndicator(!p->infiniteAmmo);
    if (!p->infiniteAmmo) MatchHud::SetAmmo(p->GetAmmo());
}

// maxMeleeRange_ is a running maximum over primary melee weapons and never shrinks here. If it
// starts lower, ranges of 1.5 and 2 leave it at 2, and RateWeapon then marks down projectile
// weapons for targets nearer than 2.
void ActorWeaponsManager::RefreshWeaponDamage() {
    for (const auto& s : weaponSlots_) {
        if (Weapon* p = s->WeaponPrimary()) {
            if (p->type() && p->type()->weaponArchType == WeaponArchType::Melee)
                maxMeleeRange_ = std::max(maxMeleeRange_, p->fireRange);
            p->UpdateDamage();
        }
        if (Weapon* w = s->WeaponSecondary()) w->UpdateDamage();
    }
}

// The choice goes on by ids, not by index: if slots 0 and 2 hold the same pair, selecting 2 draws
// slot 0. An index out of range is ignored.
void ActorWeaponsManager::SelectWeaponSlot(int index) {
    if (index < 0 || index >= weaponSlotCount()) return;
    const WeaponSlot& s = *weaponSlots_[static_cast<size_t>(index)];
    EquipWeapons(s.WeaponPrimaryId(), s.WeaponSecondaryId());
}

void ActorWeaponsManager::SelectSlotByArchType(bool melee) {
    const WeaponArchType want = melee ? WeaponArchType::Melee : WeaponArchType::Ranged;
    for (int i = 0; i < weaponSlotCount(); ++i) {
        const Weapon* p = weaponSlots_[static_cast<size_t>(i)]->WeaponPrimary();
        if (p && p->type() && p->type()->weaponArchType == want) return SelectWeaponSlot(i);
    }
}

// Only the first slot with this primary id is tried. True means the weapon is now the drawn
// primary, which includes the case that it was drawn before; a refusal by EquipWeapons gives
// false.
bool ActorWeaponsManager::SelectSlotByPrimaryId(std::int32_t itemId) {
    for (int i = 0; i < weaponSlotCount(); ++i)
        if (weaponSlots_[static_cast<size_t>(i)]->WeaponPrimaryId() == itemId) {
            SelectWeaponSlot(i);
            return currentSlot_ && currentPrimaryId_ == itemId;
        }
    return false;
}

void ActorWeaponsManager::Tick() {
    ActorData* d = data();
    ActorNetworkLink* agent = networkAgent_.TryGet();
    if (d && d->isMine) {
        // The held input is filtered afresh on each tick, so an attack button held through a
        // root-motion action or a suppression takes effect again once that ends.
        triggerRequested_ = attackInput && !aimOverride_ && !rootMotionAction && !attackSuppressed &&
                            !MatchView::IsGameOver();
        if (Weapon* p = primaryWeapon()) {
            p->SetTriggerHeld(triggerRequested_);
            firing_ = p->isFiring();
            if (agent) agent->SetAttack(firing_);
            // The move speed factor is written only when firing starts or stops, and goes back to
            // 1 on the stop.
            if (firing_ != firingApplied_) {
                d->SetAttackMoveSpeedFactor(firing_ ? p->GetAttackMoveSpeedFactor() : 1.0f);
                firingApplied_ = firing_;
            }
        }
    } else if (agent) {
        const std::int32_t p = agent->weaponPrimaryId, s = agent->weaponSecondaryId;
        // A pair of 0/0 is taken as no announcement, so the slot drawn now is kept.
        if (!(p == 0 && s == 0) && (p != currentPrimaryId_ || s != currentSecondaryId_)) EquipRemote(p, s);
        if (Weapon* w = primaryWeapon()) w->SetTriggerHeld(agent->attack);
    }
    // Stowed weapons are ticked as well as the drawn ones.
    for (const auto& slot : weaponSlots_) {
        if (Weapon* p = slot->WeaponPrimary()) p->Tick();
        if (Weapon* s = slot->WeaponSecondary()) s->Tick();
    }
}

void ActorWeaponsManager::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName == "OnWeaponFire")
        OnWeaponFire(event);
    else if (event.functionName == "OnGroundHit")
        OnGroundHit();
    else if (event.functionName == "BowAnimationEvent")
        BowAnimationEvent(event.intParameter);
}

// The hit values come from the event's object reference if it yields a record, and otherwise from
// its text. An event with neither releases no shot from here but still goes on to ConsumeShot.
void ActorWeaponsManager::OnWeaponFire(const engine::AnimationEvent& event) {
    Weapon* p = primaryWeapon();
    if (!p) return;
    if (const AnimationEventData* a = AnimationEventData::Find(event.objectReferenceParameter)) {
        p->ReleaseShot(a->slot, a->fireMode, static_cast<int>(a->weaponForceDirectionMode),
                       a->damageCoefficient, a->blockPierceCoefficient, a->forceCoefficient,
                       a->slashEffectArkAngle, a->slashEffectRoll, a->slashEffectTime);
    } else if (!event.stringParameter.empty()) {
        // A broken hit text in a clip must not stop the attack: the weapon fires without a record.
        try {
            const AnimationEventDataContainer& c = GameUtils::GetAnimationEventData(event);
            // The text path passes a fixed 0 where the record path passes blockPierceCoefficient.
            p->ReleaseShot(c.s, c.m, c.fm, c.d, 0, c.f, c.a, c.r, c.t);
        } catch (const std::exception& e) {
            const std::string clip = event.animatorClipInfo.clip ? event.animatorClipInfo.clip->name : "?";
            engine::Debug::LogAlways(engine::LogType::Error, "OnWeaponFire at " + std::to_string(event.time) +
                                                                 " s of clip '" + clip + "': bad hit text '" +
                                                                 event.stringParameter.substr(0, 120) +
                                                                 "': " + e.what());
        }
    }
    // Reached on every path above, including a bad hit text, so the shot is used up and the bow is
    // no longer drawn.
    p->ConsumeShot();
    bowDrawn = false;
}

void ActorWeaponsManager::OnGroundHit() {
    const Weapon* p = primaryWeapon();
    const WeaponTypeData* t = p ? p->type() : nullptr;
    if (!t) return;
    const engine::Transform* body = transform();
    // The effect is placed ahead of the actor along its facing: an offset of 1.5 puts it 1.5 units
    // in front of the body's position.
    SceneParticleSystemsContainer::EmitGroundHit(
        body->position() + body->forward() * t->groundHitEffectOffset, body->rotation(),
        t->groundHitEffectLength);
}

// Only a positive state counts as drawn; 0 and the -1 sent by EquipWeapons both clear the flag.
void ActorWeaponsManager::BowAnimationEvent(int state) {
    bowDrawn = state > 0;
    if (Weapon* p = primaryWeapon()) p->OnBowAnimationEvent(state);
}

// Takes a snapshot of speed, range and gravity, either from the arguments or from the primary
// weapon at this moment. While the override is on, the aim getters return the snapshot,
// EquipWeapons refuses changes and Tick holds back the trigger. With neither given values nor a
// weapon, the earlier snapshot stays.
void ActorWeaponsManager::SetAiming(bool on, bool useGiven, float range, float projectileSpeed,
                                    const engine::Vector3& gravity) {
    aimOverride_ = on;
    if (useGiven) {
        aimProjectileSpeed_ = projectileSpeed;
        aimRange_ = range;
        aimGravity_ = gravity;
    } else if (const Weapon* p = primaryWeapon()) {
        aimProjectileSpeed_ = p->ProjectileSpeed();
        aimRange_ = p->fireRange;
        aimGravity_ = p->ProjectileGravity();
    }
}

float ActorWeaponsManager::GetProjectileSpeed() const {
    if (aimOverride_) return aimProjectileSpeed_;
    const Weapon* p = primaryWeapon();
    return p ? p->ProjectileSpeed() : 0;
}
float ActorWeaponsManager::GetAimRange() const {
    if (aimOverride_) return aimRange_;
    const Weapon* p = primaryWeapon();
    return p ? p->fireRange : 0;
}
engine::Vector3 ActorWeaponsManager::GetProjectileGravity() const {
    if (aimOverride_) return aimGravity_;
    const Weapon* p = primaryWeapon();
    return p ? p->ProjectileGravity() : engine::Vector3::zero;
}
// Unlike GetAimRange, this ignores the aim override and reads the drawn weapon itself.
float ActorWeaponsManager::GetWeaponRange() const {
    const Weapon* p = primaryWeapon();
    return p ? p->fireRange : 0;
}
// The value is the primary weapon's attack duration, or 0 with no weapon.
float ActorWeaponsManager::GetActiveWeaponStat() const {
    const Weapon* p = primaryWeapon();
    return p ? p->GetAttackDuration() : 0;
}
std::int32_t ActorWeaponsManager::GetRangedAmmo() const {
    const Weapon* r = rangedWeapon();
    return r ? r->GetAmmo() : 0;
}

// Matching weapons need ammo, stamina and mana to count, others only ammo, and those serve as the
// fallback. Asked for Ranged with a bow of range 30 but no stamina and a sword of range 2, best
// stays -1 and the result is 2. Starting at -1 lets a real range of 0 count as found.
float ActorWeaponsManager::GetMaxRangeForArchType(WeaponArchType archType) const {
    float best = -1, other = -1;
    for (const auto& s : weaponSlots_) {
        Weapon* p = s->WeaponPrimary();
        if (!p || !p->HasAmmo(false)) continue;
        const bool same = p->type() && p->type()->weaponArchType == archType;
        if (same) {
            if (p->HasStaminaForShot(false) && p->HasManaForShot(false)) best = std::max(best, p->fireRange);
        } else {
            other = std::max(other, p->fireRange);
        }
    }
    if (best >= 0) return best;
    return other >= 0 ? other : 0;
}

// Gives a factor that ChooseBestWeaponSlot multiplies with damage and attack speed. The fixed
// results are 1 for a good fit and 0.2 for a poor one, so an unsuitable weapon can still win if it
// is much stronger or the only one left.
float ActorWeaponsManager::RateWeapon(float distance, float pathLength, WeaponArchType preferred,
                                      bool rangeBandFlag, bool stateFlag, const Weapon& w) const {
    const WeaponArchType arch = w.type() ? w.type()->weaponArchType : WeaponArchType::None;
    const bool melee = arch == WeaponArchType::Melee;
    if (preferred == WeaponArchType::Melee) {
        if (melee && w.fireRange * kMeleeRangeThreshold > distance) return 1;
        // A melee weapon that cannot reach is marked down when the path is longer than 2 or
        // stateFlag is off, and every other kind is favoured instead.
        if (pathLength > 2 || !stateFlag) return melee ? 0.2f : 1;
        if (!rangeBandFlag) return melee ? 1 : 0.2f;
        // In this case a ranged weapon fits only between a quarter and a half of its range: with a
        // range of 20, at distances above 5 and below 10.
        if (arch == WeaponArchType::Ranged && 0.25f * w.fireRange < distance && distance < 0.5f * w.fireRange)
            return 1;
        return 0.2f;
    }
    // Beyond its range a weapon's rating falls with distance, starting from 0.2: a range of 10
    // gives 0.2 at distance 10 and 0.1 at 20.
    if (distance >= w.fireRange) return w.fireRange / distance * 0.2f;
    const auto* projectile = dynamic_cast<const WeaponProjectile*>(&w);
    if (!projectile) return 1;
    if (distance < maxMeleeRange_) return 0.2f;
    if (projectile->ballisticsId < 0) return 1;
    try {
        // The curve is read at the fraction of the range covered, which stays below 1 because
        // longer distances returned earlier: distance 5 of range 20 reads it at 0.25.
        return BallisticsManager::GetInstance()
            ->GetBallisticsCurve(projectile->ballisticsId)
            .Evaluate(distance / w.fireRange);
    } catch (const ContentError& e) {
        WeaponTypesContainer::ReportBadInput(e.what());  // rated as if it had no curve; the match goes on
        return 1;
    }
}

// Scores each slot by its primary weapon and draws the best. Damage 40 at speed 0.5 rated 1 scores
// 20 and beats damage 60 at speed 1 rated 0.2, which scores 12. On a tie the earlier slot wins.
// The result is true only if the drawn primary really changed.
bool ActorWeaponsManager::ChooseBestWeaponSlot(float distance, float pathLength, WeaponArchType preferred,
                                               bool rangeBandFlag, bool stateFlag) {
    float bestScore = -1;
    std::int32_t bestId = 0;
    bool found = false;
    for (const auto& s : weaponSlots_) {
        Weapon* p = s->WeaponPrimary();
        if (!p || !p->HasAmmo(false)) continue;
        const bool isPreferred = p->type() && p->type()->weaponArchType == preferred;
        // A weapon of the preferred arch type stays in the running without stamina or mana, but
        // not without ammo.
        if (!isPreferred && !(p->HasStaminaForShot(false) && p->HasManaForShot(false))) continue;
        const float rate = p->EffectiveDamage() * (p->item() ? p->item()->attackSpeed : 0);
        const float score = rate * RateWeapon(distance, pathLength, preferred, rangeBandFlag, stateFlag, *p);
        if (score > bestScore) {
            bestScore = score;
            bestId = s->WeaponPrimaryId();
            found = true;
        }
    }
    if (found && bestId != currentPrimaryId_) return SelectSlotByPrimaryId(bestId);
    return false;
}

void ActorWeaponsManager::SendShoot(std::int32_t weaponId) {
    if (ActorNetworkLink* a = networkAgent_.TryGet()) a->SendShootAnim(weaponId);
}

// Draws the slot of the named weapon first, so the shot plays on the right one. An id that no slot
// holds is dropped; nothing is created for it.
void ActorWeaponsManager::PlayRemoteShot(std::int32_t weaponId) {
    if (weaponId != currentPrimaryId_ && !SelectSlotByPrimaryId(weaponId)) return;
    if (Weapon* p = primaryWeapon()) p->BeginShot();
}

void ActorWeaponsManager::SpawnRemoteProjectile(std::int32_t weaponId, float elapsed,
                                                const engine::Vector3& position,
                                                const engine::Quaternion& rotation,
                                                std::int32_t targetActorId) {
    if (weaponId != currentPrimaryId_ && !SelectSlotByPrimaryId(weaponId)) return;
    if (Weapon* p = primaryWeapon()) p->SpawnNetworkProjectile(elapsed, position, rotation, targetActorId);
}

// Builds the result in pendingWeaponStates_, the same map SetPendingWeaponStates fills, so a call
// replaces whatever was waiting there. Weapons with infinite ammo get no entry.
ActorWeaponsManager::WeaponStates ActorWeaponsManager::CollectWeaponStates() {
    pendingWeaponStates_.clear();
    // Clamping keeps large counts large: 300 becomes 255, where a plain cast would wrap it to 44.
    auto byte = [](std::int32_t v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
    // Keys are one byte: slot i x 10 (+1) fits for slots 0..24.
    for (int i = 0; i < std::min(weaponSlotCount(), 25); ++i) {
        const WeaponSlot& s = *weaponSlots_[static_cast<size_t>(i)];
        if (const Weapon* p = s.WeaponPrimary(); p && !p->infiniteAmmo)
            pendingWeaponStates_[static_cast<std::uint8_t>(i * 10)] = byte(p->GetAmmo());
        if (const Weapon* w = s.WeaponSecondary(); w && !w->infiniteAmmo)
            pendingWeaponStates_[static_cast<std::uint8_t>(i * 10 + 1)] = byte(w->GetAmmo());
    }
    return pendingWeaponStates_;
}

// States that arrive before the first weapon is drawn are only stored, as there may be no slots to
// write them to yet.
void ActorWeaponsManager::SetPendingWeaponStates(const WeaponStates& states) {
    pendingWeaponStates_ = states;
    if (weaponsReady) ApplyPendingWeaponStates();
}

void ActorWeaponsManager::ApplyPendingWeaponStates() {
    for (const auto& [key, value] : pendingWeaponStates_) {
        // Reverses the key made in CollectWeaponStates: 31 is slot 3, secondary hand. Keys for
        // slots this actor lacks, or with a last digit above 1, are skipped.
        const int index = key / 10, hand = key % 10;
        if (index >= weaponSlotCount() || hand > 1) continue;
        const WeaponSlot& s = *weaponSlots_[static_cast<size_t>(index)];
        if (Weapon* w = hand == 0 ? s.WeaponPrimary() : s.WeaponSecondary()) w->SetAmmo(value);
    }
    pendingWeaponStates_.clear();
}

// The wish is stored before the early returns, so weaponsVisible is right even when no model can
// be switched yet. A dead actor's weapons are left as they are.
void ActorWeaponsManager::SetWeaponsVisible(bool visible) {
    weaponsVisible = visible;
    if (!weaponsReady) return;
    const ComponentFinder* f = finder();
    if (const Actor* a = f ? f->actor.TryGet() : nullptr; a && a->isDead()) return;
    auto show = [&](Weapon* w) {
        if (w)
            if (engine::Transform* m = w->weaponModel.TryGet()) m->gameObject()->SetActive(visible);
    };
    show(primaryWeapon());
    // A slot that hides its secondary is respected; showing the weapons must not bring that model
    // back.
    if (currentSlot_ && !currentSlot_->HideSecondaryWeapon()) show(secondaryWeapon());
}

void ActorWeaponsManager::DropWeapons(const engine::Vector3& force) {
    if (weaponsReady && currentSlot_) currentSlot_->DropWeapons(force);
}

void ActorWeaponsManager::ClearAttackAction() {
    ++attackActionClears_;
    if (ActorAnimationManager* a = animationManager_.TryGet()) a->ClearActionBool();
}
// Each request is counted, even if the actor has no current controller to make the choice.
void ActorWeaponsManager::RequestWeaponChoice() {
    ++weaponChoiceRequests_;
    // The choice reads ammunition without feedback, so it cannot ask again; the guard holds
    // should a future path do so.
    if (choosingWeapon_) return;
    const ComponentFinder* f = finder();
    const Actor* a = f ? f->actor.TryGet() : nullptr;
    ActorController* controller = a ? a->GetCurrentController() : nullptr;
    if (!controller) return;
    choosingWeapon_ = true;
    controller->ChooseWeapon();
    choosingWeapon_ = false;
}
void ActorWeaponsManager::PlayAttackAnimation(bool fullBodyAction, bool aimDuringAction, bool faceAimOnStart,
                                              int actionId, bool repeat) {
    ActorAnimationManager* a = animationManager_.TryGet();
    // A full-body action (a roll, a stun) keeps the body: the shot's interval is used, nothing starts.
    if (!a || !a->AllowsMaskedAction()) return;
    a->EnterAction(fullBodyAction, true, aimDuringAction ? ActionIkPolicy::Aim : ActionIkPolicy::Off,
                   faceAimOnStart, actionId, repeat);
    // Counts only animations handed to the animation manager; requests turned away above do not
    // add to it.
    ++attackAnimationsStarted_;
}
bool ActorWeaponsManager::ContinueAttackAction(bool allowed, int actionId) {
    ActorAnimationManager* a = animationManager_.TryGet();
    return a && a->TryRepeatAction(allowed, actionId);
}
void ActorWeaponsManager::SetAimPose(bool aiming) {
    if (ActorAnimationManager* a = animationManager_.TryGet())
        a->SetWeaponIkTargetMode(aiming ? IkTargetMode::Aim : IkTargetMode::Off);
}

VDR_COMPONENT(ActorWeaponsManager);

}  // namespace VDR

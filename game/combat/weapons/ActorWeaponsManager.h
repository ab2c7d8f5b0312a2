#pragma once
// A character's weapons: its slots (pairs of primary and secondary weapons), the drawn slot, the
// trigger of the drawn primary each frame, the attack clips' fire events, the weapon side of
// networking (drawn ids, shot announcements, ammunition states), the abilities' aim override and
// the AI's choice of the best slot for a distance. The actor root drives it.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/combat/weapons/Weapon.h"
#include "game/combat/weapons/WeaponSlot.h"
#include "game/combat/weapons/WeaponTypeData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
struct AnimationEvent;
}

namespace VDR {

class ActorAnimationManager;
class ActorData;
class ActorNetworkLink;
class ComponentFinder;
class ItemDataWeapon;

class ActorWeaponsManager : public engine::Component {
public:
    using WeaponStates = std::map<std::uint8_t, std::uint8_t>;

    // Read and written by the controllers, the abilities and the actor's effects.
    bool attackInput = false;
    bool canBlock = false;
    bool bowDrawn = false;
    bool rootMotionAction = false;
    // While set (a roll runs) the manager does not attack; the animation manager sets and clears it.
    bool attackSuppressed = false;
    bool weaponsReady = false;
    bool weaponsVisible = true;

    void Initialize(ComponentFinder& finder);
    void OnActorStart();
    void Tick();

    WeaponSlot& AddWeaponSlot(std::int32_t primaryId, std::int32_t secondaryId);
    Weapon* CreateWeaponById(std::int32_t itemId, WeaponHand hand);
    Weapon* CreateWeapon(const ItemDataWeapon* item, WeaponHand hand);
    engine::Transform* GetSocket(bool drawn, const WeaponTypeData* type, WeaponHand hand) const;

    void SelectWeaponSlot(int index);
    void SelectSlotByArchType(bool melee);
    // Whether the drawn primary now has the id (false when the aim override refused the switch).
    bool SelectSlotByPrimaryId(std::int32_t itemId);
    void EquipWeapons(std::int32_t primaryId, std::int32_t secondaryId);

    // Animation events, by name from the attack clips.
    void OnWeaponFire(const engine::AnimationEvent& event);
    void OnGroundHit();
    void BowAnimationEvent(int state);
    void OnAnimationEvent(const engine::AnimationEvent& event) override;

    void SetAiming(bool on, bool useGiven, float range, float projectileSpeed,
                   const engine::Vector3& gravity);
    bool IsAimOverride() const { return aimOverride_; }
    float GetProjectileSpeed() const;
    float GetAimRange() const;
    engine::Vector3 GetProjectileGravity() const;
    float GetWeaponRange() const;
    float GetActiveWeaponStat() const;
    std::int32_t GetRangedAmmo() const;
    float GetMaxRangeForArchType(WeaponArchType archType) const;
    bool ChooseBestWeaponSlot(float distance, float pathLength, WeaponArchType preferred, bool rangeBandFlag,
                              bool stateFlag);
    float RateWeapon(float distance, float pathLength, WeaponArchType preferred, bool rangeBandFlag,
                     bool stateFlag, const Weapon& weapon) const;

    void SendShoot(std::int32_t weaponId);
    void PlayRemoteShot(std::int32_t weaponId);
    void SpawnRemoteProjectile(std::int32_t weaponId, float elapsed, const engine::Vector3& position,
                               const engine::Quaternion& rotation, std::int32_t targetActorId);
    WeaponStates CollectWeaponStates();
    void SetPendingWeaponStates(const WeaponStates& states);
    void ApplyPendingWeaponStates();
    const WeaponStates& PendingWeaponStates() const { return pendingWeaponStates_; }

    void SetWeaponsVisible(bool visible);
    void DropWeapons(const engine::Vector3& force);

    // For the weapons.
    void ClearAttackAction();
    void RequestWeaponChoice();
    void PlayAttackAnimation(bool fullBodyAction, bool aimDuringAction, bool faceAimOnStart, int actionId,
                             bool repeat);
    bool ContinueAttackAction(bool allowed, int actionId);
    void SetAimPose(bool aiming);

    Weapon* primaryWeapon() const { return primaryWeapon_.TryGet(); }
    Weapon* secondaryWeapon() const { return secondaryWeapon_.TryGet(); }
    Weapon* rangedWeapon() const { return rangedWeapon_.TryGet(); }
    Weapon* blockingWeapon() const { return blockingWeapon_.TryGet(); }
    const std::vector<std::unique_ptr<WeaponSlot>>& weaponSlots() const { return weaponSlots_; }
    int weaponSlotCount() const { return static_cast<int>(weaponSlots_.size()); }
    int currentSlotIndex() const { return currentSlotIndex_; }
    std::int32_t currentPrimaryId() const { return currentPrimaryId_; }
    std::int32_t currentSecondaryId() const { return currentSecondaryId_; }
    bool firing() const { return firing_; }
    int attackActionClears() const { return attackActionClears_; }
    int attackAnimationsStarted() const { return attackAnimationsStarted_; }
    int weaponChoiceRequests() const { return weaponChoiceRequests_; }
    float maxMeleeRange() const { return maxMeleeRange_; }

protected:
    virtual void CreateWeaponSlots() {}
    ComponentFinder* finder() const { return componentFinder_.TryGet(); }
    ActorData* data() const { return actorData_.TryGet(); }

private:
    void ApplyCurrentSlot();
    void SetBlockingWeapon(Weapon* weapon);
    void RefreshWeaponDamage();
    void UpdateHud();
    bool IsWeaponItem(std::int32_t id) const;
    void EquipRemote(std::int32_t primaryId, std::int32_t secondaryId);

    std::vector<std::unique_ptr<WeaponSlot>> weaponSlots_;
    engine::Ref<Weapon> primaryWeapon_, secondaryWeapon_, blockingWeapon_, rangedWeapon_;
    std::int32_t currentPrimaryId_ = -1;
    std::int32_t currentSecondaryId_ = -1;
    bool triggerRequested_ = false;
    WeaponSlot* currentSlot_ = nullptr;
    // The last pair refused as naming no weapon item: the agent offers it every frame, said once.
    std::int32_t refusedPrimaryId_ = 0, refusedSecondaryId_ = 0;
    int remoteSlotIndex_ = -1;  // the one slot that pairs no slot of ours had are shown in
    engine::Ref<ActorNetworkLink> networkAgent_;
    engine::Ref<ActorAnimationManager> animationManager_;
    engine::Ref<ActorData> actorData_;
    engine::Ref<ComponentFinder> componentFinder_;
    bool firing_ = false;
    bool firingApplied_ = false;
    bool aimOverride_ = false;
    int currentSlotIndex_ = 0;
    float aimProjectileSpeed_ = 0;
    float aimRange_ = 0;
    float maxMeleeRange_ = 0;
    engine::Vector3 aimGravity_;
    WeaponStates pendingWeaponStates_;
    int attackActionClears_ = 0;
    int attackAnimationsStarted_ = 0;
    int weaponChoiceRequests_ = 0;
    bool choosingWeapon_ = false;
};

}  // namespace VDR

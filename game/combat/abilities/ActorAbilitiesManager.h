#pragma once
// Minimal form, to be completed by the abilities subsystem: a character's abilities as the actor
// core and the animation drive them. No ability is held yet, so none is ever in progress.
#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

class Ability;
class ComponentFinder;

class ActorAbilitiesManager : public engine::Component {
public:
    bool abilityInProgress = false;
    bool abilityActive = false;   // any ability active this frame; hit reactions wait
    int abilityAnimEnds = 0;      // times an animation ended the ability in use
    int activeAbilityResets = 0;  // times the knocked state reset the running abilities
    // The ability started last as the controllers read it: its kind (-1: none), whether the
    // player's aim assistance may follow it, and whether it is a melee ability.
    struct AbilityInUse {
        int abilityType = -1;
        bool playerAutoAim = true;
        bool melee = false;
    };
    AbilityInUse currentAbility;
    // Largest range per ability kind among the usable abilities, filled by CanUseAbilities.
    std::map<int, float> maxRangeByType;

    void Initialize(ComponentFinder& /*finder*/) {}
    void OnActorStart() {}
    // The abilities that need a per-frame tick (a use in progress or a cooldown running).
    std::vector<engine::Ref<Ability>> tickingAbilities;
    void SetTicking(Ability* ability, bool ticking);
    void Tick();
    void SetPlayerControlled(bool /*on*/) {}
    // The NPC's skill stage (0 to 5) that its summoner's current spawn stage asks for.
    int skillStage = 0;
    void SetSkillStage(int stage) { skillStage = stage; }
    virtual ~ActorAbilitiesManager() = default;
    void ResetActiveAbilities();
    // Remote side, as the network agent feeds it: snapshots by ability item id (charges, whole
    // seconds of cooldown) kept for the abilities, remote starts and projectile spawns counted.
    using Snapshot = std::map<std::int16_t, std::uint8_t>;
    Snapshot appliedAmmo, appliedCooldown;
    int remoteStarts = 0, remoteProjectiles = 0;
    std::int32_t lastRemoteAbilityId = 0;
    virtual Snapshot GetAbilitiesAmmo() { return {}; }
    virtual Snapshot GetAbilitiesCooldown() { return {}; }
    void ApplyAbilitiesAmmo(const Snapshot& charges) { appliedAmmo = charges; }
    void ApplyAbilitiesCooldown(const Snapshot& cooldowns) { appliedCooldown = cooldowns; }
    virtual void StartAbilityRemote(std::int32_t abilityId) {
        ResetActiveAbilities();
        lastRemoteAbilityId = abilityId;
        ++remoteStarts;
    }
    virtual void SpawnRemoteProjectile(std::int32_t abilityId, float /*lag*/,
                                       const engine::Quaternion& /*rotation*/,
                                       const engine::Vector3& /*position*/, std::int32_t /*targetActorId*/) {
        lastRemoteAbilityId = abilityId;
        ++remoteProjectiles;
    }
    // An ability is being aimed.
    virtual bool IsAiming() const { return false; }
    // Cancels the abilities in use.
    virtual void ResetAbilities() { abilityInProgress = false; }
    // Whether an ability may be used now; refreshes the usable list and maxRangeByType.
    virtual bool CanUseAbilities() { return false; }
    // Starts a usable ability of the kind whose range admits the distance (any at 0 or less).
    virtual bool TryUseAbilityOfType(int /*abilityType*/, float /*distance*/) { return false; }
    virtual void OnAbilitySelected(int /*itemType*/, int /*abilityId*/, int /*slot*/) {}
    // Animation event and state-exit hook: ends the ability in use, when there is one.
    virtual void OnAbilityAnimEnd() {
        ++abilityAnimEnds;
        abilityInProgress = false;
    }
};

}  // namespace VDR

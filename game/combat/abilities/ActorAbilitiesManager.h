#pragma once
// Minimal form, to be completed by the abilities subsystem: a character's abilities as the actor
// core and the animation drive them. No ability is held yet, so none is ever in progress.
#include <cstdint>
#include <map>

#include "platform/engine/Component.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

class ComponentFinder;

class ActorAbilitiesManager : public engine::Component {
public:
    bool abilityInProgress = false;
    bool abilityActive = false;   // any ability active this frame; hit reactions wait
    int abilityAnimEnds = 0;      // times an animation ended the ability in use
    int activeAbilityResets = 0;  // times the knocked state reset the running abilities

    void Initialize(ComponentFinder& /*finder*/) {}
    void OnActorStart() {}
    void Tick() {}
    void SetPlayerControlled(bool /*on*/) {}
    // The NPC's skill stage (0 to 5) that its summoner's current spawn stage asks for.
    int skillStage = 0;
    void SetSkillStage(int stage) { skillStage = stage; }
    void ResetActiveAbilities() {
        ++activeAbilityResets;
        abilityInProgress = false;
    }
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
    // Animation event and state-exit hook: ends the ability in use, when there is one.
    virtual void OnAbilityAnimEnd() {
        ++abilityAnimEnds;
        abilityInProgress = false;
    }
};

}  // namespace VDR

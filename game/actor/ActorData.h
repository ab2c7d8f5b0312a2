#pragma once
// The per-character record: identity, owner and team, the static registries of live actors, the
// vital pools and the knocked state, and the derived values read on every move and hit (speed,
// block power, incoming damage factors, attack multipliers, buffs, kill values). The player and NPC
// forms fill the stats. Main thread only; the registries have no locks.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/combat/effects/Buff.h"
#include "game/core/ActorEnums.h"
#include "game/core/GameEnums.h"
#include "game/data/Resistances.h"
#include "platform/engine/Component.h"
#include "platform/engine/FieldList.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/physics/Bounds.h"

namespace engine {
class CapsuleCollider;
class Collider;
class Rigidbody;
}  // namespace engine

namespace VDR {

class Actor;
class ActorEffectVisualizer;
class ActorEffectsManager;
class ActorNetworkLink;
class ActorStatsManager;
class ComponentFinder;
class DamageReciever;
class EquipmentSet;
class HealthBar;
struct WeaponTypeData;

VDR_STRUCT(ResistanceToWeaponType, weaponTypeData, resistance);

class ActorData : public engine::Component {
public:
    template <class T>
    using Ref = engine::Ref<T>;

    // ---- identity, ownership and level (inspector values first) ----
    std::int32_t actorPower = 1;
    float actorTargetPriority = 1;
    std::int32_t actorId = 0;
    std::int32_t playerId = 0;
    std::int32_t teamId = 0;
    std::string displayName;
    bool isMine = false;
    ActorArchetype actorArchetype = ActorArchetype::Npc;
    ActorType actorType = ActorType::Default;
    NpcRole actorRole = NpcRole::None;
    std::int32_t levelInitial = 0;
    std::int32_t tempLevelBonus = 0;
    // The actor that summoned this one (-1: none). Minion limits and the death of a summoner's
    // minions go by it, since bots and enemies share one player id.
    std::int32_t ownerActorId = -1;

    // ---- knocked state settings ----
    float knockedHealthPercent = 0.2f;
    float knockedMovingSpeedPercent = 0.2f;
    float knockedMaxTime = 15;
    bool canRevive = false;

    // ---- speed and combat settings ----
    float speedMaxInitial = 3;
    float sprintSpeedCoeff = 1.5f;
    float sprintStaminaConsumption = 7.5f;
    bool canBeBackstabbed = true;
    std::vector<ResistanceToWeaponType> resistancesToWeaponTypeExceptions;

    // ---- attributes, defences and attack multipliers (after buffs; filled by the forms) ----
    std::int32_t strength = 0, vitality = 0, dexterity = 0, intelligence = 0;
    std::int32_t defencePhysical = 0, defenceArcane = 0, defenceFire = 0, defenceFrost = 0, defenceNature = 0,
                 defenceHoly = 0, defenceShadow = 0;
    std::int32_t strengthBase = 0, vitalityBase = 0, dexterityBase = 0, intelligenceBase = 0;

    // ---- restrictions, written by the effects after each change of the active effects ----
    bool attackForbidden = false;
    bool skillsForbidden = false;
    bool specialMovesForbidden = false;

    bool inContact = false;  // kept by the contact-trigger checker
    bool isHuman = false;    // spawned for a human player: no AI bookkeeping on hits
    float targetScore = 0;   // sort key of the AI's target choice
    std::int32_t mainAttackerActorId = -1;
    double spawnServerTime = 0;

    // ---- references, taken when the actor wakes ----
    Ref<engine::Transform> actorTransform;
    Ref<ComponentFinder> components;
    Ref<ActorNetworkLink> networkAgent;
    Ref<ActorStatsManager> statsManager;
    Ref<DamageReciever> damageReceiver;
    Ref<ActorEffectsManager> effectsManager;
    Ref<Actor> actor;
    Ref<engine::CapsuleCollider> collider;
    Ref<engine::Rigidbody> body;
    Ref<HealthBar> healthBar;
    Ref<ActorEffectVisualizer> lifetimeVisualizer;
    engine::Bounds colliderBounds;
    float colliderRadius = 0;
    float colliderHeight = 0;
    std::shared_ptr<EquipmentSet> equipmentSet;  // players and bots

    // ---- static registries: one set for the whole game, cleared by a clean world ----
    static inline std::vector<Ref<ActorData>> allActors;
    static inline std::vector<Ref<ActorData>> playerActors;
    static inline std::vector<Ref<ActorData>> minionActors;
    static inline std::vector<Ref<ActorData>> ownerMinions;  // scratch of the minion limit
    static inline std::unordered_map<std::int32_t, Ref<ActorData>> actorsByPlayerId;
    static inline std::unordered_map<std::int32_t, Ref<ActorData>> actorsByActorId;
    // Keyed by the collider's instance id (never reused, unlike an address).
    static inline std::unordered_map<int, Ref<ActorData>> actorsByCollider;

    // ---- virtual operations (the forms override them) ----
    // A limited lifetime counts down; false once it has run out.
    virtual bool TickLifetime(float seconds);
    virtual void RemoveLifetimeVisualizer() {}
    virtual void ShowLifetimeVisualizer() {}
    virtual bool TrySpendMoveStamina(SpecialMove move);
    virtual bool HasLimitedLifetime() { return true; }
    virtual void BuildAttributes() {}
    // The knocked countdown; false once the knocked time has run out.
    virtual bool TickKnockedTime(float seconds);
    virtual void SetActiveWeaponSlot(int /*slot*/) {}
    virtual void OnBuffsChanged() {}
    virtual void SetElapsedLifetime(double /*seconds*/) {}
    virtual void Initialize(ComponentFinder& finder);
    virtual void SetUpStats() {}
    virtual void BuildDerivedStats() {}
    virtual void RefillPools() {}
    virtual void SetTempLevelBonus(int /*bonus*/) {}

    // ---- lifecycle, called by the actor's root ----
    void OnActorEnable();
    void OnActorStart(ComponentFinder& finder);
    void OnActorDisable();

    // ---- identity and team ----
    void SetPlayerId(int id);
    void SetTeam(int team);
    static void SetTeamOfPlayer(int playerId, int team);
    void SetEquipmentSet(std::shared_ptr<EquipmentSet> set);
    void SetActorRole(AiDuty duty);
    bool IsLocalPlayer() const;

    // ---- lookups and counts ----
    static ActorData* FindByActorId(int id);
    static ActorData* FindByCollider(const engine::Collider* collider);
    static void SetActorColliderEnabled(int actorId, bool enabled);
    static int GetActorsCount() { return static_cast<int>(allActors.size()); }
    // (number of actors of the team and role, sum of their power)
    static engine::Vector2 CountRoleOnTeam(NpcRole role, int team);

    // ---- values and flags ----
    int GetKillScore(int /*unused*/) const { return actorPower * 10; }
    bool IsAttackForbidden() const { return isMine && attackForbidden; }
    bool AreSkillsForbidden() const { return isMine && skillsForbidden; }
    bool AreSpecialMovesForbidden() const { return isMine && specialMovesForbidden; }
    bool CanReviveNow() const;
    bool isStarted() const { return isStarted_; }

    // ---- health ----
    void SetHealthMax(float value);
    void SetHealth(float value);
    void AddHealth(float amount) { SetHealth(health_ + amount); }
    void RestoreHealthFraction(float fraction) { SetHealth(health_ + healthMax_ * fraction); }
    float GetHealth() const { return health_; }
    float GetHealthMax() const { return healthMax_; }
    float GetHealthUprightMax() const { return healthUprightMax_; }
    float GetHealthKnockReserve() const { return healthKnockReserve_; }
    float GetHealthFraction() const;

    // ---- knocked state ----
    void SetKnocked(bool value);
    bool IsKnocked() const { return knocked_; }
    float GetKnockedTimeLeft() const { return knockedTimeLeft_; }
    float GetKnockedAtTime() const { return knockedAtTime_; }

    // ---- stamina and mana (remote copies read full pools) ----
    void SetStamina(float value);
    float GetStamina() const { return isMine ? stamina_ : staminaMax_; }
    float GetStaminaMax() const { return staminaMax_; }
    void SetStaminaMax(float value) { staminaMax_ = value; }
    float GetStaminaRegen() const { return staminaRegen_; }
    bool TrySpendStamina(float delta);
    bool HasEnoughStamina(float cost, bool warn) const;
    void RestoreStaminaFraction(float fraction) { SetStamina(GetStamina() + staminaMax_ * fraction); }
    float GetStaminaFraction() const { return staminaMax_ > 0 ? stamina_ / staminaMax_ : 0.0f; }
    float GetLastStaminaSpendTime() const { return lastStaminaSpendTime_; }

    void SetMana(float value);
    float GetMana() const { return isMine ? mana_ : manaMax_; }
    float GetManaMax() const { return manaMax_; }
    void SetManaMax(float value) { manaMax_ = value; }
    float GetManaRegen() const { return manaRegen_; }
    bool TrySpendMana(float delta);
    bool HasEnoughMana(float cost, bool warn) const;
    void RestoreManaFraction(float fraction) { SetMana(GetMana() + manaMax_ * fraction); }
    float GetManaFraction() const { return manaMax_ > 0 ? mana_ / manaMax_ : 0.0f; }
    float GetLastManaSpendTime() const { return lastManaSpendTime_; }

    float GetMorale() const { return morale_; }
    float GetMoraleMax() const { return moraleMax_; }

    // ---- speed ----
    void RecalculateSpeedMax();
    void SetAttackMoveSpeedFactor(float f);
    void SetWeaponBlockMoveSpeedFactor(float f) { weaponBlockMoveSpeedFactor_ = f; }
    void ApplyBlockMoveSpeed(bool blocking) {
        SetBlockMoveSpeedFactor(blocking ? weaponBlockMoveSpeedFactor_ : 1.0f);
    }
    void SetBlockMoveSpeedFactor(float f);
    void SetAbilitySpeedFactor(float f);
    void SetSlowDownFactor(float f) { slowDownFactor_ = f; }
    float GetSlowDownFactor() const { return slowDownFactor_; }
    float GetSpeedMax() const { return speedMax_; }
    float GetSpeedMaxInitial() const { return speedMaxInitial; }
    float GetSprintSpeedCoeff() const { return sprintSpeedCoeff; }
    float GetSprintStaminaConsumption() const { return sprintStaminaConsumption; }

    // ---- blocking and incoming damage factors ----
    void SetBlockPower(float power) { blockPower_ = power; }
    float GetBlockPower() const { return blockPower_; }
    void RebuildResistanceFactors();
    float GetIncomingDamageFactor(DamageType type) const;
    void BuildWeaponTypeFactors();
    float GetWeaponTypeFactor(const WeaponTypeData* type) const;

    // ---- outgoing attack multipliers ----
    float GetAttackMultiplier(DamageStat stat) const;
    void SetAttackMultiplierStrength(float v) { attackMultiplierStrength_ = v; }
    void SetAttackMultiplierDexterity(float v) { attackMultiplierDexterity_ = v; }
    void SetAttackMultiplierIntelligence(float v) { attackMultiplierIntelligence_ = v; }

    // ---- buffs ----
    void AddBuff(const Buff& buff, int id);
    void RemoveBuff(const Buff& buff, int id);
    void RecalculateBuffTotal();
    const Buff& GetBuffTotal() const { return buffTotal_; }

    // ---- kill values ----
    int GetKillReward(int level) const;
    int GetLootValue(int level) const;

protected:
    // The local player's HUD bar of a pool, when the scene's finder has one.
    enum class HudBar { Stamina, Mana };
    HealthBar* HudBarOf(HudBar bar) const;

    float health_ = 100, healthMax_ = 100, healthUprightMax_ = 100, healthKnockReserve_ = 100;
    float stamina_ = 100, staminaMax_ = 100, staminaRegen_ = 5;
    float mana_ = 100, manaMax_ = 100, manaRegen_ = 5;
    float morale_ = 100, moraleMax_ = 100;
    float speedMax_ = 3;
    float attackMultiplierStrength_ = 0, attackMultiplierDexterity_ = 0, attackMultiplierIntelligence_ = 0;
    Buff buffTotal_;

private:
    bool HasEnough(float pool, float max, HudBar bar, float cost, bool warn) const;
    void RemoveIfMine(std::vector<Ref<ActorData>>& list);

    float knockedTimeLeft_ = 15;
    float knockedAtTime_ = -10000;
    bool knocked_ = false;
    bool isStarted_ = false;
    float lastStaminaSpendTime_ = 0, lastManaSpendTime_ = 0;
    float blockPower_ = 0;
    float attackMoveSpeedFactor_ = 1, weaponBlockMoveSpeedFactor_ = 1, blockMoveSpeedFactor_ = 1,
          abilityMoveSpeedFactor_ = 1, slowDownFactor_ = 1, knockedMoveSpeedFactor_ = 1;
    std::map<DamageType, float> damageTypeFactors_;
    std::map<std::int32_t, float> weaponTypeFactors_;  // by weapon type id
    std::map<int, Buff> buffs_;
};

}  // namespace VDR

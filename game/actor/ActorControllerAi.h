#pragma once
// A bot's brain: it runs one of seven behaviour states at a time, ticks it each frame and lets it
// think every half second (times the state's coefficient) and slowly every 5 s; it searches and
// picks targets, aims with a drifting error, chooses weapons and when to fire, uses abilities by
// rule, follows its navigation path, jumps at links and dodges incoming attacks. Only the client
// that simulates the actor runs it; copies replay the replicated state through the base.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "game/actor/ActorController.h"
#include "game/combat/abilities/AbilityEnums.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/nav/NavMesh.h"

namespace VDR {

class ClassData;
class ScenePoint;
class StateAi;

// A bot's fighting profile.
namespace ActorAiType {
inline constexpr int Melee = 0;
inline constexpr int Ranged = 1;
inline constexpr int MeleeSwitching = 2;
inline constexpr int RangedSwitching = 3;
}  // namespace ActorAiType

// The AI's ability kinds: the abilities' own type numbers.
namespace AiAbilityKind {
inline constexpr int TargetAttack = static_cast<int>(AbilityType::Attack);
inline constexpr int AllySupport = static_cast<int>(AbilityType::AllySupport);
inline constexpr int AllyHeal = static_cast<int>(AbilityType::HealAllies);
inline constexpr int Unconditional = static_cast<int>(AbilityType::Unconditional);
inline constexpr int SelfHeal = static_cast<int>(AbilityType::HealSelf);
inline constexpr int SelfStamina = static_cast<int>(AbilityType::RestoreStamina);
inline constexpr int SelfMana = static_cast<int>(AbilityType::RestoreMana);
inline constexpr int ReviveAlly = static_cast<int>(AbilityType::Revive);
}  // namespace AiAbilityKind

// An incoming attack with a long wind-up, answered a quarter of the way into it.
struct PendingAttack {
    bool pending = false;
    bool parryAllowed = false;
    float dueTime = 0;
    int attackerTeam = 0;
    engine::Vector3 origin;
    engine::Vector3 targetPoint;
    float reach = 0;
    float spare = 0;
    float windUp = 0;
};

class ActorControllerAi : public ActorController {
public:
    // ---- inspector and tuning ----
    int actorAiType = ActorAiType::MeleeSwitching;
    float targetHoldTime = 5;
    float baseThinkInterval = 0.5f;
    float meleeFireAngle = 30;
    float rangedFireAngle = 15;
    float weaveAmplitude = 1;
    float arriveMargin = 2;
    float protectMoveRadiusRanged = 10;
    float protectMoveRadiusMelee = 5;
    Ref<StateAi> activeState;
    Ref<StateAi> stateAi_Patrol, stateAi_Attack, stateAi_Follow, stateAi_Protect, stateAi_Retreat,
        stateAi_Knocked, stateAi_Revive;
    float evadeChanceTotal = 0.5f;
    float evadeRollChance = 0.33f, evadeParryChance = 0.33f, evadeMoveChance = 0.33f;
    engine::Vector2 accuracyOffsets{5, 5};

    // ---- run-time ----
    float rollThreshold = 0, parryThreshold = 0;
    float effectiveEvadeChance = 0;
    float protectRadiusRanged = 10;
    float protectRadiusMelee = 5;
    float preferredWeaponRange = 2;
    float fireRange = 2;
    Vector3 enemyCentroid;
    float fireAngle = 30;
    int nearEnemyCount = 0;
    Ref<ScenePoint> assignedScenePoint;
    int scenePointMode = 0;
    int botRole = 0;
    int combatStyle = ActorAiType::Melee;
    int preferredWeaponArch = 1;
    int currentWeaponArch = 0;
    engine::NavMeshPath path;
    engine::NavMeshPath probePath;
    int cornerIndex = 0;
    PendingAttack pendingAttack;
    bool evadeMoving = false;
    float evadeMoveTimeLeft = 0;
    float navLinkJumpDelay = 0;
    Vector3 evadeMoveDirection;
    Vector3 rollDirection;
    Vector3 lastPathEnd;
    bool parrying = false;
    bool rollPending = false;
    bool navLinkJumpPending = false;
    bool aiEnabled = false;
    float parryTimeLeft = 0;
    float fireWindowOpenLeft = 0, fireWindowClosedLeft = 0;
    float currentFireAngle = 0;
    Vector3 aimError;
    Vector3 aimErrorFrom, aimErrorTo;
    engine::Vector2 aimErrorExtent;
    float aimErrorScale = 1;
    float aimErrorTimer = 0;
    float aimErrorPeriod = 1;
    bool shotAimSet = false;
    Vector3 shotAimPoint;
    float targetChosenTime = 0;
    float enemySumX = 0, enemySumZ = 0;
    bool visibleCandidateFound = false;
    bool pathValid = false;
    Vector3 candidatePosition;
    float candidateDistance = 0;
    float candidateScoreFactor = 1;
    engine::NavMeshHit navMeshHit;
    bool attackAllowed = true;
    bool weaponProfileDirty = false;
    bool targetMovingAway = false;
    bool canJumpLinks = false;

    // The controllers under AI control now.
    static inline std::vector<engine::Ref<ActorControllerAi>> aiControllers;

    // ---- controller operations ----
    void ChooseWeapon() override;
    void SetTarget(ActorData& data) override;
    void Init(ComponentFinder& finder) override;
    void FindTarget() override;
    void Tick() override;
    Vector3 GetAimPoint() override;
    void OnDamaged(const Vector3& push) override;
    void OnActorStart() override;
    void OnActorDisable() override;
    bool CanSeeTarget() override { return targetData.TryGet() != nullptr; }
    void OnControlChanged(bool enabled) override;
    void OnKnockedChanged(bool knocked) override;
    bool IsReadyToRevive() override;
    void RequestRevive() override;
    virtual void ChooseState();

    // ---- states ----
    void SwitchState(StateAi* next);
    void EndActiveState();
    void SetThinkCoeff(float coeff) { thinkInterval = baseThinkInterval * coeff; }
    void TryRetreat();
    StateAi* ActiveState() const { return activeState.TryGet(); }
    bool ActiveStateResting() const;

    // ---- orders ----
    void AssignScenePoint(ScenePoint* point, int mode);
    void SetBotRole(int role);

    // ---- targets, aim, weapons, shooting, abilities ----
    void FindAllyCandidates(int mode);
    void SelectTarget();
    void TrackTargetMotion();
    bool ShouldAimAtTarget();
    void UpdateAim();
    void UpdateAimError();
    // The point this frame's aim looks at, its error included, while the bot aims at its target:
    // a weapon held beside the aim pivot sends its shot there rather than parallel to the look.
    bool GetShotAimPoint(Vector3& point) const;
    float GetPathDistanceToTarget() const;
    void ApplyWeaponProfile();
    bool IsFireWindowOpen();
    void UpdateShootingIntention();
    bool TryUseAbilities(const std::vector<int>& kinds);
    // The last ability turn found the bot mid-action: it is taken again at the first frame the
    // bot is free, or a melee bot that is always swinging would never get one.
    bool abilityTurnWaiting = false;
    bool IsSafeFromEnemies();

    // ---- paths and evasion ----
    bool PlanPath(const Vector3& destination, const Vector3& alternativeDestination, bool useAlternative);
    void FollowPath();
    bool ShouldStopCrawling() const;
    void CheckNavLinkJump();
    bool CanMoveInDirection(const Vector3& direction, float distance);
    Vector3 FindDodgeDirection(float distance, const Vector3& from, const Vector3& to);
    void ApplyClassEvadeChances(const ClassData* classData);
    void ComputeEvadeThresholds();
    void RegisterIncomingAttack(int unused1, bool unused2, int attackerTeam, const Vector3& origin,
                                const Vector3& targetPoint, float reach, float unused7, float windUp);
    virtual bool TryEvadeIncomingAttack(bool parryAllowed, int attackerTeam, const Vector3& origin,
                                        const Vector3& targetPoint, float reach, float unused,
                                        float duration);
    void ReactToPendingAttack();
    bool TryEvadeRoll(const Vector3& origin, const Vector3& targetPoint);
    bool TryEvadeSideStep(float duration, float reach, const Vector3& origin, const Vector3& targetPoint);

private:
    int OwnTeam() const;
    float OwnRadius() const;
    float AttackRange() const;
    bool TryRule(int kind, float range);
    bool UseKind(int kind, float distance);

    engine::NavMeshPath scratchPath_;  // plans land here and are copied only on success
    static inline const bool kResetRegistered = engine::Runtime::OnReset([] { aiControllers.clear(); });
};

}  // namespace VDR

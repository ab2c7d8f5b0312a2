#pragma once
// The single entry of every damage and heal on a character: resistances, weapon-type factor,
// back-stab and blocking, knock-back, feedback, the actor-damaged event, on-hit effects and the
// health change. It regenerates stamina and mana, keeps the damage records for kill credit and the
// threat account the AI reads, and runs the death routine with its rewards and minion rules.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "game/actor/Hit.h"
#include "game/core/ActorEnums.h"
#include "game/core/GameConstants.h"
#include "game/data/ActorEffectActivator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace VDR {

class Actor;
class ActorData;
class ActorMovement;
class ActorNetworkLink;
class ComponentFinder;
struct WeaponTypeData;

// One attacking actor of the threat account.
struct Hitter {
    explicit Hitter(int id) : actorId(id) {}
    int actorId;
    float damageAccumulated = 0;
};

class ActorStatsManager : public engine::Component {
public:
    using Vector3 = engine::Vector3;

    // What the local player earns from this actor's death or knock-down.
    struct Reward {
        int xp = 0;
        float share = 0;
        int level = 0;
    };

    void Initialize(ComponentFinder& finder);
    void SetPlayerControlled(bool on);
    void Tick();

    // True when the hit was blocked; a heal and any hit on a dead actor answer false.
    bool ApplyDamage(const Hit& hit);

    void SetHitCollidersEnabled(bool on);

    // ---- death and credit ----
    void Die();
    // The death announced by the actor's owner, crediting the killer it names.
    void DieKilledBy(int killerPlayerId);
    // The owner's word: this copy's coming death fell after the owner's game over.
    void MarkDeathAfterGameOver() { ownerSaidAfterGameOver_ = true; }
    // The death fell after the game over, by the word of the game that controls the character
    // (this one's whistle where it is this game's): no board counts it.
    bool DiedAfterGameOver() const { return diedAfterGameOver_; }
    void Kill(bool creditLastAttacker);
    void OnKnockedDown();
    void OnRevived();
    void DestroyMinionsOverLimit();
    void ClearDamageCredit() {
        damageByPlayer_.clear();
        hitBy_.clear();
    }
    Reward ComputeLocalPlayerReward();

    // ---- the last hit ----
    int GetLastAttackerPlayerId() const { return lastAttackerPlayerId_; }
    int GetLastAttackerActorId() const { return lastAttackerActorId_; }
    const Vector3& GetLastImpulse() const { return lastImpulse_; }
    // Damaging hits this actor has taken, blocked or not.
    int GetDamagingHits() const { return damagingHits_; }
    float GetLastDamageTime() const { return lastDamageTime_; }
    float GetLastHitAngle() const { return lastHitAngle_; }
    float GetLastResistanceFactor() const { return lastResistanceFactor_; }
    float GetLastWeaponTypeFactor() const { return lastWeaponTypeFactor_; }
    float GetLastBackstabFactor() const { return lastBackstabFactor_; }
    float GetLastBlockFactor() const { return lastBlockFactor_; }
    float GetLastTotalFactor() const { return lastTotalFactor_; }
    float GetLastDisplayFactor() const { return lastDisplayFactor_; }
    bool GetLastHitBlocked() const { return lastHitBlocked_; }
    float GetCreditWindow() const { return creditWindow_; }
    bool HitCollidersEnabled() const { return hitCollidersEnabled_; }
    // Raw damage and time of the last recorded hit of a player; none when it never hit.
    const engine::Vector2* DamageRecordOf(int playerId) const;
    // Whether this client saw a fighter of `playerId` hit this actor in its life: what a death
    // credited to that player needs. Not only in the last seconds: the fatal blow may be one only
    // the victim's own game saw land. A hit counts only from a fighter of that player (an effect a
    // member says another player put on its own character names none).
    bool SawHitBy(int playerId) const;
    const std::vector<Hitter>& Hitters() const { return hitters_; }

private:
    bool ActorIsDead() const;
    void MoveHealthBarAnchor(const Vector3& localPosition);
    void ShowLocalHitFeedback(const Vector3& direction, float amount);
    void ChangeHealth(float delta, int playerId);
    void RecordDamage(float raw, int playerId, int actorId);
    void DecayThreat();
    int FindKillerFallback() const;
    // The actor's own hit: bots and enemies share a player id, so for them only the actor id tells.
    bool KilledByItself() const;
    // Before a bleed-out's kill: the knocker gets it back from a last touch of nobody's or its own.
    void CreditKnocker();
    bool IsMinionOfThis(const ActorData& minion) const;
    int LocalPlayerClassId() const;

    engine::Ref<ComponentFinder> componentFinder_;
    engine::Ref<ActorData> actorData_;
    engine::Ref<ActorNetworkLink> networkAgent_;
    engine::Ref<ActorMovement> movement_;
    engine::Ref<Actor> actor_;
    Vector3 lastImpulse_;
    int damagingHits_ = 0;
    int lastAttackerPlayerId_ = 0;
    int lastAttackerActorId_ = -1;
    bool ownerSaidAfterGameOver_ = false;
    bool diedAfterGameOver_ = false;
    // Who knocked the actor down last (nobody when it did so itself).
    int knockerPlayerId_ = GameConstants::NEUTRAL_PLAYER_ID;
    int knockerActorId_ = -1;
    // Per attacker player: (raw damage, time of its last hit), in order of first hit.
    std::vector<std::pair<int, engine::Vector2>> damageByPlayer_;
    std::vector<int> hitBy_;       // players whose fighters were seen to hit this actor
    std::vector<Hitter> hitters_;  // in order of first hit; few, so found by a scan
    float creditWindow_ = 5;
    float hitterDecayTimer_ = 0, hitterDecayPeriod_ = 1, hitterDecayAmount_ = 10;
    float lastHitAngle_ = 0;
    float lastResistanceFactor_ = 1, lastWeaponTypeFactor_ = 1, lastBackstabFactor_ = 1, lastBlockFactor_ = 1;
    float lastTotalFactor_ = 1, lastDisplayFactor_ = 1;
    float lastDamageTime_ = -10000;
    bool lastHitBlocked_ = false;
    bool lifetimeRemains_ = true, knockedTimeRemains_ = true;
    bool lastAttackerIsLocalPlayer_ = false;
    const WeaponTypeData* lastWeaponType_ = nullptr;
    bool hitCollidersEnabled_ = false;
    Vector3 anchorLocalPosition_, anchorLoweredPosition_;
};

}  // namespace VDR

#pragma once
// The actor's end of its network agent as the simulation sees it: the replicated record the parts
// write (on the controlling client) and read (on the others), and the calls they send through.
// The multiplayer layer implements it (ActorNetworkAgent); an actor without one sends nothing.
#include <cstdint>
#include <map>

#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/multiplayer/NetworkBehaviour.h"
#include "platform/net/View.h"

namespace VDR {

class ActorData;
class ComponentFinder;

class ActorNetworkLink : public multiplayer::NetworkBehaviour {
public:
    // ---- replicated record ----
    std::int32_t targetActorId = -1;
    std::int16_t maxHealth = 0;
    std::int16_t health = 0;
    bool maxHealthReceived = false, healthReceived = false;
    std::int16_t weaponPrimaryId = 0;
    std::int16_t weaponSecondaryId = 0;
    bool attack = false;
    bool block = false;
    bool grounded = true;
    bool sprint = false;
    bool crawling = false;
    std::uint8_t rotationHorizontalCompr = 0;
    std::uint8_t rotationVerticalCompr = 0;
    std::int16_t offsetAngleHorizontalCompr = 0;
    std::int16_t offsetAngleVerticalCompr = 0;
    std::int32_t teamId = 0;
    // The view's id once bound (an offline id is given at start otherwise): the actor's id.
    std::int32_t viewId = 0;

    // ---- set-up (the actor's wake-up and start) ----
    virtual void Initialize(ComponentFinder& finder) = 0;
    virtual void OnActorStart() = 0;
    virtual bool IsOwner() const = 0;

    // ---- setters and getters of the record ----
    virtual void SetAttack(bool value) = 0;
    // Whole points, saturated to 16 bits (NaN: 0).
    void SetHealth(double value);
    void SetMaxHealth(double value);
    // A copy whose state came before its own set-up: that set-up refilled the pools, so the
    // owner's streamed values are put back (the owner sends them again only when they change).
    void ApplyReceivedPools(ActorData& data) const;
    void SetWeaponPrimaryId(int value);
    void SetWeaponSecondaryId(int value);
    void SetDrawnWeapons(std::int32_t primaryId, std::int32_t secondaryId) {
        SetWeaponPrimaryId(primaryId);
        SetWeaponSecondaryId(secondaryId);
    }
    void SetRotationHorizontal(float degrees) { rotationHorizontalCompr = CompressRotation(degrees); }
    void SetRotationVertical(float degrees) { rotationVerticalCompr = CompressRotation(degrees); }
    void SetOffsetAngleHorizontal(float degrees) { offsetAngleHorizontalCompr = CompressOffset(degrees); }
    void SetOffsetAngleVertical(float degrees) { offsetAngleVerticalCompr = CompressOffset(degrees); }
    float GetRotationHorizontal() const { return rotationHorizontalCompr * 1.5f; }
    float GetRotationVertical() const { return rotationVerticalCompr * 1.5f; }
    float GetOffsetAngleHorizontal() const { return offsetAngleHorizontalCompr / 50.0f; }
    float GetOffsetAngleVertical() const { return offsetAngleVerticalCompr / 50.0f; }
    bool GetBlock() const { return block; }
    // The streamed target, none when its id names no registered actor.
    ActorData* GetTarget() const;

    // 1.5-degree steps, wrapped into 0..239 (NaN and infinities: 0).
    static std::uint8_t CompressRotation(float degrees);
    // Clamped to +-655 degrees, in 1/50 degree (NaN: 0).
    static std::int16_t CompressOffset(float degrees);
    // value x scale, truncated, saturated to 16 bits (NaN: 0).
    static std::int16_t PackScaled(double value, double scale);
    static std::uint8_t PackByte(double value);

    // ---- senders ----
    virtual void SendShootAnim(std::int32_t weaponId) = 0;
    virtual void SendMovement(std::int32_t code) = 0;
    virtual void SendAbility(std::int32_t abilityId) = 0;
    // "EffectRPC" with the values the effects packed (tenths, saturated).
    virtual void SendPackedEffect(std::int32_t sourcePlayerId, std::int32_t sourceTeamId,
                                  std::uint8_t effectId, std::int16_t timeLeft, std::int16_t secondaryTime,
                                  std::int16_t power, std::int16_t damageToPowerCoeff) = 0;
    virtual void SendTempLevelBonus(int bonus) = 0;
    virtual void SendProjectileSpawn(bool ability, std::int32_t weaponId, const engine::Vector3& position,
                                     const engine::Quaternion& rotation, std::int32_t targetActorId) = 0;
    virtual void SendAbilitiesAmmo() = 0;
    virtual void SendAbilitiesCooldown() = 0;
    // "WeaponsSetRPC" with the ammunition the weapons manager collected.
    virtual void SendWeaponsSet(const std::map<std::uint8_t, std::uint8_t>& states) = 0;
    // "ActorDeathRPC", sent before this client's own handlers of the death run, so that what they
    // send (a game over the kill decides) follows the death on every client. A death after this
    // game's game over is said so first ("DeathAfterGameOverRPC"): every game takes the victim's
    // game's word on which side of the whistle it fell.
    virtual void SendDeath(int lastAttackerPlayerId, bool afterGameOver) = 0;
    // The dead character goes: over the network where it is this client's, else its object offline.
    virtual void RemoveAfterDeath() = 0;
    // This client's copy of a networked object made by this actor; none on other clients.
    virtual engine::GameObject* NetworkInstantiate(const engine::TemplateRef& prefab,
                                                   const engine::Vector3& position,
                                                   const engine::Quaternion& rotation,
                                                   const net::ValueArray& data) = 0;
};

}  // namespace VDR

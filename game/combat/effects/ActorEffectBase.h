#pragma once
// One effect running on one actor: the state a record gets when an activator applies it there.
// The actor's effects manager creates, refreshes, ticks and ends it; it calls the record's hooks,
// holds the record's stat buff on the actor, shows the HUD indicator of the local player's own
// effects, drives the record's visuals and weapon item effect, and, on the client that controls
// the actor, sends itself to the other clients.
#include <cstdint>
#include <memory>

#include "game/combat/effects/ActorEffectData.h"
#include "game/data/ActorEffectActivator.h"
#include "game/data/ItemEffect.h"
#include "platform/engine/Object.h"

namespace VDR {

class ActorData;
class ActorEffectVisualizer;
class ComponentFinder;
class Weapon;
class WeaponEffectsManager;

class ActorEffectBase {
public:
    using Record = std::shared_ptr<ActorEffectData>;

    ActorEffectBase() = default;
    virtual ~ActorEffectBase() = default;
    ActorEffectBase(const ActorEffectBase&) = delete;
    ActorEffectBase& operator=(const ActorEffectBase&) = delete;

    // ---- operations, called by the manager and by the effect itself ----
    virtual void ApplyActivation();
    void End() { Deactivate(false); }
    // The activator the effect's weapon item applies on hits; none for a plain effect.
    virtual const ActorEffectActivator* GetWeaponActivator() { return nullptr; }
    virtual void Deactivate(bool skipEndEffects);
    void Discard() { Deactivate(true); }
    void Tick(float deltaTime);
    void Activate(ComponentFinder& finder, bool initialActivation, int actorId, int playerId, int teamId,
                  const Record& record, const ActorEffectActivator& activator);
    // To the other clients through the actor's network agent (to a joiner alone while it resends).
    void SendEffectRPC();

    void AttachWeaponEffect();
    void DetachWeaponEffect();

    // ---- state ----
    const Record& EffectData() const { return actorEffectData; }
    float EffectTimeLeft() const { return effectTimeLeft; }
    void SetEffectTimeLeft(float t) { effectTimeLeft = t; }
    float EffectPower() const { return effectPower; }
    float EffectTimeSecondary() const { return effectTimeSecondary; }
    float EffectTimeInitial() const { return effectTimeInitial; }
    float PowerPerTick() const { return powerPerTick; }
    float DamageToPowerCoeff() const { return damageToPowerCoeff; }
    double TickTimer() const { return tickTimer; }
    int SourceActorId() const { return actorId; }
    int SourcePlayerId() const { return playerId; }
    int SourceTeamId() const { return teamId; }
    const Buff& GetBuff() const { return buff; }
    ActorEffectVisualizer* Indicator() const;
    VisualEffectBase* Visual() const { return visualEffect.Get(); }
    bool WeaponEffectSpawned() const { return weaponEffectSpawned; }
    const ItemEffect& GetItemEffect() const { return itemEffect; }
    bool RefreshScheduled() const { return scheduleRPC; }

protected:
    ComponentFinder* Finder() const;
    void RecycleIndicator();
    void ShowIndicator();

    Record actorEffectData;
    float effectPower = 0;
    int actorId = 0;
    int playerId = 0;
    int teamId = 0;
    float effectTimeLeft = 0;
    engine::Ref<ActorEffectVisualizer> actorEffectVisualizerUI;
    bool initialActivation = false;
    bool scheduleRPC = false;
    float effectTimeSecondary = 0;
    float effectTimeInitial = 0;
    float lastRPCtime = -1000;
    double tickTimer = 0;  // a double, so the frame times it sums add up without drift
    float powerPerTick = 0;
    float damageToPowerCoeff = 0;
    engine::Ref<ComponentFinder> componentFinder;
    engine::Ref<ActorData> actorData;
    VisualHandle visualEffect;
    Buff buff;
    engine::Ref<Weapon> weapon;
    engine::Ref<WeaponEffectsManager> weaponEffectsManager;
    ItemEffect itemEffect;
    bool weaponEffectSpawned = false;
    // The weapon part waits for the weapons to be set up (a late joiner's copy, a fresh spawn).
    bool weaponEffectPending = false;
};

}  // namespace VDR

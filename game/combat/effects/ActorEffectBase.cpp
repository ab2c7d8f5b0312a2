/*
 * Carries one effect on one actor from activation to its end. Activate takes over the activator's
 * numbers and hands on to ApplyActivation, which runs the record's hook and then either sets up
 * the buff, indicator and weapon item or, on a refresh, schedules a resend. Tick sends that
 * resend, retries a waiting weapon item, deals the periodic hits and counts the time down.
 * Deactivate takes down what activation put up. The actor's parts are held through refs and looked
 * up when needed, since they can go away while the effect runs.
 */
#include "game/combat/effects/ActorEffectBase.h"

#include <algorithm>

#include "game/actor/ActorData.h"
#include "game/actor/ActorNetworkLink.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/effects/ActorEffectVisualizer.h"
#include "game/combat/effects/EffectMessage.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/Weapon.h"
#include "game/combat/weapons/WeaponEffectsManager.h"
#include "game/combat/weapons/WeaponSlot.h"
#include "game/core/ObjectPoolExtensions.h"
#include "game/core/SceneUi.h"
#include "platform/engine/Runtime.h"

namespace VDR {

namespace {
// A refresh is sent at most this often.
constexpr float kResendInterval = 1;
}  // namespace

ComponentFinder* ActorEffectBase::Finder() const {
    return componentFinder.TryGet();
}

ActorEffectVisualizer* ActorEffectBase::Indicator() const {
    return actorEffectVisualizerUI.TryGet();
}

// Serves both the first activation and later refreshes of the same object. A refresh replaces the
// source ids, record and power, while the remaining time is merged with what is left.
void ActorEffectBase::Activate(ComponentFinder& finder, bool initial, int sourceActorId, int sourcePlayerId,
                               int sourceTeamId, const Record& record,
                               const ActorEffectActivator& activator) {
    initialActivation = initial;
    actorId = sourceActorId;
    playerId = sourcePlayerId;
    teamId = sourceTeamId;
    componentFinder = &finder;

    damageToPowerCoeff = activator.damageToPowerCoeff;
    actorEffectData = record;
    effectPower = activator.effectPower;
    // The remaining time only grows; a new effect starts from 0, so a negative time gives 0.
    effectTimeLeft = std::max(effectTimeLeft, activator.effectTimePrimary);
    effectTimeSecondary = activator.effectTimeSecondary;
    actorData = finder.actorData;
    buff = record->buffPack.Scaled(effectPower);
    // Has to run before powerPerTick is worked out, because it may set the updateCooldown that the
    // calculation reads.
    record->PrepareUpdateCooldown();
    // From 0, the first Tick with a positive frame time takes the timer below 0, so the first
    // periodic hit comes at once instead of after a full cooldown.
    tickTimer = 0;
    if (effectTimeLeft > 0)
        powerPerTick =
            record->GetPowerPerTick(effectPower, record->updateCooldown, activator.effectTimePrimary);
    ApplyActivation();
}

void ActorEffectBase::ApplyActivation() {
    ComponentFinder* finder = Finder();
    ActorEffectData& record = *actorEffectData;
    // Runs on refreshes as well, so a record that hurts on activation hurts again each time.
    if (finder) record.ApplyOnActivate(*finder, actorId, playerId, teamId, effectTimeLeft, effectPower);
    if (initialActivation) {
        SendEffectRPC();
        if (record.buffPack.haveBuff)
            if (ActorData* data = actorData.TryGet()) data->AddBuff(buff, record.id);
        ShowIndicator();
        AttachWeaponEffect();
    } else {
        // Refreshes only raise a flag. Several within one resend interval therefore go out as a
        // single message holding the latest values.
        scheduleRPC = true;
    }
    effectTimeInitial = effectTimeLeft;
    // The handle reads as empty once its visual went back to the pool, so a refresh spawns a new
    // one only when the old one is gone.
    if (!visualEffect && finder) visualEffect = record.SpawnVisualEffect(*finder, effectTimeLeft);
    if (record.vfxMode == VfxMode::EffectTimed)
        if (VisualEffectBase* v = visualEffect.Get()) v->Restart(effectTimeLeft);
}

void ActorEffectBase::ShowIndicator() {
    const ActorData* data = actorData.TryGet();
    if (!data || !data->IsLocalPlayer() || !(effectTimeLeft > 0)) {
        RecycleIndicator();
        return;
    }
    // A refresh keeps the indicator that is already up; Tick moves its fill.
    if (Indicator() || actorEffectData->icon.empty()) return;
    const engine::TemplateRef* iconTemplate = SceneUi::EffectVisualizerTemplate();
    if (!iconTemplate || !*iconTemplate) return;
    engine::GameObject* go =
        ObjectPoolExtensions::Spawn(PoolTemplate(*iconTemplate), SceneUi::VisualizerPanel());
    ActorEffectVisualizer* v = go ? go->GetComponent<ActorEffectVisualizer>() : nullptr;
    // A spawned object without the component goes back to the pool, otherwise nothing would hold
    // it to recycle it later.
    if (!v) {
        if (go) ObjectPoolExtensions::Recycle(go);
        return;
    }
    actorEffectVisualizerUI = v;
    v->Setup(actorEffectData->icon, actorEffectData->indicatorColor, actorEffectData->indicatorColor);
}

void ActorEffectBase::RecycleIndicator() {
    if (ActorEffectVisualizer* v = Indicator()) ObjectPoolExtensions::Recycle(v->gameObject());
    actorEffectVisualizerUI.Reset();
}

// Lets effectTimeLeft run to 0 and below without ending the effect; the end comes through End or
// Discard.
void ActorEffectBase::Tick(float deltaTime) {
    ActorEffectData& record = *actorEffectData;
    if (scheduleRPC && engine::Time::time() - lastRPCtime > kResendInterval) {
        SendEffectRPC();
        scheduleRPC = false;
    }
    // With 2 s left of 5 the fill is 0.4. An effect without a duration shows 0 instead of dividing
    // by zero.
    if (ActorEffectVisualizer* v = Indicator())
        v->SetTimeFill(effectTimeInitial > 0 ? effectTimeLeft / effectTimeInitial : 0.0f);
    if (weaponEffectPending) AttachWeaponEffect();
    if (record.updateType != EffectUpdateType::None) {
        tickTimer -= deltaTime;
        if (tickTimer < 0) {
            if (ComponentFinder* finder = Finder())
                record.ApplyTick(*finder, actorId, playerId, teamId, powerPerTick);
            // Set back to the full cooldown, so one call deals at most one hit: a 1.2 s frame with
            // a 0.5 s cooldown gives one.
            tickTimer = record.updateCooldown;
        }
    }
    effectTimeLeft -= deltaTime;
}

void ActorEffectBase::Deactivate(bool skipEndEffects) {
    RecycleIndicator();
    // A discarded effect loses only its indicator here. The end hook, buff removal, visual fade
    // and weapon detach belong to a full end.
    if (skipEndEffects) return;
    ActorEffectData& record = *actorEffectData;
    if (ComponentFinder* finder = Finder()) record.ApplyOnEnd(*finder);
    if (record.buffPack.haveBuff)
        if (ActorData* data = actorData.TryGet()) data->RemoveBuff(buff, record.id);
    if (record.vfxMode == VfxMode::EffectTimed)
        if (VisualEffectBase* v = visualEffect.Get()) v->BeginFade();
    DetachWeaponEffect();
}

void ActorEffectBase::SendEffectRPC() {
    const ActorData* data = actorData.TryGet();
    // Only the client that controls the actor sends, so a copy running on another client does not
    // echo the effect back.
    if (!data || !data->isMine || !actorEffectData->networkSync) return;
    lastRPCtime = engine::Time::time();
    ComponentFinder* finder = Finder();
    ActorNetworkLink* agent = finder ? finder->networkAgent.TryGet() : nullptr;
    if (!agent) return;
    // One byte carries the id, so ids stay distinct in the message only from 0 to 255.
    agent->SendPackedEffect(playerId, teamId, static_cast<std::uint8_t>(actorEffectData->id & 0xFF),
                            EffectMessage::Pack(effectTimeLeft), EffectMessage::Pack(effectTimeSecondary),
                            EffectMessage::Pack(effectPower), EffectMessage::Pack(damageToPowerCoeff));
}

void ActorEffectBase::AttachWeaponEffect() {
    // Raised again only when the weapons are not ready yet. Any other early return gives up until
    // the next first activation.
    weaponEffectPending = false;
    if (weaponEffectSpawned || !actorEffectData->IsWeaponBound()) return;
    ComponentFinder* finder = Finder();
    ActorWeaponsManager* weapons = finder ? finder->weaponsManager.TryGet() : nullptr;
    if (!weapons) return;
    if (!weapons->weaponsReady) {
        weaponEffectPending = true;  // tried again on later ticks
        return;
    }
    const auto& slots = weapons->weaponSlots();
    Weapon* primary = slots.empty() || !slots.front() ? nullptr : slots.front()->WeaponPrimary();
    WeaponEffectsManager* effects = primary ? primary->weaponEffectsManager.TryGet() : nullptr;
    if (!effects) return;
    weapon = primary;
    // Kept so that DetachWeaponEffect removes the item from the manager that got it, even if the
    // actor's first slot holds another weapon by then.
    weaponEffectsManager = effects;
    const ActorEffectData& record = *actorEffectData;
    if (const ActorEffectActivator* onHit = GetWeaponActivator()) {
        itemEffect.Setup(*onHit, PoolTemplate(record.vfxWeaponPrefab), record.id);
    } else {
        // Without an activator the item carries only its visual and id, and the reset clears one
        // left from before.
        itemEffect.actorEffectActivator.reset();
        itemEffect.vfxTemplate = PoolTemplate(record.vfxWeaponPrefab);
        itemEffect.id = record.id;
    }
    effects->AddItemEffect(itemEffect);
    weaponEffectSpawned = true;
}

void ActorEffectBase::DetachWeaponEffect() {
    // Cleared even when nothing was attached, so a later Tick cannot attach the item after the
    // effect has ended.
    weaponEffectPending = false;
    if (!weaponEffectSpawned) return;
    weaponEffectSpawned = false;
    if (WeaponEffectsManager* effects = weaponEffectsManager.TryGet()) effects->RemoveItemEffect(itemEffect);
}

}  // namespace VDR

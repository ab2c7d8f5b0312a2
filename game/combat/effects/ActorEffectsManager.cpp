/*
 * Starts, refreshes, ticks and ends the effects running on one actor. AddEffect looks up the
 * record and either refreshes the effect already running from it or creates and lists a new one;
 * ReceiveEffect unpacks a network message and takes the same path. UpdateEffects ticks the list
 * and ends what has run out, and UpdateRestrictions rebuilds the forbid flags after an effect was
 * added or has run out. Hooks may change the list during a tick, so an ending effect is taken out
 * of it before End is called.
 */
#include "game/combat/effects/ActorEffectsManager.h"

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/effects/EffectMessage.h"
#include "game/combat/effects/EffectsDataContainer.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"

namespace VDR {

namespace {
// A remainder under a millisecond counts as run out, so float rounding in the countdown does not
// buy another frame.
constexpr float kEndThreshold = 0.001f;
}

ActorEffectBase* ActorEffectsManager::FindEffect(int recordId) const {
    for (const auto& e : effects_)
        if (e->EffectData()->id == recordId) return e.get();
    return nullptr;
}

void ActorEffectsManager::AddEffect(int actorId, int playerId, int teamId,
                                    const ActorEffectActivator& activator) {
    ComponentFinder* finder = componentFinder.TryGet();
    if (!finder || !activator.hasEffectData()) return;
    const std::shared_ptr<ActorEffectData> record =
        EffectsDataContainer::GetEffectData(activator.actorEffectData);
    if (!record) return;
    if (activationObserver) activationObserver(record->id);
    if (ActorEffectBase* running = FindEffect(record->id)) {
        // The very same record object means a refresh: no second entry is listed, and the
        // restrictions need no new sum.
        if (running->EffectData() == record) {
            currentEffect_ = running;
            running->Activate(*finder, false, actorId, playerId, teamId, record, activator);
            currentEffect_ = nullptr;
            return;
        }
        // Another record under a running id (the data was reloaded): end the old one properly, so
        // its end hook and buff removal run (a freeze always thaws), then start the new one.
        for (size_t i = 0; i < effects_.size(); ++i)
            if (effects_[i].get() == running) {
                std::unique_ptr<ActorEffectBase> old = std::move(effects_[i]);
                effects_.erase(effects_.begin() + static_cast<std::ptrdiff_t>(i));
                old->End();
                break;
            }
    }
    std::unique_ptr<ActorEffectBase> effect = record->CreateEffect();
    currentEffect_ = effect.get();
    effect->Activate(*finder, true, actorId, playerId, teamId, record, activator);
    currentEffect_ = nullptr;
    // Listed only after Activate, so FindEffect does not see the new effect while its activation
    // runs.
    effects_.push_back(std::move(effect));
    UpdateRestrictions();
}

void ActorEffectsManager::AddEffect(const ActorData& source, const ActorEffectActivator& activator) {
    AddEffect(source.actorId, source.playerId, source.teamId, activator);
}

void ActorEffectsManager::UpdateEffects() {
    effectsRemoved_ = false;
    const float dt = engine::Time::deltaTime();
    // Backwards, so removals skip nothing; an effect added meanwhile is first ticked next frame.
    for (size_t i = effects_.size(); i-- > 0;) {
        if (i >= effects_.size()) continue;  // a hook removed entries behind us
        ActorEffectBase* effect = effects_[i].get();
        currentEffect_ = effect;
        effect->Tick(dt);
        // Tick may have led to this effect's removal, so its slot is compared by address before
        // EffectTimeLeft is read; with the tests in another order a freed object could be read.
        if (i < effects_.size() && effects_[i].get() == effect && effect->EffectTimeLeft() < kEndThreshold) {
            std::unique_ptr<ActorEffectBase> ended = std::move(effects_[i]);
            effects_.erase(effects_.begin() + static_cast<std::ptrdiff_t>(i));
            ended->End();
            effectsRemoved_ = true;
        }
    }
    currentEffect_ = nullptr;
    if (effectsRemoved_) UpdateRestrictions();
}

void ActorEffectsManager::UpdateRestrictions() {
    forbidAttackTotal_ = forbidSkillsTotal_ = forbidSpecialMovesTotal_ = 0;
    for (const auto& e : effects_) {
        const Restrictions& r = e->EffectData()->restrictions;
        // Summed rather than or-ed, since a record may hold a negative number: 1 from one effect
        // and -1 from another give 0, and attacks stay allowed.
        forbidAttackTotal_ += r.forbidAttack;
        forbidSkillsTotal_ += r.forbidSkills;
        forbidSpecialMovesTotal_ += r.forbidSpecailMoves;
    }
    ComponentFinder* finder = componentFinder.TryGet();
    ActorData* data = finder ? finder->actorData.TryGet() : nullptr;
    if (!data) return;
    data->attackForbidden = forbidAttackTotal_ > 0;
    data->skillsForbidden = forbidSkillsTotal_ > 0;
    data->specialMovesForbidden = forbidSpecialMovesTotal_ > 0;
}

void ActorEffectsManager::DiscardAll() {
    for (size_t i = effects_.size(); i-- > 0;) effects_[i]->Discard();
}

void ActorEffectsManager::ResendEffects() {
    for (const auto& e : effects_) e->SendEffectRPC();
}

void ActorEffectsManager::ExpireEffectsOfType(EffectType type) {
    // Only the time is changed and nothing is erased, so a hook may call this while UpdateEffects
    // walks the list.
    for (const auto& e : effects_)
        if (e->EffectData()->effectType == type) e->SetEffectTimeLeft(0);
}

void ActorEffectsManager::ReceiveEffect(std::int32_t playerId, std::int32_t teamId, std::uint8_t effectId,
                                        std::int16_t time, std::int16_t secondaryTime, std::int16_t power,
                                        std::int16_t coefficient) {
    const std::shared_ptr<ActorEffectData> record = EffectsDataContainer::GetEffectData(effectId);
    // The activator is reused, so a field left unset here would keep the value of the message
    // before. An unknown id becomes -1, for which AddEffect does nothing.
    receivedActivator_.actorEffectData = record ? record->id : -1;
    receivedActivator_.effectTimePrimary = EffectMessage::UnpackTime(time);
    receivedActivator_.effectTimeSecondary = EffectMessage::UnpackTime(secondaryTime);
    receivedActivator_.effectPower = EffectMessage::Unpack(power);
    receivedActivator_.damageToPowerCoeff = EffectMessage::Unpack(coefficient);
    // The message carries no actor id, so the source actor is given as 0.
    AddEffect(0, playerId, teamId, receivedActivator_);
}

void ActorEffectsManager::OnDestroy() {
    // Effects with event subscriptions drop them before they go.
    for (size_t i = effects_.size(); i-- > 0;) effects_[i]->Discard();
    effects_.clear();
}

}  // namespace VDR

namespace VDR {

VDR_COMPONENT(ActorEffectsManager);

}  // namespace VDR

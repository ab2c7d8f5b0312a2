/*
 * Turns an effect's power into amounts of health, mana or stamina given back on each tick. For the
 * relative records GetPowerPerTick spreads the power over the primary time, and ApplyTick hands
 * that share to the actor's data. The absolute record instead sends its tick through
 * ApplySelfHeal, which builds a healing hit for the actor's stats manager.
 */
#include "game/combat/effects/ActorEffectDataRegen.h"

#include "game/actor/ActorData.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/ComponentFinder.h"

namespace VDR {

float ActorEffectDataRegenRelative::GetPowerPerTick(float effectPower, float cooldown,
                                                    float primaryTime) const {
    // The negated test also catches NaN and keeps the division away from zero. Power 0.5 over 10 s
    // with a cooldown of 1 s gives 0.5 / 10 * 1 = 0.05 per tick, so ten ticks restore the whole
    // share.
    if (!(primaryTime >= 0.001f)) return 0;
    return effectPower / primaryTime * cooldown;
}

void ActorEffectDataRegenHealth::ApplyTick(ComponentFinder& finder, int actorId, int playerId, int teamId,
                                           float powerPerTick) {
    ActorEffectData::ApplyTick(finder, actorId, playerId, teamId, powerPerTick);
    // Health belongs to the controlling client: a copy's tick would end the owner's knock early.
    ActorData* data = finder.actorData.TryGet();
    if (data && data->isMine) data->RestoreHealthFraction(powerPerTick);
}

void ActorEffectDataRegenMana::ApplyTick(ComponentFinder& finder, int actorId, int playerId, int teamId,
                                         float powerPerTick) {
    ActorEffectData::ApplyTick(finder, actorId, playerId, teamId, powerPerTick);
    // Unlike health, mana is restored on every copy that ticks, with no test of isMine.
    if (ActorData* data = finder.actorData.TryGet()) data->RestoreManaFraction(powerPerTick);
}

void ActorEffectDataRegenStamina::ApplyTick(ComponentFinder& finder, int actorId, int playerId, int teamId,
                                            float powerPerTick) {
    ActorEffectData::ApplyTick(finder, actorId, playerId, teamId, powerPerTick);
    if (ActorData* data = finder.actorData.TryGet()) data->RestoreStaminaFraction(powerPerTick);
}

void ActorEffectDataRegenHealthAbsolute::ApplyTick(ComponentFinder& finder, int actorId, int playerId,
                                                   int teamId, float powerPerTick) {
    ActorEffectData::ApplyTick(finder, actorId, playerId, teamId, powerPerTick);
    ApplySelfHeal(finder, actorId, playerId, teamId, powerPerTick);
}

void ApplySelfHeal(ComponentFinder& finder, int actorId, int playerId, int teamId, float amount) {
    ActorStatsManager* stats = finder.statsManager.TryGet();
    const ActorData* data = finder.actorData.TryGet();
    if (!stats || !data) return;
    const engine::Transform* at = data->actorTransform.TryGet();
    const engine::Vector3 point = at ? at->position() : engine::Vector3::zero;
    // A heal is a hit with negative damage: amount 25 goes in as -25, typed as Healing.
    stats->ApplyDamage(Hit{.attackerActorId = actorId,
                           .attackerPlayerId = playerId,
                           .attackerTeamId = teamId,
                           .damageType = DamageType::Healing,
                           .damage = -amount,
                           .point = point});
}

}  // namespace VDR

// Speed as a product of factors, block power, incoming damage factors, attack multipliers, buffs
// and the value of the actor as a kill.
#include <stdexcept>
#include <string>

#include "game/actor/ActorData.h"
#include "game/combat/weapons/WeaponTypeData.h"
#include "game/core/ClassProgress.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/math/Mathf.h"

namespace VDR {

// Works from speedMaxInitial each time, not from the last result, so a factor set back to 1 leaves
// no trace. An initial speed of 6 with attack and block factors of 0.5 gives 1.5, and any factor
// of 0 stops the actor.
void ActorData::RecalculateSpeedMax() {
    speedMax_ = speedMaxInitial * attackMoveSpeedFactor_ * blockMoveSpeedFactor_ * abilityMoveSpeedFactor_ *
                knockedMoveSpeedFactor_;
}

void ActorData::SetAttackMoveSpeedFactor(float f) {
    attackMoveSpeedFactor_ = f;
    RecalculateSpeedMax();
}

void ActorData::SetBlockMoveSpeedFactor(float f) {
    blockMoveSpeedFactor_ = f;
    RecalculateSpeedMax();
}

void ActorData::SetAbilitySpeedFactor(float f) {
    abilityMoveSpeedFactor_ = f;
    RecalculateSpeedMax();
}

// Every key is written each time, so the map keeps its nodes: re-equipping allocates nothing.
void ActorData::RebuildResistanceFactors() {
    // The order must match the numeric values of DamageType, since the index below is cast
    // straight to the key.
    const std::int32_t defences[] = {defencePhysical, defenceArcane, defenceFire,  defenceFrost,
                                     defenceNature,   defenceHoly,   defenceShadow};
    // A defence of 250 lets 0.75 of the damage through. 950 would leave 0.05 and is held at 0.1,
    // and a negative defence is held at 1, so it never amplifies damage.
    for (int type = 0; type < 7; ++type)
        damageTypeFactors_[static_cast<DamageType>(type)] =
            engine::Mathf::Clamp(1.0f - static_cast<float>(defences[type]) / 1000.0f, 0.1f, 1.0f);
    damageTypeFactors_[DamageType::Healing] = 0;
}

float ActorData::GetIncomingDamageFactor(DamageType type) const {
    auto it = damageTypeFactors_.find(type);
    // A type without an entry counts as unresisted, as all types do before the first rebuild.
    return it == damageTypeFactors_.end() ? 1.0f : it->second;
}

void ActorData::BuildWeaponTypeFactors() {
    // Without the clear, a second call would meet its own earlier entries and throw as if they
    // were duplicates.
    weaponTypeFactors_.clear();
    for (const ResistanceToWeaponType& r : resistancesToWeaponTypeExceptions)
        if (!weaponTypeFactors_.emplace(r.weaponTypeData, r.resistance).second)
            throw std::invalid_argument("actor '" + gameObject()->name() + "': weapon type " +
                                        std::to_string(r.weaponTypeData) +
                                        " is listed twice in its resistances");
}

float ActorData::GetWeaponTypeFactor(const WeaponTypeData* type) const {
    if (!type) return 1;
    auto it = weaponTypeFactors_.find(type->id);
    return it == weaponTypeFactors_.end() ? 1.0f : it->second;
}

float ActorData::GetAttackMultiplier(DamageStat stat) const {
    switch (stat) {
        case DamageStat::Strength:
            return attackMultiplierStrength_;
        case DamageStat::Dexterity:
            return attackMultiplierDexterity_;
        // Any stat other than the two above scales with intelligence.
        default:
            return attackMultiplierIntelligence_;
    }
}

void ActorData::AddBuff(const Buff& buff, int id) {
    // The id is the identity: a second buff under a held id is dropped, the first stays, and
    // OnBuffsChanged doesn't run.
    if (!buffs_.emplace(id, buff).second) return;
    RecalculateBuffTotal();
}

void ActorData::RemoveBuff(const Buff& /*buff*/, int id) {
    if (buffs_.erase(id) == 0) return;
    RecalculateBuffTotal();
}

void ActorData::RecalculateBuffTotal() {
    // Summed afresh from the buffs still held, so float rounding from repeated adding and removing
    // can't build up.
    buffTotal_ = Buff{};
    for (const auto& [id, b] : buffs_) {
        buffTotal_.strength += b.strength;
        buffTotal_.vitality += b.vitality;
        buffTotal_.dexterity += b.dexterity;
        buffTotal_.intelligence += b.intelligence;
        buffTotal_.defencePhysical += b.defencePhysical;
        buffTotal_.defenceMagical += b.defenceMagical;
    }
    OnBuffsChanged();
}

namespace {
// Only a victim below the given level is worth less: down to half at ten levels below.
float LevelGapFactor(int ownLevel, int level) {
    // Own level 5 against 10 gives a gap of -5 and a factor of 0.75; an equal or higher own level
    // gives 1.
    const int gap = engine::Mathf::Clamp(ownLevel - level, -10, 0);
    return 1.0f + static_cast<float>(gap) / 10.0f * 0.5f;
}
}  // namespace

int ActorData::GetKillReward(int level) const {
    const float t = ClassProgress::GetLevelMultiplier(level);
    const float x =
        t * (static_cast<float>(actorPower) * 100.0f * LevelGapFactor(levelInitial + tempLevelBonus, level)) /
        10.0f;
    // Rounding comes before the multiplication, so rewards are multiples of ten: an x of 10.3 pays
    // 100.
    return 10 * static_cast<int>(engine::Mathf::Round(x));
}

int ActorData::GetLootValue(int level) const {
    const int own = levelInitial + tempLevelBonus;
    // The multiplier follows the actor's own level, bonus included, where the kill reward takes it
    // from the level passed in.
    const float t = ClassProgress::GetLevelMultiplier(own);
    const float m = ClassProgress::GetRemoteMultiplier();
    return static_cast<int>(
        engine::Mathf::Round(LevelGapFactor(own, level) * (t * (m * static_cast<float>(actorPower)))));
}

}  // namespace VDR

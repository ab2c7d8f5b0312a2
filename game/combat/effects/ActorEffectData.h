#pragma once
// The design record of one effect: its tick timing, category, HUD icon and colour, network sync,
// stat buff, action restrictions and visuals. Records are shared by every actor they act on and
// never changed by play, except that a Continuous record's tick interval reads 0.1 s once it has
// been activated. Families override the virtual hooks; the run-time effect calls them.
#include <cstdint>
#include <memory>
#include <string>

#include "game/combat/effects/Buff.h"
#include "game/combat/effects/EffectEnums.h"
#include "game/core/ActorEnums.h"
#include "game/data/Resistances.h"
#include "game/scene/VisualEffectBase.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/math/Color.h"

namespace engine {
class Transform;
}

namespace VDR {

class ActorEffectBase;
class ComponentFinder;

// A pooled visual as one holder got it: it reads as gone once the copy went back to the pool,
// even when the pool has handed the same object to someone else since.
class VisualHandle {
public:
    VisualHandle() = default;
    explicit VisualHandle(VisualEffectBase* v) : ref_(v), serial_(v ? v->spawnSerial() : 0) {}
    VisualEffectBase* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = VisualHandle(); }

private:
    engine::Ref<VisualEffectBase> ref_;
    std::uint64_t serial_ = 0;
};

class ActorEffectData {
public:
    // The record family as content names it ("stun", "damageOverTime", ...); empty for the base.
    std::string kind;

    std::int32_t id = 0;
    EffectUpdateType updateType = EffectUpdateType::Continuous;
    float updateCooldown = 0;
    EffectType effectType = EffectType::Positive;
    std::string icon;  // sprite name; empty: no HUD indicator
    engine::Color indicatorColor{0, 1, 0, 1};
    bool networkSync = false;
    Buff buffPack;
    Restrictions restrictions;
    VfxMode vfxMode = VfxMode::SelfTimed;
    engine::TemplateRef vfxPrefab;
    engine::TemplateRef vfxWeaponPrefab;
    engine::TemplateRef vfxWeaponImpactPrefab;
    VfxAttachTarget attachToPrimary = VfxAttachTarget::None;
    VfxAttachMode attachmentTypePrimary = VfxAttachMode::PlaceOnce;
    bool atAttachToColliderCenterPrimary = false;
    VfxAttachTarget attachToSecondary = VfxAttachTarget::None;
    VfxAttachMode attachmentTypeSecondary = VfxAttachMode::PlaceOnce;
    bool atAttachToColliderCenterSecondary = false;

    virtual ~ActorEffectData() = default;

    std::int32_t Id() const { return id; }
    EffectUpdateType UpdateType() const { return updateType; }
    float UpdateCooldown() const { return updateCooldown; }
    EffectType GetEffectType() const { return effectType; }
    const std::string& Icon() const { return icon; }
    bool NetworkSync() const { return networkSync; }

    // ---- hooks, in slot order ----
    virtual std::unique_ptr<ActorEffectBase> CreateEffect() const;
    virtual void PrepareUpdateCooldown();
    virtual void ApplyTick(ComponentFinder& finder, int actorId, int playerId, int teamId,
                           float powerPerTick);
    virtual void ApplyOnActivate(ComponentFinder& finder, int actorId, int playerId, int teamId,
                                 float effectTime, float effectPower);
    virtual void ApplyOnEnd(ComponentFinder& finder);
    virtual float GetPowerPerTick(float effectPower, float updateCooldown, float primaryTime) const;
    virtual VisualHandle SpawnVisualEffect(ComponentFinder& finder, float effectTime);

    // Weapon-bound records put an item effect on the actor's weapon while they run.
    virtual bool IsWeaponBound() const { return static_cast<bool>(vfxWeaponPrefab); }

    static engine::Transform* GetAttachTransform(ComponentFinder& finder, VfxAttachTarget target);
};

// One effect hit on the target's main hit volume: the source's ids, no weapon type, a fixed
// coefficient, the target's position, no direction and no further effects.
void ApplyEffectHit(ComponentFinder& finder, int actorId, int playerId, int teamId, DamageType damageType,
                    float amount);

}  // namespace VDR

#include "game/combat/weapons/ActorWeaponsManager.h"

#include <exception>
#include <string>

#include "game/animation/AnimationEventData.h"
#include "game/combat/weapons/Weapon.h"
#include "game/core/GameUtils.h"
#include "platform/engine/Fields.h"
#include "platform/engine/anim/AnimationEvent.h"
#include "platform/engine/anim/AnimatorController.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

float ActorWeaponsManager::GetActiveWeaponStat() const {
    const Weapon* weapon = activeWeapon.TryGet();
    return weapon ? weapon->GetAttackTime() : 0.0f;
}

void ActorWeaponsManager::BowAnimationEvent(int state) {
    bowDrawn = state > 0;
    if (Weapon* weapon = activeWeapon.TryGet()) weapon->SetBowState(state);
}

void ActorWeaponsManager::OnWeaponFire(const engine::AnimationEvent& event) {
    const AnimationEventData* asset = AnimationEventData::Find(event.objectReferenceParameter);
    Weapon* weapon = activeWeapon.TryGet();
    if (!weapon) return;
    if (asset) {
        weapon->SetupHit({asset->slot, asset->fireMode,
                          static_cast<std::int32_t>(asset->weaponForceDirectionMode),
                          asset->damageCoefficient, asset->blockPierceCoefficient, asset->forceCoefficient,
                          asset->slashEffectArkAngle, asset->slashEffectRoll, asset->slashEffectTime});
    } else if (!event.stringParameter.empty()) {
        // A broken hit text in a clip must not stop the attack: the weapon fires with its own values.
        try {
            const AnimationEventDataContainer& r = GameUtils::GetAnimationEventData(event);
            weapon->SetupHit({r.s, r.m, r.fm, r.d, 0.0f, r.f, r.a, r.r, r.t});
        } catch (const std::exception& e) {
            const std::string clip = event.animatorClipInfo.clip ? event.animatorClipInfo.clip->name : "?";
            engine::Debug::LogError("OnWeaponFire at " + std::to_string(event.time) + " s of clip '" + clip +
                                    "': bad hit text '" + event.stringParameter + "': " + e.what());
        }
    }
    weapon->Fire();
    bowDrawn = false;
}

void ActorWeaponsManager::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName == "OnWeaponFire")
        OnWeaponFire(event);
    else if (event.functionName == "BowAnimationEvent")
        BowAnimationEvent(event.intParameter);
}

VDR_COMPONENT(ActorWeaponsManager);

}  // namespace VDR

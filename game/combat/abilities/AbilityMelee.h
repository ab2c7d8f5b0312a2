#pragma once
// A close-combat special strike: at the end of the preparation an attack action starts, AI
// defenders facing the attacker are warned and the start's owner effects apply; at the fire a
// slash shows and either a melee bullet strikes at once or a fan bullet sweeps a blade in front.
#include "game/combat/abilities/Ability.h"
#include "game/core/ActorEnums.h"

namespace VDR {

class BulletMelee;
class BulletMeleeRayFan;

class AbilityMelee : public Ability {
public:
    DamageType damageType = DamageType::Physical;
    int meleeAttackAnimationIndex = 0;
    engine::Ref<BulletMelee> bulletAbilityMelee;  // when set, the strike is this bullet's at once
    engine::Ref<BulletMeleeRayFan> bulletMelee;   // the sweeping strike; parent of the slash
    bool interruptableAnimation = false;
    engine::TemplateRef slashEffectPrefab;
    bool applyHitDirectionAsBladeDirection = false;
    bool pierceThroughTargets = false;
    float animationBladeRollAngle = 0;
    float animationBladeFanAngle = 0;
    float animationBladeTime = 0.2f;

    engine::Ref<engine::Transform> slashEffectRoot;
    engine::Ref<engine::ParticleSystem> slashParticles;

    void Fire() override;
    void WarnTargets() override;
    void BeginAction() override;
    void Initialize(int itemId, ComponentFinder& finder, const ItemDataAbility* item) override;

private:
    void PlaySlash();
    void Strike();
};

}  // namespace VDR

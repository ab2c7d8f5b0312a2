#pragma once
// Base of every close-combat weapon. An attack start plays the weapon's attack action and warns
// the AI defenders in front of the swing; each fire event keeps its damage, block-pierce and force
// coefficients; PrepareBullet sets the melee hit volume up with this hit's damage. How the blade
// finds its targets belongs to the forms; a plain melee weapon swings but strikes nothing.
#include <cstdint>
#include <vector>

#include "game/combat/weapons/Weapon.h"
#include "game/data/ActorEffectActivator.h"
#include "platform/engine/Object.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class ParticleSystem;
}

namespace VDR {

class ActorStatsManager;
class BulletMelee;

// Whether the ray-fan form pushes struck targets along the blade's motion.
enum class BladeHitDirectionMode : std::int32_t { FromAnimationEvent = 0, Never = 1, Always = 2 };

class WeaponMelee : public Weapon {
public:
    static constexpr std::int32_t kSourceKindWeapon = 13;

    // Editor values of the weapon template.
    std::int32_t attackAnimationIndex = 0;
    BladeHitDirectionMode bladeHitDirectionMode = BladeHitDirectionMode::FromAnimationEvent;
    engine::Ref<BulletMelee> meleeBullet;
    engine::Ref<engine::Transform> bladeTip;
    float twoHandedGripOffset = 0.4f;
    float twoHandedHandShift = 0;
    engine::TemplateRef strikeEffectTemplate;
    engine::TemplateRef slashEffectTemplate;
    engine::TemplateRef thrustEffectTemplate;

    // Coefficients of the last fire event; 0 until the first one.
    float damageCoefficient = 0;
    float blockPierceCoefficient = 0;
    float forceCoefficient = 0;
    // What the current shot hands its bullet.
    float shotDamage = 0;
    std::vector<ActorEffectActivator> shotEffects;
    // Effect instances spawned at set-up; empty where the template is.
    engine::Ref<engine::Transform> strikeEffect, slashEffect, thrustEffect;
    engine::Ref<engine::ParticleSystem> strikeEffectParticles, slashEffectParticles, thrustEffectParticles;
    engine::Vector3 warningCenter;

    void InitTransform() override;
    void ReleaseShot(int slot, int fireMode, int forceDirectionMode, float damageCoefficient,
                     float blockPierceCoefficient, float forceCoefficient, float slashArcAngle,
                     float slashRoll, float slashTime) override;
    void BeginShot() override;
    void WarnDefenders() override;
    bool ResumesAttack() const override;
    void OnDisable() override;
    void OnDestroy() override;

    // Sets the hit volume up for this hit. False, with nothing set, when the weapon has none.
    bool PrepareBullet();

protected:
    // The object of the hit volume, where each form looks its own bullet class up; null without one.
    engine::GameObject* MeleeBulletObject() const;
    // Logs the weapon as misbuilt, once: it swings but never strikes, and the owner's other
    // weapons go on.
    void ReportWrongBullet();
    ActorStatsManager* OwnerStats() const;
    // Hangs a part of the weapon under another transform (keeping its world pose) for as long as
    // the weapon is active: it comes home when the weapon goes back to its pool and is destroyed
    // with the weapon, so a re-created weapon leaves no live part behind.
    void Adopt(engine::Transform* part, engine::Transform* newParent);

private:
    engine::Ref<engine::ParticleSystem> SpawnEffect(const engine::TemplateRef& t,
                                                    engine::Ref<engine::Transform>& instance);
    struct AdoptedPart {
        engine::Ref<engine::Transform> part, home;
        engine::Vector3 localPosition;
        engine::Quaternion localRotation;
    };
    std::vector<AdoptedPart> adopted_;
    bool wrongBulletReported_ = false;
};

}  // namespace VDR

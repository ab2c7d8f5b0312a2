/*
 * Performs a melee strike in two steps. BeginAction starts the swing, lets enemy AI react and
 * applies the owner's start effects; Fire then applies the action effects, shows the slash and
 * deals the hit. The hit goes through bulletAbilityMelee when that is set, and otherwise through
 * the ray fan, which receives the power and target effects that the base Fire has just prepared.
 */
#include "game/combat/abilities/AbilityMelee.h"

#include "game/actor/ActorControllerAi.h"
#include "game/actor/ActorData.h"
#include "game/actor/ActorStatsManager.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/bullets/melee/BulletMelee.h"
#include "game/combat/bullets/melee/BulletMeleeRayFan.h"
#include "game/combat/bullets/melee/OwnerHitCollidersOff.h"
#include "game/core/ObjectPool.h"
#include "game/scene/VisualEffectsContainer.h"
#include "platform/engine/Fields.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

namespace {
// The root's own system is preferred, and the children are searched only when it has none.
engine::ParticleSystem* FirstParticleSystem(engine::GameObject* root) {
    if (!root) return nullptr;
    if (auto* ps = root->GetComponent<engine::ParticleSystem>()) return ps;
    return root->GetComponentInChildren<engine::ParticleSystem>(true);
}

// Headings less than 90 degrees apart; exactly 90 (up to rounding) is not.
bool HeadingsAgree(const engine::Vector3& a, const engine::Vector3& b) {
    // Scaling by both lengths lets the vectors be of any size: headings 60 degrees apart give a
    // cosine of 0.5 and agree, while a zero vector never agrees with anything.
    return engine::Vector3::Dot(a, b) > 1e-5f * a.magnitude() * b.magnitude();
}
}  // namespace

void AbilityMelee::Initialize(int id, ComponentFinder& finder, const ItemDataAbility* item) {
    Ability::Initialize(id, finder, item);
    BulletMeleeRayFan* fan = bulletMelee.TryGet();
    // The slash hangs under the ray fan, so without a fan there is no slash, even for an ability
    // that strikes through bulletAbilityMelee.
    if (!slashEffectPrefab || !fan) return;
    engine::GameObject* go = ObjectPool::Spawn(PoolTemplate(slashEffectPrefab), fan->transform());
    if (!go) return;
    go->transform()->SetLocalPosition(engine::Vector3::zero);
    go->transform()->SetLocalRotation(engine::Quaternion::identity);
    slashEffectRoot = go->transform();
    if (engine::ParticleSystem* ps = FirstParticleSystem(go)) {
        slashParticles = ps;
        ps->main.startColor =
            engine::MinMaxGradient(VisualEffectsContainer::GetInstance()->GetSlashColor(damageType));
    }
}

void AbilityMelee::BeginAction() {
    Ability::BeginAction();
    if (ActorAnimationManager* anim = animationManager.TryGet())
        anim->EnterAction(true, interruptableAnimation, ActionIkPolicy::Off, true, meleeAttackAnimationIndex,
                          true);
    WarnTargets();
    ApplyAbilityEffects(EffectActivationType::OnStart);
}

void AbilityMelee::WarnTargets() {
    ComponentFinder* finder = componentFinder.TryGet();
    ActorData* owner = actorData.TryGet();
    engine::Transform* root = finder ? finder->equipmentRoot.TryGet() : nullptr;
    if (!owner || !root) return;
    const engine::Vector3 position = root->position();
    const engine::Vector3 forward = root->forward();
    // The middle of the reach: with a maxRange of 4 the centre lies 2 units ahead of the attacker.
    const engine::Vector3 centre = position + forward * (maxRange / 2);
    auto& controllers = ActorControllerAi::aiControllers;
    for (size_t i = 0; i < controllers.size(); ++i) {
        ActorControllerAi* ai = controllers[i].TryGet();
        ActorData* data = ai ? ai->actorData.TryGet() : nullptr;
        // Only characters this client controls are warned; the others are left to the client that
        // owns them.
        if (!data || !data->isMine || data->teamId == owner->teamId) continue;
        engine::Transform* node = ActorController::RootOf(*data);
        if (!node) continue;
        // Only defenders broadly facing the attacker (headings 90 degrees apart or more).
        if (HeadingsAgree(node->forward(), forward)) continue;
        // recoveryTime is the same for the whole loop, so one branch serves every defender. From 1
        // second up, each facing enemy has the attack registered, with 1 second passed on for a
        // recovery of 2. Below that, only the first facing enemy in the list tries to evade, and
        // the loop ends there.
        if (recoveryTime >= 1.0f) {
            ai->RegisterIncomingAttack(0, false, owner->teamId, position, centre, maxRange, power,
                                       recoveryTime * 0.5f);
            continue;
        }
        ai->TryEvadeIncomingAttack(true, owner->teamId, position, centre, maxRange, power, recoveryTime * 2);
        break;
    }
}

void AbilityMelee::Fire() {
    // The base must run first: it sets power and fills targetEffects, and Strike hands both to the
    // fan.
    Ability::Fire();
    ApplyAbilityEffects(EffectActivationType::OnAction);
    PlaySlash();
    Strike();
}

void AbilityMelee::PlaySlash() {
    engine::Transform* root = slashEffectRoot.TryGet();
    if (!root) return;
    // The slash is drawn a tenth larger than the reach, so a maxRange of 3 gives a scale of 3.3.
    const float scale = maxRange * 1.1f;
    root->SetLocalScale(engine::Vector3(scale, scale, scale));
    engine::ParticleSystem* ps = slashParticles.TryGet();
    if (!ps) return;
    // The particle settings are written before Play so that the new particles start with them.
    // With a fan angle of 120 and a blade time of 1, the lifetime is 2, the rotation value is 120
    // / 2 / 60 = 1 and the starting turn is -90 degrees.
    ps->main.startLifetime.SetConstant(animationBladeTime + 1.0f);
    ps->rotationOverLifetime.z.SetConstant(animationBladeFanAngle / (animationBladeTime + 1.0f) / 60.0f);
    ps->transform()->SetLocalEulerAngles(engine::Vector3(0, -0.5f * animationBladeFanAngle - 30.0f, 0));
    ps->Play();
}

void AbilityMelee::Strike() {
    ActorStatsManager* stats = statsManager.TryGet();
    // This bullet takes precedence, and the fan is not used when it is set. The guard lives to the
    // end of the block, so the owner's hit boxes stay off for the whole strike.
    if (BulletMelee* bullet = bulletAbilityMelee.TryGet()) {
        // Puts the owner's hit boxes back as they were, also when the strike throws.
        OwnerHitCollidersOff guard(stats);
        bullet->Strike();
        return;
    }
    BulletMeleeRayFan* fan = bulletMelee.TryGet();
    ActorData* owner = actorData.TryGet();
    if (!fan || !owner) return;
    // Setup is repeated at each strike because power and the effects can change from one fire to
    // the next. The fan gets the address of targetEffects, so the list must stay in place while
    // the fan may read it.
    fan->Setup(static_cast<std::int32_t>(ItemType::Ability), 0, itemId, owner->actorId, owner->playerId,
               owner->teamId, power, 0, 1, force, maxRange, -1, damageType, &targetEffects, nullptr);
    fan->Strike(componentFinder.TryGet(), fan->transform()->position(), applyHitDirectionAsBladeDirection,
                pierceThroughTargets, animationBladeRollAngle, animationBladeFanAngle, maxRange,
                animationBladeTime);
}

VDR_DERIVED_COMPONENT(AbilityMelee, Ability, damageType, meleeAttackAnimationIndex, bulletAbilityMelee,
                      bulletMelee, interruptableAnimation, slashEffectPrefab,
                      applyHitDirectionAsBladeDirection, pierceThroughTargets, animationBladeRollAngle,
                      animationBladeFanAngle, animationBladeTime);
VDR_FIELD_RANGE(AbilityMelee, meleeAttackAnimationIndex, 0, 9999);
// The roll is signed, so the blade can tilt to either side, while the fan angle is a width from 0
// to a full circle.
VDR_FIELD_RANGE(AbilityMelee, animationBladeRollAngle, -360, 360);
VDR_FIELD_RANGE(AbilityMelee, animationBladeFanAngle, 0, 360);
VDR_FIELD_RANGE(AbilityMelee, animationBladeTime, 0, 3600);
VDR_FIELD_RANGE(AbilityMelee, damageType, 0, 7);

}  // namespace VDR

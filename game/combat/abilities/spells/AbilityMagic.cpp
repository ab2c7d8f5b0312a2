/*
 * Supplies the shared steps of a spell: starting it, playing its animations, marking the aim and
 * creating its bullets. SpawnLocalBullet takes a bullet from the pool and sets it up directly,
 * while SpawnNetworkBullet packs the same kind of values into a spawn record for the network. On
 * copies the caster does not own, StartSpell opens a window for one replayed spawn, AcceptReplay
 * closes it on success and Reset closes it in any case. ConfigProblem checks the design values
 * against the limits of that same spawn record.
 */
#include "game/combat/abilities/spells/AbilityMagic.h"

#include <cmath>

#include "game/actor/Actor.h"
#include "game/actor/ActorController.h"
#include "game/actor/ActorData.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/abilities/AbilityAimingEffect.h"
#include "game/combat/abilities/AbilityNetwork.h"
#include "game/combat/bullets/Bullet.h"
#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/bullets/deferred/TemplateBullet.h"
#include "game/combat/weapons/BallisticsManager.h"
#include "game/core/ObjectPool.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

namespace {
// The longest a replay may count as already gone for a bullet that does not fly: the network
// agent's own bound on a spawn's lag.
constexpr float kStillBulletLagBound = 2.0f;
}  // namespace

void AbilityMagic::OnInitialized() {
    Ability::OnInitialized();
    // Replaces the "use the default" marker with a real id once, before bullets are made; without
    // a manager or default record the id becomes 0.
    if (ballisticsId < 0) {
        const BallisticsManager* manager = BallisticsManager::GetInstance();
        const BallisticsData* d = manager ? manager->GetDefaultData() : nullptr;
        ballisticsId = d ? d->id : 0;
    }
}

void AbilityMagic::StartSpell() {
    Ability::Activate();
    // A copy replays the owner's spawn of this use only: the relayed start opens it.
    replayOpen_ = !IsLocallyOwned();
    ApplyAbilityEffects(EffectActivationType::OnStart);
    if (preparationAnimationIndex != 0)
        if (ActorAnimationManager* anim = animationManager.TryGet())
            anim->EnterAction(false, false, ActionIkPolicy::Off, true, preparationAnimationIndex, true);
}

void AbilityMagic::Activate() {
    StartSpell();
}

void AbilityMagic::Fire() {
    Ability::Fire();
    // Keeps `power` as the fire left it: a spell without damage hands its bullets 0.
    ApplyAbilityEffects(EffectActivationType::OnAction);
}

void AbilityMagic::Reset() {
    Ability::Reset();
    // A replay that arrives after the use has ended is refused from here on.
    replayOpen_ = false;
}

// Returns -1 for no target: when the mode is None, when there is no actor or controller, or when
// IfInReach finds the target beyond maxRange.
int AbilityMagic::GetTargetActorId() {
    if (assignTargetActorIdMode == TargetActorIdMode::None) return -1;
    Actor* a = actor.TryGet();
    ActorController* controller = a ? a->GetCurrentController() : nullptr;
    if (!controller) return -1;
    if (assignTargetActorIdMode == TargetActorIdMode::IfInReach && !controller->IsTargetInReach(maxRange))
        return -1;
    return controller->GetTargetActorId();
}

void AbilityMagic::ShowAimingEffect(engine::Transform* parent, float radius, float height) {
    if (!IsLocalPlayer()) return;
    // A marker that went with the object it first hung under is made again.
    if (engine::GameObject* go = aimingEffectObject_.TryGet(); go && aimingEffect.TryGet()) {
        // A marker that still exists is only shown again: parent, radius and height take effect
        // when it is first made, not on this path.
        go->SetActive(true);
        return;
    }
    // Both references are dropped before the new spawn, so a missing template or failed spawn
    // leaves no half-valid marker behind.
    aimingEffect = nullptr;
    aimingEffectObject_ = nullptr;
    if (!aimingEffectTemplate) return;
    engine::GameObject* go = ObjectPool::Spawn(PoolTemplate(aimingEffectTemplate), parent);
    if (!go) return;
    aimingEffectObject_ = go;
    aimingEffect = go->transform();
    if (auto* marker = go->GetComponent<AbilityAimingEffect>())
        marker->Setup(static_cast<int>(damageType), radius, height);
}

void AbilityMagic::EnterCastAnimation(CastPose pose, bool turnToAim) {
    ActorAnimationManager* anim = animationManager.TryGet();
    if (!anim) return;
    // The two poses swap the first two flags, and only the upper-body pose aims through IK.
    // Without an animation manager no animation is played, but the spell itself goes on.
    if (pose == CastPose::WholeBody)
        anim->EnterAction(true, false, ActionIkPolicy::Off, turnToAim, fireAnimationIndex, true);
    else
        anim->EnterAction(false, true, ActionIkPolicy::Aim, turnToAim, fireAnimationIndex, true);
}

engine::Vector3 AbilityMagic::CasterPosition() const {
    const ActorData* data = actorData.TryGet();
    return data ? data->transform()->position() : transform()->position();
}

void AbilityMagic::HideAimingEffect() {
    // The marker is switched off but kept, so the next ShowAimingEffect can reuse it instead of
    // spawning another.
    if (engine::GameObject* go = aimingEffectObject_.TryGet()) go->SetActive(false);
}

void AbilityMagic::SpawnLocalBullet(const engine::TemplateRef& prefab, float elapsed,
                                    const engine::Vector3& position, const engine::Quaternion& rotation,
                                    float lifetime, int targetActorId) {
    // Cleared first, so that after a failed spawn a caller reads null and not the previous bullet.
    lastSpawnedObject = nullptr;
    lastSpawnedBullet = nullptr;
    if (!prefab) return;
    engine::GameObject* go = ObjectPool::Spawn(PoolTemplate(prefab), position, rotation);
    if (!go) return;
    // Recorded before the Bullet test: an object without that component still shows up here, while
    // lastSpawnedBullet stays null.
    lastSpawnedObject = go;
    Bullet* bullet = go->GetComponent<Bullet>();
    if (!bullet) return;  // refused at load; a template changed under us makes nothing fly
    lastSpawnedBullet = bullet;
    bullet->ApplySpawnTimeOffset(elapsed, lifetime);
    const ActorData* data = actorData.TryGet();
    bullet->Setup(Bullet::kAbilitySource, 0, itemId, data ? data->actorId : 0, data ? data->playerId : 0,
                  data ? data->teamId : 0, power, 0, ballisticsId, force, maxRange, targetActorId, damageType,
                  &targetEffects, nullptr);
}

ProjectileSpawnData AbilityMagic::SpawnRecord(float gravityFactor, float lifetime, int targetActorId) const {
    const ActorData* data = actorData.TryGet();
    ProjectileSpawnData d;
    d.sourceItemType = ProjectileSpawnData::kSourceAbility;
    d.weaponTypeId = 0;
    d.weaponId = itemId;
    d.ownerActorId = data ? data->actorId : 0;
    d.ownerPlayerId = data ? data->playerId : 0;
    d.ownerTeamId = data ? data->teamId : 0;
    d.damage = power;
    // Before OnInitialized has run the id may still be -1; the record then carries 0.
    d.ballisticsId = ballisticsId < 0 ? 0 : ballisticsId;
    d.stopForce = force;
    // A falling bullet's arc covers more ground than its reach.
    d.range = gravityFactor < 0 ? maxRange * 1.5f : maxRange;
    d.targetActorId = targetActorId;
    d.damageType = static_cast<std::int32_t>(damageType);
    d.ownerLevel = data ? data->levelInitial : 0;
    d.launchParameter = lifetime;
    return d;
}

engine::GameObject* AbilityMagic::SpawnNetworkBullet(const engine::TemplateRef& prefab,
                                                     const engine::Vector3& position,
                                                     const engine::Quaternion& rotation, float lifetime,
                                                     int targetActorId) {
    // Only the owner creates the networked bullet; on other copies the call returns null and sends
    // nothing.
    if (!IsLocallyOwned() || !prefab) return nullptr;
    const ProjectileSpawnData record =
        SpawnRecord(TemplateBullet::Of(prefab).gravityFactor, lifetime, targetActorId);
    return abilitynet::Instantiate(*this, prefab, position, rotation, record.Write());
}

// A moving bullet needs reach divided by speed: maxRange 30 at speed 15 gives 2 seconds. A still
// one uses its lifetime, or kStillBulletLagBound when that is 0.
float AbilityMagic::FlightTime(const engine::TemplateRef& prefab, float lifetime) const {
    const float speed = TemplateBullet::Of(prefab).speed;
    if (speed > 0) return maxRange / speed;
    return lifetime > 0 ? lifetime : kStillBulletLagBound;
}

bool AbilityMagic::AcceptReplay(const engine::Vector3& position, float& elapsed, float maxElapsed) {
    const ActorData* data = actorData.TryGet();
    std::string why;
    if (!replayOpen_) {
        why = "outside a use relayed to this copy, or repeated";
    } else if (!data || !std::isfinite(position.x) || !std::isfinite(position.y) ||
               !std::isfinite(position.z)) {
        why = "at no place";
    } else if (const float d = engine::Vector3::Distance(position, data->transform()->position());
               !(d <= maxRange + kReplaySlack)) {
        why = std::to_string(d) + " from the caster, beyond the spell's reach";
    }
    if (!why.empty()) {
        DropReplay(why);
        return false;
    }
    // Closed only on acceptance, so a second replay of the same use is dropped, whereas a refused
    // one leaves the window open for a valid one to follow.
    replayOpen_ = false;
    ++acceptedReplays;
    if (!(elapsed > 0)) elapsed = 0;  // also NaN
    // With a maxElapsed of 2, an elapsed time of 5 comes back as 2 and one of -1 as 0. The
    // caller's variable itself is changed.
    if (elapsed > maxElapsed) elapsed = maxElapsed;
    lastReplayPosition = position;
    lastReplayElapsed = elapsed;
    return true;
}

void AbilityMagic::DropReplay(const std::string& why) {
    ++droppedReplays;
    const ActorData* data = actorData.TryGet();
    engine::Debug::LogWarning("spawn replay of ability " + std::to_string(itemId) + " on actor " +
                              std::to_string(data ? data->actorId : 0) + " " + why + ": dropped");
}

// Reports only the first problem found, and an empty string means none. The null test must stay
// first, since the later ones read the template. A bullet without a network agent need not be
// listed by name.
std::string AbilityMagic::BulletTemplateProblem(const std::string& field, const engine::TemplateRef& prefab) {
    if (!prefab) return field + ": not set";
    const TemplateBullet& t = TemplateBullet::Of(prefab);
    if (!t.hasBullet) return field + ": " + prefab->name() + " has no Bullet at its root";
    if (t.hasNetworkAgent && !BulletNetworkAgent::IsListedTemplate(prefab->name()))
        return field + ": " + prefab->name() +
               " is networked but not one of the templates every client knows (data/bullets/"
               "networkedBullets.json)";
    return {};
}

std::string AbilityMagic::ConfigProblem() const {
    // The spawn record's 16-bit fields: what does not fit would arrive as another value.
    const ProjectileSpawnData d = SpawnRecord(-1, spawnedObjectLifetime, -1);
    // The finite test comes first so that infinity and NaN are refused along with values that are
    // too large.
    auto fits = [](double scaled) { return std::isfinite(scaled) && std::fabs(scaled) <= 32767; };
    if (!fits(double(d.range) * 10))
        return "maxRange: " + std::to_string(maxRange) + " does not fit the spawn record";
    if (!fits(double(force) * 10))
        return "force: " + std::to_string(force) + " does not fit the spawn record";
    if (!fits(double(spawnedObjectLifetime) * 100) || spawnedObjectLifetime < 0)
        return "spawnedObjectLifetime: " + std::to_string(spawnedObjectLifetime) +
               " is not 0 to 327.67 seconds";
    // Only the upper end is tested, because a negative id is the valid marker for the default
    // record.
    if (ballisticsId > 255) return "ballisticsId: " + std::to_string(ballisticsId) + " does not fit a byte";
    // Written as a negated <= so that a NaN in either range is reported too.
    if (!(minRange <= maxRange)) return "minRange: above maxRange";
    return {};
}

VDR_DERIVED_COMPONENT(AbilityMagic, Ability, ballisticsId, damageType, preparationAnimationIndex,
                      fireAnimationIndex, turnToAimDuringFireAnimation, aimingEffectTemplate,
                      assignTargetActorIdMode, spawnedObjectLifetime);
VDR_FIELD_RANGE(AbilityMagic, ballisticsId, -1, 32767);
VDR_FIELD_RANGE(AbilityMagic, preparationAnimationIndex, 0, 9999);
VDR_FIELD_RANGE(AbilityMagic, fireAnimationIndex, 0, 9999);
// ConfigProblem is stricter than this range: a lifetime of 400 lies within it, but times 100 it is
// 40000, above 32767, and is refused there. The same holds for a ballisticsId above 255.
VDR_FIELD_RANGE(AbilityMagic, spawnedObjectLifetime, 0, 3600);
VDR_FIELD_RANGE(AbilityMagic, damageType, 0, 7);
VDR_FIELD_RANGE(AbilityMagic, assignTargetActorIdMode, 0, 2);

}  // namespace VDR

#pragma once
// The base of every spell: the values its bullets carry (ballistics, damage type, lifetime, the
// target rule), the preparation action, the item's effects handed to the caster at the start and
// at the fire, the local player's aiming marker, and the two ways a spell's bullet is made: from
// the pool on this client, or as a networked object every client makes from its spawn record.
// The forms decide where and when; this class fires nothing by itself. Main thread only.
#include <cstdint>
#include <string>

#include "game/combat/abilities/Ability.h"
#include "game/combat/weapons/ProjectileSpawnData.h"
#include "game/core/ActorEnums.h"
#include "platform/engine/Template.h"

namespace VDR {

class Bullet;

// How the target actor id handed to a spell's bullets is chosen.
enum class TargetActorIdMode : std::int32_t { None = 0, IfInReach = 1, Always = 2 };

class AbilityMagic : public Ability {
public:
    // Slack beyond the spell's reach that a replayed spawn may lie from this copy of the caster:
    // the caster moves while the message travels, and the aim may end past the reach.
    static constexpr float kReplaySlack = 10;

    // ---- design values ----
    std::int32_t ballisticsId = -1;  // below 0: the ballistics manager's default record
    DamageType damageType = DamageType::Physical;
    int preparationAnimationIndex = 0;  // 0: no preparation action
    int fireAnimationIndex = 0;
    bool turnToAimDuringFireAnimation = true;
    engine::TemplateRef aimingEffectTemplate;
    TargetActorIdMode assignTargetActorIdMode = TargetActorIdMode::None;
    float spawnedObjectLifetime = 0;

    // ---- state ----
    engine::Ref<engine::Transform> aimingEffect;
    engine::Ref<engine::GameObject> lastSpawnedObject;
    engine::Ref<Bullet> lastSpawnedBullet;
    // Replays of other clients' spawns refused (outside a use, repeated, too far, unequipped).
    int droppedReplays = 0;
    int acceptedReplays = 0;
    // The pose and the elapsed time the last accepted replay counted, for the network log.
    engine::Vector3 lastReplayPosition;
    float lastReplayElapsed = 0;

    void Activate() override;
    void OnInitialized() override;
    void Fire() override;
    void Reset() override;

    virtual void ShowAimingEffect(engine::Transform* parent, float radius, float height);
    virtual void SpawnLocalBullet(const engine::TemplateRef& prefab, float elapsed,
                                  const engine::Vector3& position, const engine::Quaternion& rotation,
                                  float lifetime, int targetActorId);
    virtual void HideAimingEffect();
    virtual engine::GameObject* SpawnNetworkBullet(const engine::TemplateRef& prefab,
                                                   const engine::Vector3& position,
                                                   const engine::Quaternion& rotation, float lifetime,
                                                   int targetActorId);
    virtual int GetTargetActorId();

    // The 14-value creation record of a networked bullet of this spell, as SpawnNetworkBullet
    // sends it for a template bullet of that gravity factor.
    ProjectileSpawnData SpawnRecord(float gravityFactor, float lifetime, int targetActorId) const;

    // What is wrong with this spell's design values, naming the field; empty when nothing. The
    // load-time check and the forms' own refusals use it.
    virtual std::string ConfigProblem() const;

protected:
    // How the caster's body casts as the action begins: the whole body, not to be cut short, or
    // the upper body, aimed, which a hit may cut short.
    enum class CastPose { WholeBody, AimedUpperBody };
    void EnterCastAnimation(CastPose pose, bool turnToAim = true);
    // Where the caster stands; the ability's own place without one.
    engine::Vector3 CasterPosition() const;
    // The ability base's start with the spell's preparation action and start effects.
    void StartSpell();
    // A replay of the owner's spawn counts only inside a use this copy was told of, once, and
    // near this copy of the caster; `what` names the spell in the log. The elapsed time comes
    // back clamped to [0, maxElapsed].
    bool AcceptReplay(const engine::Vector3& position, float& elapsed, float maxElapsed);
    void DropReplay(const std::string& why);
    // The seconds a bullet of this template needs over the spell's reach (its lifetime, else the
    // network's lag bound, when it does not move).
    float FlightTime(const engine::TemplateRef& prefab, float lifetime) const;
    // The check of a bullet template field: set, a Bullet at its root and, when networked, one
    // of the templates every client knows by name.
    static std::string BulletTemplateProblem(const std::string& field, const engine::TemplateRef& prefab);

private:
    bool replayOpen_ = false;
    engine::Ref<engine::GameObject> aimingEffectObject_;
};

}  // namespace VDR

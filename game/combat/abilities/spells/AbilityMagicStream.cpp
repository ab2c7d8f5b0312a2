#include "game/combat/abilities/spells/AbilityMagicStream.h"

#include "game/actor/Actor.h"
#include "game/actor/ActorController.h"
#include "game/actor/ActorData.h"
#include "game/combat/bullets/stream/BulletStream.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/Weapon.h"
#include "platform/engine/Fields.h"

namespace VDR {

namespace {
// The controller's answer when it aims at nothing.
constexpr float kNoAimX = -9999;
}  // namespace

void AbilityMagicStream::Initialize(int id, ComponentFinder& finder, const ItemDataAbility* item) {
    AbilityMagic::Initialize(id, finder, item);
    if (BulletStream* s = stream.TryGet()) s->SetStreamActive(false);
}

void AbilityMagicStream::SetWeaponAiming(bool on) {
    ActorWeaponsManager* weapons = weaponsManager.TryGet();
    if (!weapons) return;
    BulletStream* s = stream.TryGet();
    weapons->SetAiming(on, overrideActiveWeaponAimingSettings, maxRange, s ? s->GetAimProjectileSpeed() : 0,
                       s ? s->GetAimGravity() : engine::Vector3::zero);
}

void AbilityMagicStream::BeginAction() {
    AbilityMagic::BeginAction();
    EnterCastAnimation(CastPose::AimedUpperBody);
}

void AbilityMagicStream::Fire() {
    AbilityMagic::Fire();
    BulletStream* s = stream.TryGet();
    if (!s) return;
    const ActorData* data = actorData.TryGet();
    // This use's values; the stream takes the damage as per second. It never takes a target.
    s->Setup(Bullet::kAbilitySource, 0, itemId, data ? data->actorId : 0, data ? data->playerId : 0,
             data ? data->teamId : 0, power, 0, ballisticsId, force, maxRange, -1, damageType, &targetEffects,
             nullptr);
    s->SetStreamActive(true);
    AimStream();
}

void AbilityMagicStream::Tick() {
    AbilityMagic::Tick();
    AimStream();
}

void AbilityMagicStream::AimStream() {
    BulletStream* s = stream.TryGet();
    if (!s || !s->streamActive) return;
    engine::Transform* t = s->transform();
    const engine::Transform* holder = t->parent();
    const engine::Quaternion rest = holder ? holder->rotation() : engine::Quaternion::identity;
    // The beam leaves beside the hand and would run parallel to the caster's heading, past a
    // target it faces and over or under one on another level: it points at what the caster aims at.
    engine::Vector3 direction = rest * engine::Vector3::forward;
    const Actor* a = actor.TryGet();
    if (ActorController* controller = a ? a->GetCurrentController() : nullptr) {
        const engine::Vector3 aim = controller->GetAimPoint();
        if (aim.x > kNoAimX) direction = Weapon::TurnedToAim(direction, t->position(), aim);
    }
    t->SetRotation(engine::Quaternion::LookRotation(direction, engine::Vector3::up));
}

void AbilityMagicStream::Reset() {
    AbilityMagic::Reset();
    if (BulletStream* s = stream.TryGet()) s->SetStreamActive(false);
}

std::string AbilityMagicStream::ConfigProblem() const {
    if (std::string p = AbilityMagic::ConfigProblem(); !p.empty()) return p;
    const BulletStream* s = stream.TryGet();
    if (!s) return "stream: not set";
    if (std::string p = s->ConfigProblem(); !p.empty()) return "stream: " + p;
    return {};
}

VDR_DERIVED_COMPONENT(AbilityMagicStream, AbilityMagic, stream);

}  // namespace VDR

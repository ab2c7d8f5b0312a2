/*
 * Holds two independent components that reach actors through SceneActorHooks. The border zone
 * remembers the collider that entered and switches its particles on trigger messages, with Update
 * covering a lost collider; the ground setter does its work once in Start.
 */
#include "game/scene/SceneBorders.h"

#include "game/core/GameConstants.h"
#include "platform/engine/Fields.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

void BorderVisualiser::SetShowing(bool flag) {
    isShowing = flag;
    engine::ParticleSystem* ps = borderParticles.TryGet();
    if (!ps) return;
    if (flag)
        ps->Play();
    else
        ps->Stop();
}

void BorderVisualiser::Start() {
    SetShowing(false);
}

void BorderVisualiser::Update() {
    // The character destroyed inside the zone never leaves it.
    if (isShowing && !trackedCollider) SetShowing(false);
}

void BorderVisualiser::OnTriggerEnter(engine::Collider* other) {
    const engine::GameObject* local = SceneActorHooks::LocalCharacter();
    if (!other || !local || other->gameObject() != local) return;
    trackedCollider = other;
    SetShowing(true);
}

void BorderVisualiser::OnTriggerExit(engine::Collider* other) {
    // Other colliders leaving the zone are ignored, even those of the same character.
    if (other && trackedCollider == other) SetShowing(false);
}

void BuildingNormalSetter::Start() {
    engine::Transform* model = SceneActorHooks::ModelTransform(gameObject());
    if (!model) return;
    // Triggers are ignored, so a zone's volume is not taken for ground. A miss leaves the rotation
    // alone.
    if (!engine::Physics::Raycast(model->position() + engine::Vector3::up * 5, -engine::Vector3::up,
                                  groundHit, 10, GameConstants::FLOOR_LAYERS,
                                  engine::QueryTriggerInteraction::Ignore))
        return;
    // Forward is kept exactly and up comes only as near the normal as that allows.
    model->SetRotation(engine::Quaternion::LookRotation(model->forward(), groundHit.normal));
}

VDR_COMPONENT(BorderVisualiser, borderParticles);
VDR_REQUIRED_REFS(BorderVisualiser, borderParticles);
VDR_COMPONENT(BuildingNormalSetter);

}  // namespace VDR

/*
 * Caches the held model's mesh and material in InitTransform and puts them on the bullet after a
 * throw. The local path (ConsumeShot) and the remote one (SpawnNetworkProjectile) both end in
 * SkinSpawnedSince, while bow states and Tick handle the model in the hand.
 */
#include "game/combat/weapons/WeaponProjectileAnimatedThrow.h"

#include "game/combat/bullets/projectiles/BulletProjectileVisible.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/Renderer.h"

namespace VDR {

void WeaponProjectileAnimatedThrow::InitTransform() {
    WeaponProjectileAnimated::InitTransform();
    engine::Transform* model = weaponModel.TryGet();
    if (!model) return;
    if (const auto* filter = model->GetComponentInChildren<engine::MeshFilter>(true))
        thrownMesh_ = filter->sharedMesh;
    if (thrownMesh_)
        if (const auto* renderer = model->GetComponentInChildren<engine::MeshRenderer>(true))
            thrownMaterial_ = renderer->sharedMaterial();
}

void WeaponProjectileAnimatedThrow::OnBowAnimationEvent(int state) {
    WeaponProjectileAnimated::OnBowAnimationEvent(state);
    throwState_ = state;
    if (engine::Transform* model = weaponModel.TryGet()) {
        model->gameObject()->SetActive(state != 2);
        // Clears any turn that Tick's alignment left on the model, so a new state starts from the
        // parent's orientation.
        model->SetLocalRotation(engine::Quaternion::identity);
    }
}

void WeaponProjectileAnimatedThrow::ConsumeShot() {
    // The count must be read before the base call: 4 before and 4 after means nothing was
    // launched, 4 and 5 means there is a new bullet to skin.
    const int before = volleysSpawned();
    WeaponProjectileAnimated::ConsumeShot();
    SkinSpawnedSince(before);
}

void WeaponProjectileAnimatedThrow::SpawnNetworkProjectile(float elapsed, const engine::Vector3& position,
                                                           const engine::Quaternion& rotation,
                                                           int targetActorId) {
    const int before = volleysSpawned();
    WeaponProjectileAnimated::SpawnNetworkProjectile(elapsed, position, rotation, targetActorId);
    SkinSpawnedSince(before);
}

void WeaponProjectileAnimatedThrow::SkinSpawnedSince(int volleysBefore) {
    if (volleysSpawned() == volleysBefore) return;
    // Bullets of another class keep their own look.
    if (auto* visible = dynamic_cast<BulletProjectileVisible*>(spawnedBullet()))
        visible->SetAppearance(thrownMesh_, thrownMaterial_);
}

void WeaponProjectileAnimatedThrow::Tick() {
    WeaponProjectileAnimated::Tick();
    // Only state 1 aligns the model, and it does so each frame because the hand keeps moving; the
    // base tick has already run by then.
    if (!alignModelWhileDrawn || throwState_ != 1) return;
    engine::Transform* model = weaponModel.TryGet();
    const engine::Transform* hand = weaponTransform.TryGet();
    if (model && hand) model->SetForward(hand->forward());
}

VDR_DERIVED_COMPONENT(WeaponProjectileAnimatedThrow, WeaponProjectileAnimated, alignModelWhileDrawn);

}  // namespace VDR

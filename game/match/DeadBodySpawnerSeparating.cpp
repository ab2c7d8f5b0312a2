/*
 * Turns the character's own model into its corpse instead of spawning one. SpawnDeadBody first
 * saves what must stay behind, then detaches the model, switches its ragdoll on and gives it a
 * lifetime, and throws it last. Visibility decides on the cloak springs and the weapon drop.
 */
#include "game/match/DeadBodySpawnerSeparating.h"

#include "game/actor/ActorStatsManager.h"
#include "game/actor/ActorVisibilityChecker.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/scene/BoneChainPhysics.h"
#include "game/scene/VisualEffectBase.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"

namespace VDR {

void DeadBodySpawnerSeparating::ListMissing(std::vector<std::string>& missing) const {
    if (!actorRigidbody) missing.push_back("rigidBody");
    if (!ragdollMainRigidbody) missing.push_back("ragdollMainRigidbody");
    const ComponentFinder* f = componentFinder.TryGet();
    // Without a registry the remaining checks have nothing to read.
    if (!f) return;
    if (!f->modelTransform) missing.push_back("modelTransform");
    if (!f->centerPoint) missing.push_back("centerPoint");
    if (!f->visibilityChecker) missing.push_back("visibilityChecker");
    if (!f->weaponsManager) missing.push_back("weaponsManager");
}

engine::Vector3 DeadBodySpawnerSeparating::LaunchVelocity(const engine::Vector3& velocity,
                                                          const engine::Vector3& force) {
    engine::Vector3 v = velocity * 5.0f + force * 25.0f;
    // Velocity 4 with no force gives 20 and stays; adding a force of 1 in the same direction gives
    // 45, cut to 25 with the direction kept.
    if (v.sqrMagnitude() > kMaxSpeed * kMaxSpeed) v = v.normalized() * kMaxSpeed;
    return v;
}

void DeadBodySpawnerSeparating::SpawnDeadBody(const engine::Vector3& force) {
    DeadBodySpawner::SpawnDeadBody(force);
    ComponentFinder& finder = *componentFinder;
    const bool visible = finder.visibilityChecker->visible;
    // Done before the model is cut loose, so the centre point cannot leave with it.
    finder.centerPoint->SetParent(transform());
    // Comes before the ragdoll loop, so a collider serving both purposes ends up enabled.
    if (ActorStatsManager* stats = finder.statsManager.TryGet()) stats->SetHitCollidersEnabled(false);
    // A chain that was already off is left untouched, even on screen.
    if (BoneChainPhysics* springs = finder.cloakBoneChain.TryGet(); springs && springs->enabled()) {
        springs->gravity = engine::Vector3(0, -0.3f, 0);
        springs->SetEnabled(visible);
    }
    engine::Transform& model = *finder.modelTransform;
    // With no parent the model outlives the character object, which is destroyed soon after.
    model.SetParent(nullptr);
    for (const auto& ref : ragdollRigidbodies) {
        engine::Rigidbody& body = *ref;
        // Must happen before the launch below, as a kinematic body would not follow its velocity.
        body.isKinematic = false;
        body.useGravity = true;
    }
    for (const auto& ref : ragdollColliders) {
        engine::Collider& collider = *ref;
        collider.SetEnabled(true);
        collider.gameObject()->SetLayer(kRagdollLayer);
    }
    VisualEffectBase* life = model.gameObject()->AddComponent<VisualEffectBase>();
    life->playDuration = kBodyLifeTime;
    life->releaseMode = VfxReleaseMode::Destroy;

    const engine::Vector3 velocity = actorRigidbody->velocity();
    // Drawn whether or not the character is visible; an unseen one then drops nothing.
    const bool drop = engine::Random::Range(0, 2) == 0;
    if (visible && drop) finder.weaponsManager->DropWeapons(velocity.normalized() + force.normalized());
    ragdollMainRigidbody->SetVelocity(LaunchVelocity(velocity, force));
}

VDR_DERIVED_COMPONENT(DeadBodySpawnerSeparating, DeadBodySpawner, ragdollMainRigidbody, ragdollRigidbodies,
                      ragdollColliders);

}  // namespace VDR

/*
 * Drives a corpse from a dressed, posed character to a falling ragdoll, and resets it for its next
 * use. SetRenderer and Adopt take over the character's looks, ActivateRagdoll and AddForces set
 * the bodies moving, and SetPose stops the animator after one last frame. SetPose also marks the
 * corpse as used, which is what makes the next OnEnable clean it up.
 */
#include "game/match/DeadBody.h"

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/SpringBone.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/Renderer.h"

namespace VDR {

void DeadBody::AddForces(const engine::Vector3& movementVelocity, const engine::Vector3& externalForce) {
    engine::Rigidbody& body = *mainRigidbldy;
    body.SetVelocity(movementVelocity);
    body.AddForce(externalForce, engine::ForceMode::Impulse);
}

void DeadBodySkinnedMesh::ActivateRagdoll(bool activate) {
    // Each listed body must be alive here; OnEnable, by contrast, skips the ones that are gone.
    for (const auto& ref : ragdollRigidBodies) ref->isKinematic = !activate;
}

void DeadBodySkinnedMesh::ActivateDynamicBone(bool activate) {
    if (auto* spring = gameObject()->GetComponent<engine::SpringBone>()) spring->SetEnabled(activate);
}

void DeadBodySkinnedMesh::AddForces(const engine::Vector3& movementVelocity,
                                    const engine::Vector3& externalForce) {
    const engine::Vector3 v = movementVelocity * 10.0f + externalForce * 10.0f;
    engine::Rigidbody& body = *mainRigidbldy;
    if (v.sqrMagnitude() > kMaxSpeed * kMaxSpeed)
        body.SetVelocity(v.normalized() * kMaxSpeed);
    else
        body.SetVelocity(v.normalized());
}

void DeadBodySkinnedMesh::SetRenderer(const std::shared_ptr<const engine::Mesh>& mesh,
                                      const std::shared_ptr<engine::Material>& material) {
    engine::SkinnedMeshRenderer& renderer = *skinnedMeshRenderer;
    // The corpse never shares the character's mesh; the copy goes with the corpse (or the next one).
    ownMesh_ = mesh ? mesh->Copy() : nullptr;
    // Without a mesh the renderer is emptied, while a missing material leaves the one it already
    // has.
    renderer.sharedMesh = ownMesh_;
    if (material) renderer.SetMaterial(material);
}

void DeadBodySkinnedMesh::SetPose() {
    // Set before the coroutine starts, so a corpse disabled during the wait is still reset when it
    // comes back.
    used_ = true;
    StartCoroutine(SetPoseCor());
}

engine::Coroutine DeadBodySkinnedMesh::SetPoseCor() {
    // Held as a Ref because the corpse may be destroyed during the wait; the pointer is fetched
    // anew afterwards.
    engine::Ref<engine::Animator> animator = gameObject()->GetComponent<engine::Animator>();
    // Stopping the animator at once would leave the copied pose unapplied to the bones.
    co_await engine::WaitForEndOfFrame{};
    if (engine::Animator* a = animator.TryGet()) a->SetEnabled(false);
}

void DeadBodySkinnedMesh::OnEnable() {
    // The first activation comes before any use, so there is nothing to undo.
    if (!used_) return;
    for (const auto& ref : adopted_)
        if (engine::Transform* t = ref.TryGet()) engine::Destroy(t->gameObject());
    adopted_.clear();
    if (auto* animator = gameObject()->GetComponent<engine::Animator>()) animator->SetEnabled(true);
    for (const auto& ref : ragdollRigidBodies)
        if (engine::Rigidbody* body = ref.TryGet()) {
            body->isKinematic = true;
            // Without this the last launch could carry over into the next death.
            body->SetVelocity(engine::Vector3::zero);
        }
}

void DeadBodySkinnedMesh::OnDestroy() {
    // The renderer is cleared only while it still shows this corpse's copy; a mesh set by someone
    // else stays.
    if (engine::SkinnedMeshRenderer* renderer = skinnedMeshRenderer.TryGet();
        renderer && renderer->sharedMesh == ownMesh_)
        renderer->sharedMesh.reset();
    ownMesh_.reset();
}

VDR_COMPONENT(DeadBody, mainRigidbldy);
VDR_DERIVED_COMPONENT(DeadBodySkinnedMesh, DeadBody, skinnedMeshRenderer, rightHandBone, leftHandBone,
                      backBone, ragdollRigidBodies);

}  // namespace VDR

#pragma once
// The component on a corpse template that the dead-body spawners talk to. The base gives the
// main body the dying character's motion; the skinned form is a ragdoll that takes a copy of the
// character's mesh and holds the character's pose for one frame before the ragdoll takes over.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class Material;
class Mesh;
class Rigidbody;
class SkinnedMeshRenderer;
}  // namespace engine

namespace VDR {

class DeadBody : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody> mainRigidbldy;

    virtual void ActivateRagdoll(bool /*activate*/) {}
    virtual void ActivateDynamicBone(bool /*activate*/) {}
    // The main body's velocity := movementVelocity, then externalForce as an impulse.
    virtual void AddForces(const engine::Vector3& movementVelocity, const engine::Vector3& externalForce);
    virtual void SetRenderer(const std::shared_ptr<const engine::Mesh>& /*mesh*/,
                             const std::shared_ptr<engine::Material>& /*material*/) {}
    virtual void SetPose() {}
};

class DeadBodySkinnedMesh : public DeadBody {
public:
    static constexpr float kMaxSpeed = 20.0f;

    engine::Ref<engine::SkinnedMeshRenderer> skinnedMeshRenderer;
    engine::Ref<engine::Transform> rightHandBone;
    engine::Ref<engine::Transform> leftHandBone;
    engine::Ref<engine::Transform> backBone;
    std::vector<engine::Ref<engine::Rigidbody>> ragdollRigidBodies;

    // Every ragdoll body simulated (true) or kinematic (false), in order.
    void ActivateRagdoll(bool activate) override;
    // The corpse's own spring bone, when it has one.
    void ActivateDynamicBone(bool activate) override;
    // Velocity along 10 x (velocity + force): 20 when that is faster than 20, else 1; no impulse.
    void AddForces(const engine::Vector3& movementVelocity, const engine::Vector3& externalForce) override;
    // A copy of the mesh of the corpse's own, shown with that material.
    void SetRenderer(const std::shared_ptr<const engine::Mesh>& mesh,
                     const std::shared_ptr<engine::Material>& material) override;
    // The animator runs to the end of this frame, then stops: the ragdoll has the pose.
    void SetPose() override;

    // An attachment moved onto the corpse: it goes when the corpse is reused.
    void Adopt(engine::Transform& attachment) { adopted_.emplace_back(&attachment); }

    // A corpse back from the pool is whole again: animator on, ragdoll kinematic, the last
    // character's attachments gone.
    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::Coroutine SetPoseCor();
    std::shared_ptr<engine::Mesh> ownMesh_;
    std::vector<engine::Ref<engine::Transform>> adopted_;
    bool used_ = false;
};

}  // namespace VDR

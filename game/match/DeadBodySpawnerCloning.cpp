/*
 * Builds a pooled corpse that looks and moves like the dying character. SpawnDeadBody runs in a
 * fixed order: spawn the template, copy mesh and material, move the attachments, start the ragdoll
 * with its push, copy the animation, set the lifetime and perhaps drop the weapons. The
 * attachments really leave the character, so the character is not whole afterwards. spawnAllowed
 * closes on the first accepted request.
 */
#include "game/match/DeadBodySpawnerCloning.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "game/actor/ComponentFinder.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/core/ObjectPool.h"
#include "game/match/DeadBody.h"
#include "game/scene/BoneChainPhysics.h"
#include "game/scene/VisualEffectBase.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/AnimatorController.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"

namespace VDR {

namespace {
// These index the bones array in SpawnDeadBody, so both must keep the same order.
constexpr int kBack = 0, kLeftHand = 1, kRightHand = 2;
}  // namespace

std::vector<std::pair<engine::Transform*, int>> DeadBodySpawnerCloning::AttachmentPoints(
    const ComponentFinder& f) {
    const std::pair<const engine::Ref<engine::Transform>*, int> all[] = {
        {&f.weaponSocket9, kBack},      {&f.weaponSocket11, kBack},     {&f.weaponSocket12, kBack},
        {&f.weaponSocket5, kLeftHand},  {&f.weaponSocket6, kLeftHand},  {&f.weaponSocket7, kLeftHand},
        {&f.weaponSocket1, kRightHand}, {&f.weaponSocket2, kRightHand}, {&f.weaponSocket3, kRightHand},
    };
    std::vector<std::pair<engine::Transform*, int>> out;
    // Sockets the character lacks are left out, so the result may be shorter than the table or
    // empty.
    for (const auto& [ref, group] : all)
        if (engine::Transform* t = ref->TryGet()) out.emplace_back(t, group);
    return out;
}

void DeadBodySpawnerCloning::ListMissing(std::vector<std::string>& missing) const {
    if (!deadBodyTemplate) missing.push_back("deadBodyTemplate");
    if (!actorRigidbody) missing.push_back("rigidBody");
    const ComponentFinder* f = componentFinder.TryGet();
    // Without a registry this gap goes unreported, as there is nothing to look it up in.
    if (f && !f->weaponsManager) missing.push_back("weaponsManager");
}

void DeadBodySpawnerCloning::SpawnDeadBody(const engine::Vector3& force) {
    DeadBodySpawner::SpawnDeadBody(force);
    if (!spawnAllowed) return;
    // Cleared before anything can throw, so a failed spawn is not tried again by a later request.
    spawnAllowed = false;
    if (!deadBodyTemplate) throw std::runtime_error("cloning dead body spawner: no deadBodyTemplate");
    ComponentFinder& finder = *componentFinder;
    // Pooled, so the body that goes back after its lifetime serves the next death.
    ObjectPool::CreatePool(PoolTemplate(deadBodyTemplate), 0);
    engine::GameObject* body =
        ObjectPool::Spawn(PoolTemplate(deadBodyTemplate), transform()->position(), transform()->rotation());
    if (!body)
        throw std::runtime_error("cloning dead body spawner: '" + deadBodyTemplate->name() +
                                 "' did not build");
    DeadBodySkinnedMesh* deadBody = body->GetComponent<DeadBodySkinnedMesh>();
    if (!deadBody) {
        // Handed back before the throw, or the undressed body would stay standing in the scene.
        ObjectPool::Recycle(body);
        throw std::runtime_error("cloning dead body spawner: '" + deadBodyTemplate->name() +
                                 "' has no DeadBodySkinnedMesh");
    }

    // The first skinned renderer alone dresses the corpse; if it is gone the template keeps its
    // own look.
    if (!finder.skinnedRenderers.empty())
        if (engine::SkinnedMeshRenderer* renderer = finder.skinnedRenderers.front().TryGet()) {
            // The corpse's own material: a later change of the character's leaves it alone.
            std::shared_ptr<engine::Material> own = renderer->material();
            deadBody->SetRenderer(renderer->sharedMesh,
                                  own ? std::make_shared<engine::Material>(*own) : nullptr);
        }

    // Ordered as kBack, kLeftHand, kRightHand; a bone missing on the template gives null.
    engine::Transform* bones[] = {deadBody->backBone.TryGet(), deadBody->leftHandBone.TryGet(),
                                  deadBody->rightHandBone.TryGet()};
    for (const auto& [point, group] : AttachmentPoints(finder)) {
        engine::Transform* bone = bones[group];
        // With no bone to go to, the attachment stays on the character.
        if (!bone) continue;
        attachmentBoneMap.emplace_back(point, bone);
    }
    for (const auto& [pointRef, boneRef] : attachmentBoneMap) {
        engine::Transform& point = *pointRef;
        // The local pose is read before the move and written back after it, so the attachment sits
        // on the bone exactly as it sat on its old parent, whatever reparenting does to the local
        // values.
        const engine::Vector3 localPosition = point.localPosition();
        const engine::Quaternion localRotation = point.localRotation();
        point.SetParent(boneRef.TryGet());
        point.SetLocalPosition(localPosition);
        point.SetLocalRotation(localRotation);
        // Registers the attachment for removal; otherwise the next character's corpse would still
        // carry it.
        deadBody->Adopt(point);
    }

    // Must precede AddForces: a kinematic body does not move by the velocity it is given.
    deadBody->ActivateRagdoll(true);
    // A character without a movement body still leaves a corpse, pushed by the hit alone.
    const engine::Vector3 velocity = actorRigidbody ? actorRigidbody->velocity() : engine::Vector3::zero;
    deadBody->AddForces(velocity, force);
    const BoneChainPhysics* springs = finder.cloakBoneChain.TryGet();
    // The corpse's cloak swings only if the character's chain was running at death.
    deadBody->ActivateDynamicBone(springs && springs->enabled());
    CopyAnimatorState(*body, *deadBody);

    VisualEffectBase* life = body->GetComponent<VisualEffectBase>();
    // A body from the pool may already carry the component from its last use, so every setting is
    // written again and the phase reset.
    if (!life) life = body->AddComponent<VisualEffectBase>();
    life->delayTime = 0;
    life->fadeTime = 0;
    life->playDuration = kBodyLifeTime;
    life->releaseMode = VfxReleaseMode::Recycle;
    life->ResetPhase();

    // The draw is 0 or 1; on 1 the weapons stay with the character.
    if (engine::Random::Range(0, 2) == 1) return;
    // Each part has a length of at most 1, so the sum is at most 2: the directions count, not the
    // speed or the strength of the hit.
    if (ActorWeaponsManager* weapons = finder.weaponsManager.TryGet())
        weapons->DropWeapons(velocity.normalized() + force.normalized());
}

void DeadBodySpawnerCloning::CopyAnimatorState(engine::GameObject& body, DeadBodySkinnedMesh& deadBody) {
    engine::Animator* target = body.GetComponent<engine::Animator>();
    engine::Animator* source = actorAnimator.TryGet();
    if (target && source && target->controller() && source->controller()) {
        // A character with 4 layers and a body with 2 give min(3, 4, 2) = 2, which keeps every
        // index valid on both animators and in the arrays.
        const int layers = std::min({kLayers, source->layerCount(), target->layerCount()});
        float weights[kLayers] = {};
        engine::AnimatorStateInfo states[kLayers];
        for (int l = 0; l < layers; ++l) {
            weights[l] = source->GetLayerWeight(l);
            states[l] = source->GetCurrentAnimatorStateInfo(l);
        }
        for (const engine::AnimatorControllerParameter& p : target->parameters()) {
            bool known = false;
            // The two controllers may differ, so a parameter is copied only if the source has one
            // of the same name hash and type.
            for (const engine::AnimatorControllerParameter& q : source->parameters())
                if (q.nameHash == p.nameHash && q.type == p.type) known = true;
            if (!known) continue;
            switch (p.type) {
                case engine::AnimatorControllerParameterType::Float:
                    target->SetFloat(p.nameHash, source->GetFloat(p.nameHash));
                    break;
                case engine::AnimatorControllerParameterType::Int:
                    target->SetInteger(p.nameHash, source->GetInteger(p.nameHash));
                    break;
                case engine::AnimatorControllerParameterType::Bool:
                    target->SetBool(p.nameHash, source->GetBool(p.nameHash));
                    break;
                // Triggers are not copied: the states themselves are set below.
                default:
                    break;
            }
        }
        for (int l = 0; l < layers; ++l) target->SetLayerWeight(l, weights[l]);
        for (int l = 0; l < layers; ++l)
            if (target->HasState(l, states[l].fullPathHash))
                target->Play(states[l].fullPathHash, l, states[l].normalizedTime);
    }
    // Runs even when nothing was copied: it is what stops the animator, which would otherwise keep
    // driving the ragdoll's bones, and what marks the corpse for clean-up on reuse.
    deadBody.SetPose();
}

VDR_DERIVED_COMPONENT(DeadBodySpawnerCloning, DeadBodySpawner, deadBodyTemplate);

}  // namespace VDR

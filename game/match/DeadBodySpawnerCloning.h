#pragma once
// The body from a corpse template, dressed as the character: a copy of its mesh and of its
// material, its carried attachments moved onto the corpse's hands and back, its animation pose
// for one frame, then a ragdoll falling with its speed and the killing push. The body goes back
// to the pool 5 s later; half of the time the character's weapons fly off as debris. One body per
// spawner.
#include <utility>
#include <vector>

#include "game/match/DeadBodySpawner.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"

namespace engine {
class GameObject;
}

namespace VDR {

class DeadBodySkinnedMesh;

class DeadBodySpawnerCloning : public DeadBodySpawner {
public:
    static constexpr float kBodyLifeTime = 5.0f;
    static constexpr int kLayers = 3;

    engine::TemplateRef deadBodyTemplate;
    // Each attachment point of the character and the body bone it went to, in entry order.
    std::vector<std::pair<engine::Ref<engine::Transform>, engine::Ref<engine::Transform>>> attachmentBoneMap;

    void SpawnDeadBody(const engine::Vector3& force) override;
    // The character's layer weights, states and times (layers 0 to 2) and its float, int and bool
    // parameters onto the body's animator; then the body holds that pose for this frame.
    void CopyAnimatorState(engine::GameObject& body, DeadBodySkinnedMesh& deadBody);

    // The registry's attachment points by group: back, left hand, right hand.
    static std::vector<std::pair<engine::Transform*, int>> AttachmentPoints(const ComponentFinder& finder);

protected:
    void ListMissing(std::vector<std::string>& missing) const override;
};

}  // namespace VDR

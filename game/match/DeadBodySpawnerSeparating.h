#pragma once
// The character's own model becomes the body: the centre point stays with the spawner, the
// model is cut loose, its ragdoll switched on (layer 16), thrown along the last hit at up to 25
// and destroyed 5 s later. A character on screen keeps its spring bones going and, half of the
// time, drops its weapons.
#include <vector>

#include "game/match/DeadBodySpawner.h"

namespace engine {
class Collider;
}

namespace VDR {

class DeadBodySpawnerSeparating : public DeadBodySpawner {
public:
    static constexpr float kMaxSpeed = 25.0f;
    static constexpr int kRagdollLayer = 16;
    static constexpr float kBodyLifeTime = 5.0f;

    engine::Ref<engine::Rigidbody> ragdollMainRigidbody;
    std::vector<engine::Ref<engine::Rigidbody>> ragdollRigidbodies;
    std::vector<engine::Ref<engine::Collider>> ragdollColliders;

    void SpawnDeadBody(const engine::Vector3& force) override;
    // 5 x velocity + 25 x force, cut to 25 when faster.
    static engine::Vector3 LaunchVelocity(const engine::Vector3& velocity, const engine::Vector3& force);

protected:
    void ListMissing(std::vector<std::string>& missing) const override;
};

}  // namespace VDR

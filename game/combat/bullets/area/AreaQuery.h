#pragma once
// The colliders of one overlap query, copied out of the shared 12-slot buffer right after the
// query: a hand-off may reach death routines and child spawns that fill the buffer again.
#include <array>

#include "game/core/GameUtils.h"
#include "platform/engine/Object.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class Collider;
}

namespace VDR {

struct AreaQuery {
    std::array<engine::Ref<engine::Collider>, 12> colliders;
    int count = 0;

    int Sphere(const engine::Vector3& center, float radius, int layerMask);
    int Capsule(const engine::Vector3& start, const engine::Vector3& end, float radius, int layerMask);
    engine::Collider* operator[](int i) const { return colliders[static_cast<size_t>(i)].TryGet(); }

private:
    int Keep(int found);
};

}  // namespace VDR

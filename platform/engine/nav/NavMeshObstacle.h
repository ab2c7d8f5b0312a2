#pragma once
// A box or capsule that, while enabled and carving, cuts its footprint (grown by the agent radius)
// out of the mesh: later paths go around it. Moving it or changing a field recuts it at the next
// navigation query.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

namespace detail::nav {
struct ObstacleAccess;
}

enum class NavMeshObstacleShape { Capsule = 0, Box = 1 };

class NavMeshObstacle : public Behaviour {
public:
    NavMeshObstacleShape shape = NavMeshObstacleShape::Box;
    Vector3 center;
    Vector3 size = Vector3::one;  // box
    float radius = 0.5f;          // capsule
    float height = 2.f;           // capsule
    bool carving = false;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend struct detail::nav::ObstacleAccess;
    struct Placed {
        NavMeshObstacleShape shape;
        Vector3 center, size;
        float radius, height;
        bool carving;
        bool operator==(const Placed&) const = default;
    };
    Placed Fields() const { return {shape, center, size, radius, height, carving}; }
    bool registered_ = false;
    uint32_t ref_ = 0;  // the mesh's handle of the cut, 0 when none
    uint64_t meshVersion_ = 0;
    Matrix4x4 placedAt_;
    Placed placed_{};
};

}  // namespace engine

#pragma once
// A box or capsule that, while enabled and carving, cuts its footprint out of the mesh: later
// paths go around it. Moving or resizing it recuts at the next navigation query.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Vector3.h"

namespace engine {

namespace detail::nav {
struct ObstacleAccess;
}

enum class NavMeshObstacleShape { Capsule, Box };

class NavMeshObstacle : public Behaviour {
public:
    NavMeshObstacleShape shape() const { return shape_; }
    void SetShape(NavMeshObstacleShape s) { shape_ = s, changed_ = true; }
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c) { center_ = c, changed_ = true; }
    const Vector3& size() const { return size_; }  // box
    void SetSize(const Vector3& s) { size_ = s, changed_ = true; }
    float radius() const { return radius_; }  // capsule
    void SetRadius(float r) { radius_ = r, changed_ = true; }
    float height() const { return height_; }  // capsule
    void SetHeight(float h) { height_ = h, changed_ = true; }
    bool carving() const { return carving_; }
    void SetCarving(bool on) { carving_ = on, changed_ = true; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend struct detail::nav::ObstacleAccess;
    NavMeshObstacleShape shape_ = NavMeshObstacleShape::Box;
    Vector3 center_;
    Vector3 size_ = Vector3::one;
    float radius_ = 0.5f, height_ = 2.f;
    bool carving_ = false;
    bool changed_ = true;
    bool registered_ = false;
    uint32_t ref_ = 0;  // the mesh's handle of the cut, 0 when none
    uint64_t meshVersion_ = 0;
    Matrix4x4 placed_;
};

}  // namespace engine

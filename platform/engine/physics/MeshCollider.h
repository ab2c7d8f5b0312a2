#pragma once
// A static triangle mesh (floors, ramps, walls). Surfaces are one-sided for rays, as engines ship:
// a ray meets a triangle only from its front, the side from which its corners run clockwise.
#include <memory>
#include <vector>

#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/Collider.h"

namespace engine {

struct CollisionMesh {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  // three vertex indices per triangle
};

class MeshCollider : public Collider {
public:
    const std::shared_ptr<const CollisionMesh>& sharedMesh() const { return mesh_; }
    // A mesh with an index out of range or a partial triangle is refused with an error.
    void SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh);

private:
    bool WorldShape(const Matrix4x4& localToWorld, const Vector3 axes[3], const float scale[3],
                    geom::Shape& out) const override;
    std::shared_ptr<const CollisionMesh> mesh_;
};

// In scenes and templates the mesh is written out as its field "sharedMesh": {"vertices":
// [[x, y, z], ...], "triangles": [0, 1, 2, ...]}, in the object's own space; instances of a
// template share it. Code may also set it.

}  // namespace engine

/*
 * Reads a collision mesh from JSON and registers MeshCollider with its two inspector fields. The
 * reader fills a new mesh, checks it as a whole, and only then hands it to the field.
 */
#include "platform/engine/physics/MeshCollider.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

#include "platform/engine/physics/PropertyFields.h"

namespace engine {

template <>
struct FieldTraits<std::shared_ptr<const CollisionMesh>> {
    // 1u << 20 is 1,048,576 vertices; the index list may be three times as long, 3,145,728
    // entries.
    static constexpr size_t kMaxVertices = 1u << 20;
    static void Read(const TemplateJson& j, std::shared_ptr<const CollisionMesh>& out, const FieldReader& r);
};

void FieldTraits<std::shared_ptr<const CollisionMesh>>::Read(const TemplateJson& j,
                                                             std::shared_ptr<const CollisionMesh>& out,
                                                             const FieldReader& r) {
    // Null is a valid value and means no mesh.
    if (j.is_null()) {
        out.reset();
        return;
    }
    r.Expect(j.is_object(), j, "mesh object");
    auto m = std::make_shared<CollisionMesh>();
    for (auto it = j.begin(); it != j.end(); ++it) {
        FieldReader at = r.At("." + it.key());
        if (it.key() == "vertices") {
            at.Expect(it->is_array() && it->size() <= kMaxVertices, *it,
                      "array of at most " + std::to_string(kMaxVertices) + " vertices");
            FieldTraits<std::vector<Vector3>>::Read(*it, m->vertices, at);
            for (size_t i = 0; i < m->vertices.size(); ++i) {
                const Vector3& v = m->vertices[i];
                if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
                    at.AtIndex(i).Fail("not a finite point");
            }
        } else if (it.key() == "triangles") {
            at.Expect(it->is_array() && it->size() <= 3 * kMaxVertices, *it, "array of vertex indices");
            FieldTraits<std::vector<int>>::Read(*it, m->triangles, at);
        } else {
            at.Fail("unknown field");
        }
    }
    // Indices are checked after the loop because "triangles" can be visited before "vertices",
    // when the vertex count would still be 0.
    const int n = static_cast<int>(m->vertices.size());
    // A missing "triangles" field ends up here too, as an empty list; seven indices fail because 7
    // % 3 is 1.
    if (m->triangles.empty() || m->triangles.size() % 3 != 0)
        r.At(".triangles").Fail("three vertex indices per triangle, at least one triangle");
    for (int i : m->triangles)
        if (i < 0 || i >= n) r.At(".triangles").Fail("index " + std::to_string(i) + " has no vertex");
    // From here on the mesh is reachable only as const, which lets several colliders share it.
    out = std::move(m);
}

VDR_PROPERTY_COMPONENT(MeshCollider, VDR_PROPERTY(MeshCollider, isTrigger, SetIsTrigger),
                       VDR_PROPERTY(MeshCollider, sharedMesh, SetSharedMesh));

}  // namespace engine

/*
 * Builds, copies and merges CPU meshes, reads them from templates, and gives a MeshFilter its own
 * copy on demand. Triangles index into the vertex list, so merging shifts them and the template
 * reader checks them. Bounds are stored, not computed on request: code that edits vertices
 * directly has to call RecalculateBounds.
 */
#include "platform/engine/render/Mesh.h"

#include <nlohmann/json.hpp>
#include "platform/engine/Fields.h"

namespace engine {

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = Bounds();
        return;
    }
    // Seeded with a real vertex: starting from zero would stretch the box to the origin.
    Vector3 mn = vertices.front(), mx = vertices.front();
    for (const Vector3& v : vertices) mn = Vector3::Min(mn, v), mx = Vector3::Max(mx, v);
    bounds.SetMinMax(mn, mx);
}

std::shared_ptr<Mesh> Mesh::Copy() const {
    auto copy = std::make_shared<Mesh>(*this);
    copy->name = name + "(Clone)";
    return copy;
}

void Mesh::Clear() {
    vertices.clear();
    triangles.clear();
    bindposes.clear();
    bounds = Bounds();
}

void Mesh::CombineMeshes(const std::vector<CombineInstance>& parts) {
    // Collected aside, since a part may be this very mesh and its vertices must stay intact until
    // they are read.
    std::vector<Vector3> v;
    std::vector<int> t;
    for (const auto& part : parts) {
        if (!part.mesh) continue;
        // Vertices already merged shift this part's indices: after a part of 4 vertices, triangle
        // 0, 1, 2 becomes 4, 5, 6.
        int base = static_cast<int>(v.size());
        for (const Vector3& p : part.mesh->vertices) v.push_back(part.transform.MultiplyPoint3x4(p));
        for (int i : part.mesh->triangles) t.push_back(base + i);
    }
    vertices = std::move(v);
    triangles = std::move(t);
    RecalculateBounds();
}

void FieldTraits<Bounds>::Read(const TemplateJson& j, Bounds& out, const FieldReader& r) {
    r.Expect(j.is_object() && j.contains("center") && j.contains("size") && j.size() == 2, j,
             "{\"center\": [x, y, z], \"size\": [x, y, z]}");
    Vector3 c, s;
    detail::ReadValue(j["center"], c, r.At(".center"));
    detail::ReadValue(j["size"], s, r.At(".size"));
    out = Bounds(c, s);
}

void FieldTraits<std::shared_ptr<Mesh>>::Read(const TemplateJson& j, std::shared_ptr<Mesh>& out,
                                              const FieldReader& r) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    r.Expect(j.is_object(), j, "mesh object");
    auto m = std::make_shared<Mesh>();
    bool explicitBounds = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        FieldReader at = r.At("." + it.key());
        if (it.key() == "name") {
            detail::ReadValue(*it, m->name, at);
        } else if (it.key() == "vertices") {
            FieldTraits<std::vector<Vector3>>::Read(*it, m->vertices, at);
        } else if (it.key() == "triangles") {
            FieldTraits<std::vector<int>>::Read(*it, m->triangles, at);
        } else if (it.key() == "bounds") {
            FieldTraits<Bounds>::Read(*it, m->bounds, at);
            explicitBounds = true;
        } else {
            at.Fail("unknown field");
        }
    }
    // Checked after the loop, because the vertices may be read after the triangles.
    if (m->triangles.size() % 3 != 0) r.At(".triangles").Fail("three indices per triangle");
    for (int i : m->triangles)
        if (i < 0 || i >= m->vertexCount())
            r.At(".triangles").Fail("index " + std::to_string(i) + " has no vertex");
    // Given bounds win; for a mesh with bounds but no vertices, recalculating would wipe them.
    if (!explicitBounds) m->RecalculateBounds();
    out = std::move(m);
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    // Copies again when sharedMesh was replaced since the last call. As sharedMesh then points at
    // the copy, the next call returns the same mesh, and "Sword" becomes "Sword Instance" once,
    // not repeatedly.
    if (!instance_ || instance_ != sharedMesh) {
        instance_ = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        if (sharedMesh) instance_->name += " Instance";
        sharedMesh = instance_;
    }
    return instance_;
}

// Both pointers take the given mesh, so mesh() returns it without copying, and edits through it
// reach its other holders.
void MeshFilter::SetMesh(std::shared_ptr<Mesh> m) {
    sharedMesh = m;
    instance_ = std::move(m);
}

}  // namespace engine

namespace engine {

VDR_COMPONENT(MeshFilter, sharedMesh);

}  // namespace engine

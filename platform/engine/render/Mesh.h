#pragma once
// Meshes: vertices, triangles and bounds on the CPU. Headless they give renderers their extent
// and let tools merge parts into one mesh; a front end uploads them.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/Bounds.h"

namespace engine {

class Mesh;

template <>
struct FieldTraits<Bounds> {
    // {"center": [x, y, z], "size": [x, y, z]}
    static void Read(const TemplateJson& j, Bounds& out, const FieldReader& r);
};

struct CombineInstance {
    std::shared_ptr<const Mesh> mesh;
    Matrix4x4 transform;  // into the combined mesh's space
};

class Mesh {
public:
    explicit Mesh(std::string name = "Mesh") : name(std::move(name)) {}
    Mesh(const Mesh&) = default;
    Mesh& operator=(const Mesh&) = default;

    std::string name;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  // three vertex indices each
    Bounds bounds;               // in the mesh's own space
    // One per bone of a skinned renderer showing it: the inverse of the bone's pose at binding.
    std::vector<Matrix4x4> bindposes;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    void RecalculateBounds();
    void Clear();
    // Replaces this mesh by the parts, each moved by its matrix; triangles are re-indexed and
    // the bounds recalculated. Parts without a mesh are skipped.
    void CombineMeshes(const std::vector<CombineInstance>& parts);
    // A new mesh of its own with the same vertices, triangles and bounds, named "<name>(Clone)":
    // changing one leaves the other alone, and it lives as long as its last holder.
    std::shared_ptr<Mesh> Copy() const;
};

// In templates: {"name": "Sword", "vertices": [[x, y, z], ...], "triangles": [0, 1, 2, ...]} or
// {"name": "Sword", "bounds": {"center": [x, y, z], "size": [x, y, z]}}.
template <>
struct FieldTraits<std::shared_ptr<Mesh>> {
    static void Read(const TemplateJson& j, std::shared_ptr<Mesh>& out, const FieldReader& r);
};

// Holds the mesh its object's MeshRenderer draws.
class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;  // inspector field
    // This filter's own copy, made on first use, so changing it leaves the shared mesh alone.
    std::shared_ptr<Mesh> mesh();
    void SetMesh(std::shared_ptr<Mesh> m);

private:
    std::shared_ptr<Mesh> instance_;
};

}  // namespace engine

#pragma once
// Renderers: what an object shows, with which materials, and whether the main camera sees it.
// After LateUpdate each frame, every enabled renderer of an active object is tested against the
// main camera's frustum; a change calls OnBecameVisible / OnBecameInvisible on every component of
// its object.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/physics/Bounds.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"

namespace engine {

class Transform;

class Renderer : public Behaviour {
public:
    Renderer();
    ~Renderer() override;

    // Inspector field: the materials as assets; shared with every renderer holding them.
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy of its first material, made on first use; changing it leaves the
    // shared material and other renderers alone.
    std::shared_ptr<Material> material();
    // Gives the renderer `m` as its own material (no copy is made).
    void SetMaterial(std::shared_ptr<Material> m);
    // Own copies of every material.
    const std::vector<std::shared_ptr<Material>>& materials();

    bool isVisible() const { return visible_; }
    // World-space extent.
    virtual Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;

    // Re-tests every renderer against the main camera now (the engine does this each frame).
    static void UpdateVisibility();

protected:
    // A box in this object's local space, moved into world space.
    Bounds WorldBounds(const Bounds& local, const Transform* space) const;

private:
    std::shared_ptr<Material> Instance(size_t slot);
    void SetVisible(bool v);
    std::vector<std::shared_ptr<Material>> instances_;  // per slot: the copy this renderer made
    bool visible_ = false;
};

class MeshRenderer : public Renderer {
public:
    Bounds bounds() const override;  // the MeshFilter's mesh
};

class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;
    // Extent in the root bone's space (its own object's without one); empty: the mesh's bounds.
    Bounds localBounds;
    Bounds bounds() const override;
};

}  // namespace engine

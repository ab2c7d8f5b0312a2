/*
 * Tracks which enabled renderers the main camera sees and tells their objects' components when
 * that changes. OnEnable joins a shared live list; the pass registered by the first constructor
 * walks it and hands each test's result to SetVisible, which notifies. Materials sit in two
 * vectors matched by slot, those in use and the copies made here, and comparing the two shows
 * whether a copy is still current.
 */
#include "platform/engine/render/Renderer.h"

#include <exception>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/FramesShown.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/RenderSystems.h"
#include "platform/engine/system/Debug.h"

namespace engine {

namespace {

template <class F>
void ForEachComponent(GameObject* go, F&& f) {
    // Size and element are read afresh on each pass because a callback may add components; one
    // added meanwhile is called too. An exception from one component is logged and the loop goes
    // on.
    for (size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        try {
            f(c);
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
}
}  // namespace

Renderer::Renderer() {
    static int system = Runtime::AddSystem(SystemPhase::PostLate, &Renderer::UpdateVisibility,
                                           render_detail::kVisibilityOrder);
    (void)system;
}

Renderer::~Renderer() {
    render_detail::Live<Renderer>().Remove(this);
}

void Renderer::OnEnable() {
    render_detail::Live<Renderer>().Add(this);
}

void Renderer::OnDisable() {
    render_detail::Live<Renderer>().Remove(this);
    // A renderer switched off while its object stays up is no longer seen; one that goes down
    // with its object just forgets.
    if (gameObject()->activeInHierarchy())
        SetVisible(false);
    else
        visible_ = false;
}

void Renderer::SetVisible(bool v) {
    if (v == visible_) return;
    // Set before the callbacks run, so a nested call with the same value returns at once.
    visible_ = v;
    // A callback may destroy this renderer; the components after it then get no call.
    Ref<Renderer> self(this);
    ForEachComponent(gameObject(), [&](Component* c) {
        if (!self) return;
        if (v)
            c->OnBecameVisible();
        else
            c->OnBecameInvisible();
    });
}

void Renderer::UpdateVisibility() {
    if (!FramesShown::Get()) return;
    Camera* cam = Camera::main();
    Ref<Camera> camRef(cam);
    render_detail::Live<Renderer>().Walk([&](Renderer* r) {
        // Looked up again for each renderer, as a callback may have destroyed the camera; without
        // one, the renderers still to come turn invisible.
        Camera* c = camRef.TryGet();
        r->SetVisible(c && c->SeesLayer(r->gameObject()->layer()) && c->IsInFrustum(r->bounds()));
    });
}

Bounds Renderer::bounds() const {
    return Bounds(transform()->position(), Vector3::zero);
}

Bounds Renderer::WorldBounds(const Bounds& local, const Transform* space) const {
    Vector3 mn = local.min(), mx = local.max();
    Bounds out(space->TransformPoint(mn), Vector3::zero);
    // Rotation can make any corner the outermost, so all eight are moved. The bits of i pick them:
    // 5 is binary 101 and takes max x, min y, max z; 0 is the corner `out` began with.
    for (int i = 1; i < 8; ++i)
        out.Encapsulate(
            space->TransformPoint({(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z}));
    return out;
}

// ---- materials -------------------------------------------------------------------------------

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials.front() = std::move(m);
}

// `slot` must be below sharedMaterials.size(). An empty slot gets a default Material, so the
// result is never null.
std::shared_ptr<Material> Renderer::Instance(size_t slot) {
    if (instances_.size() < sharedMaterials.size()) instances_.resize(sharedMaterials.size());
    auto& shared = sharedMaterials[slot];
    auto& own = instances_[slot];
    // A copy stays this renderer's own until someone assigns another shared material.
    if (!own || own != shared) {
        own = shared ? std::make_shared<Material>(*shared) : std::make_shared<Material>();
        own->name += " (Instance)";
        // Makes the two slots match, so the next call returns this copy instead of making another;
        // sharedMaterial() gives the copy from here on.
        shared = own;
    }
    return own;
}

std::shared_ptr<Material> Renderer::material() {
    if (sharedMaterials.empty()) sharedMaterials.emplace_back();
    return Instance(0);
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    SetSharedMaterial(m);
    if (instances_.empty()) instances_.resize(1);
    // With the same pointer in both vectors, Instance(0) takes a non-null `m` for its own copy and
    // makes none.
    instances_.front() = std::move(m);
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    for (size_t i = 0; i < sharedMaterials.size(); ++i) Instance(i);
    return sharedMaterials;
}

// ---- mesh renderers --------------------------------------------------------------------------

Bounds MeshRenderer::bounds() const {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh) return Renderer::bounds();
    return WorldBounds(filter->sharedMesh->bounds, transform());
}

Bounds SkinnedMeshRenderer::bounds() const {
    const Transform* space = rootBone ? rootBone.Get() : transform();
    Bounds local = localBounds;
    if (local.extents == Vector3::zero && sharedMesh) local = sharedMesh->bounds;
    return WorldBounds(local, space);
}

}  // namespace engine

namespace engine {

VDR_COMPONENT(Renderer, sharedMaterials);

VDR_DERIVED_COMPONENT(MeshRenderer, Renderer);

VDR_DERIVED_COMPONENT(SkinnedMeshRenderer, Renderer, sharedMesh, bones, rootBone, localBounds);

}  // namespace engine

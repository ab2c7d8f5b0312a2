// The mesh's inputs gathered from the scene's physics: static colliders become triangles.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <tuple>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/nav/NavMesh.h"
#include "platform/engine/nav/NavMeshLink.h"
#include "platform/engine/nav/NavMeshModifier.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/MeshCollider.h"

namespace engine {

namespace {

// The eight corners (bit 0: +x, bit 1: +y, bit 2: +z) as twelve outward-facing triangles.
void AddBox(NavMeshBuildSource& src, const Vector3 corners[8]) {
    // Each row walks round one face, neighbours differing in one bit, so entries 0 and 2 are
    // diagonal and their midpoint is the face's centre. Rows run -x, +x, -y, +y, -z, +z.
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                    {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    Vector3 centre;
    for (int i = 0; i < 8; ++i) centre += corners[i] * 0.125f;
    src.vertices.assign(corners, corners + 8);
    for (auto& f : faces) {
        Vector3 mid = (corners[f[0]] + corners[f[2]]) * 0.5f;
        for (int t = 0; t < 2; ++t) {
            // A fan from the face's first corner: the first row gives 0,2,6 and then 0,6,4.
            int a = f[0], b = f[1 + t], c = f[2 + t];
            Vector3 n = Vector3::Cross(corners[b] - corners[a], corners[c] - corners[a]);
            // A normal pointing towards the box's centre means the winding is inward, as after a
            // mirroring transform; swapping two corners turns it out again.
            if (Vector3::Dot(n, mid - centre) < 0) std::swap(b, c);
            src.triangles.insert(src.triangles.end(), {a, b, c});
        }
    }
}

// Fills src with one collider's triangles in world space and leaves the area to the caller. False
// means there is no geometry to add.
bool SourceOf(Collider* c, NavMeshBuildSource& src) {
    Transform* t = c->transform();
    Vector3 corners[8];
    if (auto* box = dynamic_cast<BoxCollider*>(c)) {
        Vector3 h = box->size() * 0.5f;
        // The bits of i pick the signs: corner 5 (binary 101) is +x, -y, +z. Transforming each
        // corner keeps the box's rotation and scale.
        for (int i = 0; i < 8; ++i)
            corners[i] = t->TransformPoint(
                box->center() + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
        AddBox(src, corners);
        return true;
    }
    if (auto* mc = dynamic_cast<MeshCollider*>(c)) {
        if (!mc->sharedMesh()) return false;
        const CollisionMesh& m = *mc->sharedMesh();
        for (const Vector3& v : m.vertices) src.vertices.push_back(t->TransformPoint(v));
        src.triangles = m.triangles;
        if (t->localToWorldMatrix().determinant() < 0)  // a mirroring transform turns the faces over
            for (size_t i = 0; i + 2 < src.triangles.size(); i += 3)
                std::swap(src.triangles[i + 1], src.triangles[i + 2]);
        return true;
    }
    // Round shapes stand in for pillars and rocks: their bounds are close enough for walking.
    Bounds b = c->bounds();
    // These bounds are already in world space, so the corners are not transformed again.
    Vector3 mn = b.min(), mx = b.max();
    for (int i = 0; i < 8; ++i)
        corners[i] = {(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z};
    AddBox(src, corners);
    return true;
}

// By bit pattern: a total order even for a NaN that code put in a mesh.
bool Less(const Vector3& a, const Vector3& b) {
    // Only a repeatable order matters, not a numeric one: -1 sorts after 1 because its sign bit is
    // set. Plain float comparison with a NaN would break the strict weak ordering std::sort
    // requires.
    auto key = [](const Vector3& v) {
        return std::tuple(std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y),
                          std::bit_cast<uint32_t>(v.z));
    };
    return key(a) < key(b);
}

// Sources and links in an order of their own content: the world's object order changes as
// scenes come and go, and the cache must know a reloaded scene for the same inputs.
bool SourceLess(const NavMeshBuildSource& a, const NavMeshBuildSource& b) {
    // Cheap keys come first, so vertices are compared only when area, vertex count and triangles
    // all match. Sources that still tie are identical, so their mutual order cannot matter.
    if (a.area != b.area) return a.area < b.area;
    if (a.vertices.size() != b.vertices.size()) return a.vertices.size() < b.vertices.size();
    if (a.triangles != b.triangles) return a.triangles < b.triangles;
    return std::lexicographical_compare(a.vertices.begin(), a.vertices.end(), b.vertices.begin(),
                                        b.vertices.end(), Less);
}

bool LinkLess(const NavMeshLinkData& a, const NavMeshLinkData& b) {
    // Less in either direction means the points differ in some bit; only identical start points
    // fall through to the next key.
    if (Less(a.startPosition, b.startPosition) || Less(b.startPosition, a.startPosition))
        return Less(a.startPosition, b.startPosition);
    if (Less(a.endPosition, b.endPosition) || Less(b.endPosition, a.endPosition))
        return Less(a.endPosition, b.endPosition);
    if (a.bidirectional != b.bidirectional) return a.bidirectional < b.bidirectional;
    return a.area < b.area;
}

}  // namespace

// Takes each active object on a chosen layer and turns its enabled, solid, body-less colliders
// into sources, one per collider, then sorts them so equal scenes give equal lists.
std::vector<NavMeshBuildSource> NavMesh::CollectSources(const NavMeshBuildSettings& settings) {
    std::vector<NavMeshBuildSource> out;
    std::vector<Collider*> colliders;
    for (GameObject* go : Runtime::AllObjects(false)) {
        // The unsigned cast makes the shift fill with zeros. A mask of -1 lets layers 0..31
        // through; a mask of 1 lets only layer 0 through.
        if (!go->activeInHierarchy() || !((static_cast<uint32_t>(settings.layerMask) >> go->layer()) & 1u))
            continue;
        // The vector is reused between objects; without clearing it, earlier objects' colliders
        // would be added again.
        colliders.clear();
        go->AppendComponents(colliders);
        for (Collider* c : colliders) {
            if (!c->isActiveAndEnabled() || c->isTrigger() || c->attachedRigidbody()) continue;
            auto* mod = go->GetComponentInParent<NavMeshModifier>();
            if (mod && mod->ignoreFromBuild) continue;
            NavMeshBuildSource src;
            // Without a modifier the surface counts as walkable, area 0.
            src.area = mod ? mod->area : WalkableArea;
            if (SourceOf(c, src)) out.push_back(std::move(src));
        }
    }
    std::sort(out.begin(), out.end(), SourceLess);
    return out;
}

// Gathers links and geometry, then hands both to Build, whose result it returns. Links are taken
// whatever their object's layer, since layerMask filters only colliders.
bool NavMesh::BuildFromPhysics(const NavMeshBuildSettings& settings, std::string_view cacheKey) {
    std::vector<NavMeshLinkData> links;
    for (NavMeshLink* l : FindObjectsOfType<NavMeshLink>())
        if (l->isActiveAndEnabled())
            links.push_back({l->transform()->TransformPoint(l->startPoint),
                             l->transform()->TransformPoint(l->endPoint), l->bidirectional, l->area});
    // Sorted for the same reason as the sources: object order must not make a reloaded scene look
    // different to the cache.
    std::sort(links.begin(), links.end(), LinkLess);
    return Build(settings, CollectSources(settings), links, cacheKey);
}

}  // namespace engine

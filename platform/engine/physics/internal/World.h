#pragma once
// The physics world behind the components and Physics: a tree of collider bounds for queries
// (narrow tests in Geometry), and a Bullet dynamics world for rigid bodies. Internal: only the
// physics folder's sources include this.
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/Geometry.h"
#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/physics/Rigidbody.h"

namespace engine::detail::physics {

struct BodyRec;

struct ColliderRec {
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    Transform* parent = nullptr;  // to notice re-parenting
    uint32_t seq = 0;             // registration order: the tie-break that keeps results stable
    size_t index = 0;             // slot in World::colliders
    bool active = false;          // enabled and in an active object
    bool trigger = false;
    bool dirty = true;  // shape or transform needs recomputing
    bool isMesh = false;
    bool valid = false;     // has a usable shape
    Matrix4x4 world;        // transform as last synced
    uint64_t syncedAt = 0;  // the transform change stamp `world` was read at
    Vector3 axes[3];        // geom::AxesOf(world), kept while a move keeps them
    float scale[3] = {1, 1, 1};
    geom::Shape shape;  // world-space primitive
    geom::Aabb aabb;
    btDbvtNode* leaf = nullptr;
    BodyRec* body = nullptr;

    // Bullet side: the shape at world scale and its rigid world placement.
    std::unique_ptr<btCollisionShape> btShape;
    btTransform shapeXf = btTransform::getIdentity();
    btVector3 btDims{0, 0, 0};
    bool btShapeDirty = true;  // the dynamics world's copy needs updating
    std::unique_ptr<btCollisionObject> staticObj;
    bool inDynamics = false;

    // Meshes.
    std::shared_ptr<const CollisionMesh> mesh;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    Vector3 meshScale{1, 1, 1};
};

struct BodyRec {
    Rigidbody* rb = nullptr;
    Transform* transform = nullptr;
    size_t index = 0;
    bool active = false;
    bool membersDirty = true;
    bool inWorld = false;
    bool kinematicInWorld = false;
    float massInWorld = 0;
    std::vector<ColliderRec*> members;  // colliders that name this body as theirs
    std::vector<ColliderRec*> built;    // the members the compound was built from
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    Vector3 stepVelocity;  // velocity going into the last step (contacts report impact speeds)
    Matrix4x4 lastWorld;   // the transform as the simulation last left it
    bool lastWorldValid = false;
};

// A contact pair (triggers or collisions), keyed by the two registration numbers, lower first.
struct Pair {
    uint64_t key = 0;
    Ref<Collider> a, b;
};

class World {
public:
    static World& Get();

    // Components.
    void Enable(Collider* c);
    void Disable(Collider* c);
    void Destroy(Collider* c);
    void ShapeChanged(Collider* c);
    void TriggerChanged(Collider* c);
    void Enable(Rigidbody* rb);
    void Disable(Rigidbody* rb);
    void Destroy(Rigidbody* rb);

    // Brings every active collider in line with its transform (cheap when nothing moved). A query
    // names its layers: colliders in no other layer can answer it, so the rest wait for a later sync.
    static constexpr uint32_t kAllLayers = ~0u;
    void Sync(uint32_t layers = kAllLayers);
    Rigidbody* AttachedBody(const Collider* c);

    // Settings.
    Vector3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    uint32_t ignoreMatrix[32] = {};
    bool LayersCollide(int a, int b) const { return !((ignoreMatrix[a] >> b) & 1u); }

    // Queries (Physics.cpp).
    bool Accepts(const ColliderRec* r, int layerMask, bool hitTriggers) const;
    bool RayTest(const ColliderRec* r, const Vector3& o, const Vector3& d, float maxT,
                 geom::RayHit& hit) const;
    bool OverlapTest(const ColliderRec* r, const geom::Shape& q) const;
    Vector3 ClosestPointOn(const ColliderRec* r, const Vector3& p) const;
    // Leaves whose bounds touch the box, in tree order.
    template <class F>
    void ForEachInBox(const geom::Aabb& box, F&& f);
    template <class F>
    void ForEachOnRay(const Vector3& o, const Vector3& d, float& maxT, F&& f);
    // Length of the ray inside the world's bounds (0 when it misses them).
    float ClipRay(const Vector3& o, const Vector3& d, float maxT) const;
    bool Sweep(const ColliderRec* r, const btConvexShape& cast, const btTransform& from,
               const btTransform& to, float& fraction, Vector3& point, Vector3& normal);

    // Simulation (Simulation.cpp).
    void Step(float dt);
    Vector3 StepVelocity(const Rigidbody* rb) const;

    void Clear();

    std::vector<std::unique_ptr<ColliderRec>> colliders;
    std::vector<std::unique_ptr<BodyRec>> bodies;
    btDbvt tree;
    std::vector<const btDbvtNode*> stack;

    std::vector<Pair> triggerPairs, collisionPairs;

    struct Contact {
        uint64_t key;
        ColliderRec *a, *b;
        ContactPoint point;
        uint32_t order;  // as gathered: a pair's points keep it through the sort
    };

private:
    World();
    ~World();
    void Activate(ColliderRec* r, bool on);
    // `turned`: the matrix's axes or scale changed since the last update (or there was none).
    void Update(ColliderRec* r, bool turned = true);
    void SyncOne(ColliderRec* r);
    static bool Unmoved(const ColliderRec* r);
    void BuildBtShape(ColliderRec* r);
    void ResolveBodies();
    void ResolveBody(ColliderRec* r);
    void ResolveSubtree(Transform* t);
    void SetMember(ColliderRec* r, BodyRec* b);
    void DropPairsOf(ColliderRec* r);
    void RemoveFromDynamics(ColliderRec* r);
    void RemoveFromDynamics(BodyRec* b);
    void PrepareBodies(float dt);
    void PrepareStatics();
    void FinishBodies();
    void ContactEvents();
    void PurgeFilteredContacts();
    static ColliderRec* RecOf(const btCollisionObject* o, int childIndex);
    void MakeBulletWorld();
    void ReserveContactLists();

    uint64_t stamp_ = ~0ull;  // the transform stamp of the last sync that took in every layer
    bool dirty_ = true;
    bool bodiesDirty_ = true;
    uint32_t nextSeq_ = 1;
    std::vector<ColliderRec*> pending_;  // switched on or reshaped since the last sync
    std::unordered_map<const GameObject*, BodyRec*> bodyByObject_;  // active bodies
    std::vector<ColliderRec*> orphans_;  // a switched-off body's members, looking for a new one
    // Map nodes of disabled bodies, reused when a body comes back (pooled projectiles switch on
    // and off every shot).
    std::vector<std::unordered_map<const GameObject*, BodyRec*>::node_type> spareBodyNodes_;
    void IndexBody(const GameObject* go, BodyRec* b);
    void UnindexBody(std::unordered_map<const GameObject*, BodyRec*>::iterator it);
    void KeepIndexRoom();

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    btCollisionObject scratchObj_;
    // Per-step lists kept between steps (a step never runs inside another).
    std::vector<ColliderRec*> partsScratch_;
    std::vector<Pair> triggersScratch_, collisionsScratch_, oldTriggersScratch_, oldCollisionsScratch_;
    std::vector<Contact> contactsScratch_;
    std::vector<std::vector<ContactPoint>> pointsScratch_;
};

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

template <class F>
void World::ForEachInBox(const geom::Aabb& box, F&& f) {
    if (!tree.m_root) return;
    stack.clear();
    stack.push_back(tree.m_root);
    while (!stack.empty()) {
        const btDbvtNode* n = stack.back();
        stack.pop_back();
        const btVector3 &mn = n->volume.Mins(), &mx = n->volume.Maxs();
        if (mn.x() > box.max.x || mx.x() < box.min.x || mn.y() > box.max.y || mx.y() < box.min.y ||
            mn.z() > box.max.z || mx.z() < box.min.z)
            continue;
        if (n->isleaf()) {
            f(static_cast<ColliderRec*>(n->data));
        } else {
            stack.push_back(n->childs[0]);
            stack.push_back(n->childs[1]);
        }
    }
}

// Visits leaves whose bounds the ray crosses before maxT; `f` may shorten maxT (nearest-hit search).
template <class F>
void World::ForEachOnRay(const Vector3& o, const Vector3& d, float& maxT, F&& f) {
    if (!tree.m_root) return;
    float inv[3];
    for (int i = 0; i < 3; ++i) inv[i] = std::fabs(d[i]) > 1e-12f ? 1.f / d[i] : (d[i] < 0 ? -1e30f : 1e30f);
    auto entry = [&](const btDbvtNode* n, float& tEnter) {
        const btVector3 &mn = n->volume.Mins(), &mx = n->volume.Maxs();
        float t0 = 0, t1 = maxT;
        for (int i = 0; i < 3; ++i) {
            float a = (mn[i] - o[i]) * inv[i], b = (mx[i] - o[i]) * inv[i];
            if (a > b) std::swap(a, b);
            t0 = a > t0 ? a : t0;
            t1 = b < t1 ? b : t1;
            if (t0 > t1) return false;
        }
        tEnter = t0;
        return true;
    };
    stack.clear();
    stack.push_back(tree.m_root);
    float t;
    while (!stack.empty()) {
        const btDbvtNode* n = stack.back();
        stack.pop_back();
        if (!entry(n, t)) continue;
        if (n->isleaf()) {
            f(static_cast<ColliderRec*>(n->data));
            continue;
        }
        // Nearer child on top, so a nearest-hit search shortens the ray early.
        float t0 = 0, t1 = 0;
        bool h0 = entry(n->childs[0], t0), h1 = entry(n->childs[1], t1);
        if (h0 && h1) {
            if (t0 <= t1) {
                stack.push_back(n->childs[1]);
                stack.push_back(n->childs[0]);
            } else {
                stack.push_back(n->childs[0]);
                stack.push_back(n->childs[1]);
            }
        } else if (h0) {
            stack.push_back(n->childs[0]);
        } else if (h1) {
            stack.push_back(n->childs[1]);
        }
    }
}

}  // namespace engine::detail::physics

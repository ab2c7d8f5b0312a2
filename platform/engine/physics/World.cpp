// The collider registry and its lazy sync with transforms.
#include "platform/engine/physics/internal/World.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/engine/BlockPool.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"

namespace engine::detail::physics {

namespace {

// Moving leaves get this much slack, so small moves do not reshape the tree.
constexpr float kLeafMargin = 0.05f;

btMatrix3x3 Basis(const Vector3 axes[3]) {
    return btMatrix3x3(axes[0].x, axes[1].x, axes[2].x, axes[0].y, axes[1].y, axes[2].y, axes[0].z, axes[1].z,
                       axes[2].z);
}

// Compound children carry their collider record so the layer matrix can be read per child pair.
bool ChildPairFilter(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* a = static_cast<const ColliderRec*>(s0->getUserPointer());
    auto* b = static_cast<const ColliderRec*>(s1->getUserPointer());
    if (!a || !b) return true;
    return World::Get().LayersCollide(a->collider->gameObject()->layer(), b->collider->gameObject()->layer());
}

// Bullet's own allocations (broadphase proxies and tree nodes, made each time a pooled body comes
// back) come from the engine's block lists, so a steady frame allocates nothing. Set before main:
// a block must be freed by the allocator that made it.
constexpr std::size_t kBlockHeader = 16;  // keeps the size; Bullet aligns within the block itself
constexpr std::size_t kBodyPartsReserved = 8;
constexpr std::size_t kBulletBlockBytesKept = 128 * 1024;
// Bullet's proxies and pair entries and the routines' frames share the small sizes, and a crowd of
// 64 fighters holds thousands of them at once: 1.9 MiB kept in all.
constexpr std::size_t kBulletBlocksKept = 4096;
void* BulletAllocate(std::size_t size) {
    auto* raw = static_cast<unsigned char*>(TakeBlock(size + kBlockHeader));
    std::memcpy(raw, &size, sizeof size);
    return raw + kBlockHeader;
}
void BulletFree(void* block) {
    if (!block) return;
    unsigned char* raw = static_cast<unsigned char*>(block) - kBlockHeader;
    std::size_t size = 0;
    std::memcpy(&size, raw, sizeof size);
    GiveBlock(raw, size + kBlockHeader);
}
[[maybe_unused]] const bool kBulletUsesBlocks = (btAlignedAllocSetCustom(BulletAllocate, BulletFree), true);

}  // namespace

World& World::Get() {
    // Never destroyed: components may outlive static destruction order.
    static World* world = new World();
    return *world;
}

World::World() {
    MakeBulletWorld();
    gCompoundChildShapePairCallback = ChildPairFilter;
    gCompoundCompoundChildShapePairCallback = ChildPairFilter;
    Runtime::AddSystem(SystemPhase::FixedStep, [] { World::Get().Step(Time::fixedDeltaTime()); });
    Runtime::OnReset([] { World::Get().Clear(); });
}

World::~World() = default;

// Bullet's broadphase numbers its proxies and reshapes its trees as objects come and go, and the
// order of its pairs follows: a world that lived through one match solves the next one's contacts
// in another order. A reset world starts from a Bullet world of its own.
void World::MakeBulletWorld() {
    dynamics_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          config_.get());
    dynamics_->setGravity(btVector3(0, 0, 0));
    ReserveContactLists();
    // Bullet makes pair caches and proxies as bodies meet and come back; a crowded moment later in
    // the match then finds its blocks kept.
    KeepBlocks(kBulletBlockBytesKept, kBulletBlocksKept);
}

// The pair and contact lists trade buffers between steps: each, and the list of a body's parts,
// is sized here for a crowded arena, so the first crowded step of a match allocates nothing.
void World::ReserveContactLists() {
    constexpr size_t kPairs = 512, kContacts = 2048, kPointsPerPair = 8, kParts = 64;
    for (auto* list : {&triggerPairs, &collisionPairs, &triggersScratch_, &collisionsScratch_,
                       &oldTriggersScratch_, &oldCollisionsScratch_})
        list->reserve(kPairs);
    contactsScratch_.reserve(kContacts);
    partsScratch_.reserve(kParts);
    pointsScratch_.resize(std::max(pointsScratch_.size(), kPairs));
    for (auto& points : pointsScratch_) points.reserve(kPointsPerPair);
}

void World::Clear() {
    for (auto& r : colliders) {
        RemoveFromDynamics(r.get());
        if (r->collider) r->collider->rec_ = nullptr;
    }
    for (auto& b : bodies) {
        RemoveFromDynamics(b.get());
        if (b->rb) b->rb->rec_ = nullptr;
    }
    colliders.clear();
    bodies.clear();
    bodyByObject_.clear();
    spareBodyNodes_.clear();
    MakeBulletWorld();
    tree.clear();
    triggerPairs.clear();
    collisionPairs.clear();
    gravity = {0, -9.81f, 0};
    queriesHitTriggers = true;
    std::memset(ignoreMatrix, 0, sizeof ignoreMatrix);
    nextSeq_ = 1;
    pending_.clear();
    stamp_ = ~0ull;
    dirty_ = bodiesDirty_ = true;
}

// ---- colliders -------------------------------------------------------------------------------

void World::Enable(Collider* c) {
    ColliderRec* r = c->rec_;
    if (!r) {
        auto owned = std::make_unique<ColliderRec>();
        r = owned.get();
        r->collider = c;
        r->transform = c->transform();
        r->parent = r->transform->parent();
        r->seq = nextSeq_++;
        r->index = colliders.size();
        r->trigger = c->isTrigger();
        if (auto* mc = dynamic_cast<MeshCollider*>(c)) {
            r->isMesh = true;
            r->mesh = mc->sharedMesh();
        }
        colliders.push_back(std::move(owned));
        c->rec_ = r;
    }
    Activate(r, true);
}

void World::Disable(Collider* c) {
    if (c->rec_) Activate(c->rec_, false);
}

// Switching a collider costs no scan: a disabled one is skipped by queries, an enabled one is
// checked alone at the next query.
void World::Activate(ColliderRec* r, bool on) {
    r->active = on;
    if (!on) return;
    ResolveBody(r);
    pending_.push_back(r);
}

void World::Destroy(Collider* c) {
    ColliderRec* r = c->rec_;
    if (!r) return;
    DropPairsOf(r);
    RemoveFromDynamics(r);
    SetMember(r, nullptr);
    std::erase(pending_, r);
    if (r->leaf) tree.remove(r->leaf);
    size_t i = r->index;
    c->rec_ = nullptr;
    if (i + 1 != colliders.size()) {
        colliders[i] = std::move(colliders.back());
        colliders[i]->index = i;
    }
    colliders.pop_back();
}

void World::ShapeChanged(Collider* c) {
    ColliderRec* r = c->rec_;
    if (!r) return;
    if (r->isMesh) {
        r->mesh = static_cast<MeshCollider*>(c)->sharedMesh();
        r->btShape.reset();
        r->meshData.reset();
    }
    r->dirty = true;
    pending_.push_back(r);
}

void World::TriggerChanged(Collider* c) {
    ColliderRec* r = c->rec_;
    if (!r) return;
    r->trigger = c->isTrigger();
    if (r->body) r->body->membersDirty = true;
}

// Nothing reached its transform since its placement was last read: no matrix to build or compare.
bool World::Unmoved(const ColliderRec* r) {
    return !r->dirty && r->leaf && r->transform->changedAt() <= r->syncedAt;
}

void World::SyncOne(ColliderRec* r) {
    if (Unmoved(r)) return;
    r->syncedAt = Transform::changeStamp();
    const Matrix4x4& m = r->transform->localToWorldMatrix();
    if (!r->dirty && r->leaf && std::memcmp(&m, &r->world, sizeof m) == 0) return;
    // Moved without turning or scaling (the common case): the axes stay. The shape is worked out
    // afresh from the matrix, never shifted by the step since the last look, so that it is the same
    // however many queries saw the move on its way.
    const bool sameBasis = !r->dirty && std::memcmp(m.m, r->world.m, sizeof(float) * 12) == 0;
    r->world = m;
    Update(r, !sameBasis);
}

void World::Sync(uint32_t layers) {
    uint64_t s = Transform::changeStamp();
    if (s == stamp_ && !dirty_ && !bodiesDirty_) {
        // Nothing moved: only colliders switched on or reshaped since the last look.
        for (ColliderRec* r : pending_)
            if (r->active) SyncOne(r);
        pending_.clear();
        return;
    }
    // Colliders left out keep their dirty flag or their stale stamp, so the next sync of their
    // layers takes them in.
    pending_.clear();
    bool complete = true;
    for (auto& owned : colliders) {
        ColliderRec* r = owned.get();
        if (!r->active) continue;
        if (r->transform->parent() != r->parent) {
            r->parent = r->transform->parent();
            bodiesDirty_ = true;
        }
        if (Unmoved(r)) continue;
        if (layers != kAllLayers && !((layers >> r->collider->gameObject()->layer()) & 1u)) {
            complete = false;
            continue;
        }
        SyncOne(r);
    }
    // A sync that left some out cannot stand for a later one at the same stamp: a collider may
    // change layer (which stamps nothing) into the layers asked about.
    if (complete) {
        stamp_ = s;
        dirty_ = false;
    }
    if (bodiesDirty_) ResolveBodies();
}

void World::Update(ColliderRec* r, bool turned) {
    r->dirty = false;
    r->btShapeDirty = true;
    if (turned) geom::AxesOf(r->world, r->axes, r->scale);
    const Vector3* axes = r->axes;
    const float* scale = r->scale;
    Vector3 lengths{scale[0], scale[1], scale[2]};
    Vector3 origin = r->world.GetPosition();
    if (r->isMesh) {
        r->shape.type = geom::ShapeType::Mesh;
        r->shapeXf = btTransform(Basis(axes), ToBt(origin));
        if (!r->mesh) {
            r->valid = false;
        } else {
            if (!r->btShape || !(r->meshScale == lengths)) {
                r->meshScale = lengths;
                BuildBtShape(r);
            }
            btVector3 mn, mx;
            r->btShape->getAabb(r->shapeXf, mn, mx);
            r->aabb = {FromBt(mn), FromBt(mx)};
            r->valid = true;
        }
    } else {
        r->collider->WorldShape(r->world, r->axes, r->scale, r->shape);
        r->aabb = geom::Bounds(r->shape);
        r->valid = true;
        switch (r->shape.type) {
            case geom::ShapeType::Box:
                r->shapeXf = btTransform(Basis(r->shape.box.axis), ToBt(r->shape.box.c));
                break;
            case geom::ShapeType::Sphere:
                r->shapeXf = btTransform(Basis(axes), ToBt(r->shape.sphere.c));
                break;
            case geom::ShapeType::Capsule: {
                const geom::Capsule& c = r->shape.capsule;
                Vector3 along = (c.b - c.a).normalized();
                Quaternion q = along == Vector3::zero ? Quaternion::identity
                                                      : Quaternion::FromToRotation(Vector3::up, along);
                r->shapeXf = btTransform(ToBt(q), ToBt((c.a + c.b) * 0.5f));
                break;
            }
            case geom::ShapeType::Mesh:
                break;
        }
    }
    if (!r->valid) {
        if (r->leaf) tree.remove(r->leaf), r->leaf = nullptr;
        return;
    }
    btDbvtVolume vol = btDbvtVolume::FromMM(ToBt(r->aabb.min), ToBt(r->aabb.max));
    if (!r->leaf) {
        r->leaf = tree.insert(vol, r);
    } else {
        tree.update(r->leaf, vol, kLeafMargin);
    }
}

void World::BuildBtShape(ColliderRec* r) {
    btVector3 dims;
    switch (r->shape.type) {
        case geom::ShapeType::Box:
            dims = ToBt(r->shape.box.h);
            break;
        case geom::ShapeType::Sphere:
            dims = btVector3(r->shape.sphere.r, 0, 0);
            break;
        case geom::ShapeType::Capsule:
            dims = btVector3(r->shape.capsule.r, (r->shape.capsule.b - r->shape.capsule.a).magnitude(), 0);
            break;
        case geom::ShapeType::Mesh:
            dims = ToBt(r->meshScale);
            break;
    }
    if (r->btShape && dims == r->btDims) return;
    r->btDims = dims;
    // The dynamics world may hold the old shape: take it out first; it goes back at the next step.
    RemoveFromDynamics(r);
    if (r->body) {
        RemoveFromDynamics(r->body);
        r->body->membersDirty = true;
    }
    switch (r->shape.type) {
        case geom::ShapeType::Box:
            r->btShape = std::make_unique<btBoxShape>(dims);
            break;
        case geom::ShapeType::Sphere:
            r->btShape = std::make_unique<btSphereShape>(dims.x());
            break;
        case geom::ShapeType::Capsule:
            r->btShape = std::make_unique<btCapsuleShape>(dims.x(), dims.y());
            break;
        case geom::ShapeType::Mesh: {
            const CollisionMesh& m = *r->mesh;
            r->meshData = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(m.triangles.size() / 3), const_cast<int*>(m.triangles.data()),
                3 * int(sizeof(int)), static_cast<int>(m.vertices.size()),
                const_cast<float*>(&m.vertices[0].x), int(sizeof(Vector3)));
            auto shape = std::make_unique<btBvhTriangleMeshShape>(r->meshData.get(), true, false);
            shape->setLocalScaling(dims);
            shape->buildOptimizedBvh();
            r->btShape = std::move(shape);
            break;
        }
    }
    r->btShape->setUserPointer(r);
}

Rigidbody* World::AttachedBody(const Collider* c) {
    Sync();
    if (bodiesDirty_) ResolveBodies();
    return c->rec_ && c->rec_->body ? c->rec_->body->rb : nullptr;
}

void World::ResolveBodies() {
    bodiesDirty_ = false;
    for (auto& owned : colliders) ResolveBody(owned.get());
}

// The rigidbody on the collider's object or its nearest parent.
void World::ResolveBody(ColliderRec* r) {
    BodyRec* found = nullptr;
    if (!bodyByObject_.empty())
        for (Transform* t = r->transform; t && !found; t = t->parent())
            if (auto it = bodyByObject_.find(t->gameObject()); it != bodyByObject_.end()) found = it->second;
    SetMember(r, found);
}

void World::SetMember(ColliderRec* r, BodyRec* b) {
    if (r->body == b) return;
    if (r->body) std::erase(r->body->members, r);
    RemoveFromDynamics(r);
    r->body = b;
    if (b) b->members.push_back(r);
}

// ---- rigid bodies ----------------------------------------------------------------------------

void World::Enable(Rigidbody* rb) {
    BodyRec* b = rb->rec_;
    if (!b) {
        auto owned = std::make_unique<BodyRec>();
        b = owned.get();
        b->rb = rb;
        b->transform = rb->transform();
        b->index = bodies.size();
        b->built.reserve(kBodyPartsReserved);  // the first build in a step copies into it
        bodies.push_back(std::move(owned));
        rb->rec_ = b;
        KeepIndexRoom();
    }
    b->active = true;
    b->lastWorldValid = false;  // take the transform as it is now
    IndexBody(rb->gameObject(), b);
    // Only colliders at or below the body can change hands: a pooled projectile switched on
    // must not send every collider in the scene through the lookup again.
    ResolveSubtree(b->transform);
    dirty_ = true;
}

void World::ResolveSubtree(Transform* t) {
    for (const auto& c : t->gameObject()->components())
        if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->rec_)
            ResolveBody(collider->rec_);
    for (Transform* child : t->children()) ResolveSubtree(child);
}

void World::IndexBody(const GameObject* go, BodyRec* b) {
    if (auto it = bodyByObject_.find(go); it != bodyByObject_.end()) {
        it->second = b;
        return;
    }
    if (spareBodyNodes_.empty()) {
        bodyByObject_.emplace(go, b);
        return;
    }
    auto node = std::move(spareBodyNodes_.back());
    spareBodyNodes_.pop_back();
    node.key() = go;
    node.mapped() = b;
    bodyByObject_.insert(std::move(node));
}

// Each body's place in the index is made with the body: switching it off and on again, and the
// index's buckets, then allocate nothing.
void World::KeepIndexRoom() {
    bodyByObject_.reserve(bodies.size());
    if (spareBodyNodes_.capacity() < bodies.size())
        spareBodyNodes_.reserve(std::max(bodies.size(), 2 * spareBodyNodes_.capacity()));
    if (bodyByObject_.size() + spareBodyNodes_.size() >= bodies.size()) return;
    // A key no object has: the body record's own address.
    const auto* key = reinterpret_cast<const GameObject*>(bodies.back().get());
    spareBodyNodes_.push_back(bodyByObject_.extract(bodyByObject_.emplace(key, nullptr).first));
}

void World::UnindexBody(std::unordered_map<const GameObject*, BodyRec*>::iterator it) {
    spareBodyNodes_.push_back(bodyByObject_.extract(it));
}

void World::Disable(Rigidbody* rb) {
    BodyRec* b = rb->rec_;
    if (!b) return;
    b->active = false;
    if (auto it = bodyByObject_.find(rb->gameObject()); it != bodyByObject_.end()) {
        if (it->second != b) bodiesDirty_ = true;  // a second body on the object: look again in full
        UnindexBody(it);
    }
    // Only its own members lose their body; each finds the nearest one above it.
    orphans_.assign(b->members.begin(), b->members.end());
    for (ColliderRec* r : orphans_) ResolveBody(r);
    orphans_.clear();
    dirty_ = true;
}

void World::Destroy(Rigidbody* rb) {
    BodyRec* b = rb->rec_;
    if (!b) return;
    RemoveFromDynamics(b);
    if (auto it = bodyByObject_.find(rb->gameObject()); it != bodyByObject_.end() && it->second == b)
        bodyByObject_.erase(it);
    for (auto& r : colliders)
        if (r->body == b) r->body = nullptr;
    size_t i = b->index;
    rb->rec_ = nullptr;
    if (i + 1 != bodies.size()) {
        bodies[i] = std::move(bodies.back());
        bodies[i]->index = i;
    }
    bodies.pop_back();
    bodiesDirty_ = true;
    dirty_ = true;
}

void World::RemoveFromDynamics(ColliderRec* r) {
    if (r->inDynamics) dynamics_->removeCollisionObject(r->staticObj.get());
    r->inDynamics = false;
}

void World::RemoveFromDynamics(BodyRec* b) {
    if (b->inWorld) dynamics_->removeRigidBody(b->body.get());
    b->inWorld = false;
}

}  // namespace engine::detail::physics

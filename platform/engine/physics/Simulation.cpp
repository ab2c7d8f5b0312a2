// The fixed step: rigid bodies on Bullet, then trigger and collision callbacks.
#include <algorithm>
#include <cstring>
#include <deque>

#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/internal/World.h"

namespace engine::detail::physics {

namespace {

// The user index of a Bullet object tells what its user pointer holds: this tag for a BodyRec, 0
// for a static ColliderRec. RecOf casts by it, so the two must be set together.
constexpr int kBodyTag = 1;

// The same key for a pair whichever way round it is given: seq 7 and 3 both give 3 in the high
// half and 7 in the low. Sorting by it orders pairs by sequence number instead of by address.
uint64_t PairKey(const ColliderRec* a, const ColliderRec* b) {
    uint32_t lo = std::min(a->seq, b->seq), hi = std::max(a->seq, b->seq);
    return (uint64_t(lo) << 32) | hi;
}

// Scale is left out because the Bullet shapes are built with their world sizes.
btTransform TransformOf(Transform* t) {
    return btTransform(ToBt(t->rotation()), ToBt(t->position()));
}

// Components of the collider's object and of its rigidbody's object, if that is another one:
// the receivers of a contact callback. Objects that are not active receive nothing.
void Receivers(Collider* c, std::vector<Ref<Component>>& out) {
    out.clear();
    auto add = [&](GameObject* go) {
        if (!go->activeInHierarchy()) return;
        for (auto& comp : go->components()) out.emplace_back(comp.get());
    };
    add(c->gameObject());
    if (Rigidbody* rb = c->attachedRigidbody(); rb && rb->gameObject() != c->gameObject())
        add(rb->gameObject());
}

template <class F>
void Deliver(Collider* self, F&& call) {
    // The outer call takes the shared buffer away, so a nested call finds an empty one and cannot
    // overwrite the list being walked. Targets are held as references because one callback may
    // destroy the component that is due next.
    static std::vector<Ref<Component>> targets;
    std::vector<Ref<Component>> local;
    local.swap(targets);  // callbacks may deliver in turn
    Receivers(self, local);
    for (auto& t : local)
        if (Component* c = t.TryGet()) call(c);
    // Drops the references but keeps the room, which the swap then hands back for the next
    // delivery.
    local.clear();
    local.swap(targets);
}

enum class Phase { Enter, Stay, Exit };

// The speed a body took into the step, before the solver changed it: a callback runs after the
// step, when velocity() already holds the outcome of the hit.
Vector3 VelocityOf(const Rigidbody* rb) {
    return World::Get().StepVelocity(rb);
}

// Keeps 1 / mass finite, and keeps a dynamic body from reaching Bullet with mass 0, which Bullet
// takes to mean immovable.
float MassOf(const Rigidbody* rb) {
    return rb->mass > 1e-7f ? rb->mass : 1e-7f;
}

// Fills `c` in place: its contact list keeps its room from one call to the next.
void MakeCollision(Collision& c, Collider* self, Collider* other, const std::vector<ContactPoint>* contacts,
                   bool flip) {
    c.collider = other;
    c.rigidbody = other->attachedRigidbody();
    c.gameObject = other->gameObject();
    c.transform = c.rigidbody ? c.rigidbody->transform() : other->transform();
    // Velocity of the other side as seen from the receiver: if self moves at 3 along x towards a
    // wall, this is -3 along x.
    c.relativeVelocity = VelocityOf(c.rigidbody) - VelocityOf(self->attachedRigidbody());
    c.contacts.clear();
    if (contacts) {
        c.contacts.assign(contacts->begin(), contacts->end());
        for (auto& p : c.contacts) {
            // Stored normals point from b to a. Turned round for b, they point towards the
            // receiver on both sides.
            if (flip) p.normal = -p.normal;
            p.thisCollider = self;
            p.otherCollider = other;
        }
    }
}

// One collision record per depth of callbacks within callbacks, kept from step to step so that a
// steady frame's collision callbacks allocate nothing; a deque keeps the outer ones in place.
struct ScratchCollision {
    // Room for a pair touching along several manifolds (each holds up to four points).
    static constexpr size_t kContactsReserved = 16;
    // Depth is the number of records in use, so it is also the index of the next free one. The
    // record is filled again by the next event at the same depth; its contents hold just until
    // that event's callbacks are done.
    ScratchCollision() {
        if (Records().size() <= static_cast<size_t>(Depth()))
            Records().emplace_back().contacts.reserve(kContactsReserved);
        record = &Records()[static_cast<size_t>(Depth()++)];
    }
    ~ScratchCollision() { --Depth(); }
    ScratchCollision(const ScratchCollision&) = delete;
    ScratchCollision& operator=(const ScratchCollision&) = delete;
    static std::deque<Collision>& Records() {
        static std::deque<Collision> records;
        return records;
    }
    static int& Depth() {
        static int depth = 0;
        return depth;
    }
    Collision* record;
};

void TriggerEvent(Phase phase, Collider* a, Collider* b) {
    auto send = [phase](Collider* self, Collider* other) {
        Deliver(self, [&](Component* c) {
            if (phase == Phase::Enter)
                c->OnTriggerEnter(other);
            else if (phase == Phase::Stay)
                c->OnTriggerStay(other);
            else
                c->OnTriggerExit(other);
        });
    };
    // Taken before the first send, since a callback on one side may destroy either collider. The
    // second side is told only if both are still there.
    Ref<Collider> ra(a), rb(b);
    send(a, b);
    if (ra && rb) send(b, a);
}

// Contacts are stored as seen from `a` (normals from b towards a).
void CollisionEvent(Phase phase, Collider* a, Collider* b, const std::vector<ContactPoint>* contacts) {
    // Each side gets a record filled afresh, with its own view of the other collider, the normals
    // and the relative velocity.
    auto send = [&](Collider* self, Collider* other, bool flip) {
        ScratchCollision scratch;
        Collision& col = *scratch.record;
        MakeCollision(col, self, other, contacts, flip);
        Deliver(self, [&](Component* c) {
            if (phase == Phase::Enter)
                c->OnCollisionEnter(col);
            else if (phase == Phase::Stay)
                c->OnCollisionStay(col);
            else
                c->OnCollisionExit(col);
        });
    };
    Ref<Collider> ra(a), rb(b);
    send(a, b, false);
    if (ra && rb) send(b, a, true);
}

// OverlapTest takes the mesh as its record and the other side as a plain shape, so the arguments
// are swapped when b is the mesh. Two meshes count as not overlapping, and a mesh trigger
// therefore does not report another mesh.
bool RecsOverlap(const World& w, const ColliderRec* a, const ColliderRec* b) {
    if (a->isMesh && b->isMesh) return false;
    return a->isMesh ? w.OverlapTest(a, b->shape) : w.OverlapTest(b, a->shape);
}

}  // namespace

// Zero for a missing, unregistered or kinematic body, so static colliders and kinematic ones both
// count as standing still.
Vector3 World::StepVelocity(const Rigidbody* rb) const {
    return rb && rb->rec_ && !rb->isKinematic ? rb->rec_->stepVelocity : Vector3::zero;
}

// The order matters: records must match the transforms before Bullet objects are made from them,
// and after the simulation a second Sync brings the colliders to their new places for the trigger
// tests. ContactEvents runs even with no body in the world, so that pairs which ended still get
// their exit.
void World::Step(float dt) {
    Sync();
    // Colliders switched off since the last step leave the tree (brief toggles never touch it).
    for (auto& r : colliders)
        if (!r->active && r->leaf) tree.remove(r->leaf), r->leaf = nullptr, r->dirty = true;
    PrepareStatics();
    PrepareBodies(dt);
    bool anyBody = std::any_of(bodies.begin(), bodies.end(), [](auto& b) { return b->inWorld; });
    if (anyBody) {
        PurgeFilteredContacts();
        // With zero substeps allowed, Bullet advances once by exactly dt instead of saving up time
        // and interpolating; the engine's loop already supplies the fixed step.
        dynamics_->stepSimulation(dt, 0, dt);
        FinishBodies();
        Sync();
    }
    ContactEvents();
}

// The collider behind one side of a contact. A static object is a single collider, so the index is
// ignored there; for a body it picks the compound's child. An index outside the compound gives
// null, which callers must skip.
ColliderRec* World::RecOf(const btCollisionObject* o, int index) {
    if (o->getUserIndex() != kBodyTag) return static_cast<ColliderRec*>(o->getUserPointer());
    auto* b = static_cast<BodyRec*>(o->getUserPointer());
    if (!b->compound || index < 0 || index >= b->compound->getNumChildShapes()) return nullptr;
    return static_cast<ColliderRec*>(b->compound->getChildShape(index)->getUserPointer());
}

// The layer filter stops new contacts between child pairs; contacts made before a layer change
// would otherwise linger in their manifolds.
void World::PurgeFilteredContacts() {
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (!m->getNumContacts()) continue;
        // The first point speaks for the whole manifold. Clearing drops its points but leaves the
        // manifold in the dispatcher, so the loop's count and index stay right.
        const btManifoldPoint& pt = m->getContactPoint(0);
        ColliderRec* r0 = RecOf(m->getBody0(), pt.m_index0);
        ColliderRec* r1 = RecOf(m->getBody1(), pt.m_index1);
        if (r0 && r1 &&
            !LayersCollide(r0->collider->gameObject()->layer(), r1->collider->gameObject()->layer()))
            m->clearManifold();
    }
}

void World::PrepareStatics() {
    for (auto& owned : colliders) {
        ColliderRec* r = owned.get();
        // Static objects are made just for solid colliders without a rigidbody. Those of a body go
        // into its compound, and triggers are tested in ContactEvents without Bullet.
        bool want = r->active && r->valid && !r->trigger && !r->body;
        if (!want) {
            RemoveFromDynamics(r);
            continue;
        }
        // Returns at once if the size is unchanged. On a new size it takes the object out of the
        // dynamics world, so the branch below puts it back with the new shape.
        BuildBtShape(r);
        if (!r->staticObj) {
            r->staticObj = std::make_unique<btCollisionObject>();
            r->staticObj->setUserPointer(r);
            r->staticObj->setUserIndex(0);
            r->staticObj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        }
        if (!r->inDynamics) {
            r->staticObj->setCollisionShape(r->btShape.get());
            r->staticObj->setWorldTransform(r->shapeXf);
            // Statics are masked against their own group, so two walls that touch make no pair.
            dynamics_->addCollisionObject(r->staticObj.get(), btBroadphaseProxy::StaticFilter,
                                          btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            r->inDynamics = true;
        } else if (r->btShapeDirty) {
            // Moved but not resized: the object stays in the world, and its box in the broadphase
            // is refreshed.
            r->staticObj->setWorldTransform(r->shapeXf);
            dynamics_->updateSingleAabb(r->staticObj.get());
        }
        r->btShapeDirty = false;
    }
}

// Brings each Bullet body in line with its component: first the shape, then mass and kind, then
// the pose, and last the velocities, which need the mass and pose already settled.
void World::PrepareBodies(float dt) {
    for (auto& owned : bodies) {
        BodyRec* b = owned.get();
        Rigidbody* rb = b->rb;
        if (!b->active) {
            RemoveFromDynamics(b);
            continue;
        }
        std::vector<ColliderRec*>& parts = partsScratch_;
        parts.clear();
        // Triggers and meshes are left out of the compound, so they add neither contacts nor
        // inertia to the body.
        for (ColliderRec* m : b->members)
            if (m->active && m->valid && !m->trigger && !m->isMesh) {
                BuildBtShape(m);  // may mark the body dirty
                parts.push_back(m);
            }
        btTransform bodyXf = TransformOf(b->transform);
        // Comparing with the parts last built also catches colliders switched on or off, which set
        // no flag. The body leaves the world before its shape is replaced, because the world still
        // refers to the old one.
        if (b->membersDirty || !b->body || parts != b->built) {
            RemoveFromDynamics(b);
            b->membersDirty = false;
            b->built = parts;
            b->compound = std::make_unique<btCompoundShape>();
            // Children are placed relative to the body: with an unrotated body at (5, 0, 0), a
            // collider at (6, 1, 0) becomes a child at (1, 1, 0).
            for (ColliderRec* m : parts)
                b->compound->addChildShape(bodyXf.inverse() * m->shapeXf, m->btShape.get());
            // A body without solid colliders still needs a shape in order to fall and take forces.
            if (!b->empty) b->empty = std::make_unique<btEmptyShape>();
            btCollisionShape* shape =
                parts.empty() ? static_cast<btCollisionShape*>(b->empty.get()) : b->compound.get();
            if (!b->motion) b->motion = std::make_unique<btDefaultMotionState>(bodyXf);
            if (!b->body) {
                btRigidBody::btRigidBodyConstructionInfo info(MassOf(rb), b->motion.get(), shape);
                b->body = std::make_unique<btRigidBody>(info);
                b->body->setUserPointer(b);
                b->body->setUserIndex(kBodyTag);
                // Keeps Bullet from putting the body to sleep, where velocities set from code
                // would have no effect.
                b->body->setActivationState(DISABLE_DEACTIVATION);
                // Gravity is set for each body below, from useGravity; without this flag, adding
                // the body would give it the world's own gravity, which is zero.
                b->body->setFlags(b->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            } else {
                b->body->setCollisionShape(shape);
            }
            b->lastWorldValid = false;
        } else {
            // Children may move against the body (animated hit boxes).
            bool moved = false;
            for (int i = 0; i < b->compound->getNumChildShapes(); ++i) {
                auto* m = static_cast<ColliderRec*>(b->compound->getChildShape(i)->getUserPointer());
                btTransform local = bodyXf.inverse() * m->shapeXf;
                // The false puts off the compound's bounds, which are worked out once after the
                // loop however many children moved.
                if (!(local == b->compound->getChildTransform(i))) {
                    b->compound->updateChildTransform(i, local, false);
                    moved = true;
                }
            }
            if (moved) b->compound->recalculateLocalAabb();
        }
        bool kinematic = rb->isKinematic;
        // Bullet sorts a body into static or dynamic groups when it is added, so a change of kind
        // needs a removal and a new add. Mass is compared for dynamic bodies alone, as a kinematic
        // one is entered with 0.
        if (!b->inWorld || kinematic != b->kinematicInWorld || (!kinematic && MassOf(rb) != b->massInWorld)) {
            if (b->inWorld && kinematic != b->kinematicInWorld) b->lastWorldValid = false;
            RemoveFromDynamics(b);
            if (kinematic) {
                b->body->setMassProps(0, btVector3(0, 0, 0));
                b->body->setCollisionFlags(b->body->getCollisionFlags() |
                                           btCollisionObject::CF_KINEMATIC_OBJECT);
            } else {
                // An empty compound has no volume to derive inertia from, so it gets 0.4 times the
                // mass on each axis: mass 5 gives 2. Torque can then still turn the body.
                btVector3 inertia(1, 1, 1);
                if (!b->compound->getNumChildShapes())
                    inertia *= MassOf(rb) * 0.4f;
                else
                    b->compound->calculateLocalInertia(MassOf(rb), inertia);
                b->body->setMassProps(MassOf(rb), inertia);
                b->body->setCollisionFlags(b->body->getCollisionFlags() &
                                           ~btCollisionObject::CF_KINEMATIC_OBJECT);
            }
            b->body->updateInertiaTensor();
            dynamics_->addRigidBody(b->body.get());
            b->inWorld = true;
            b->kinematicInWorld = kinematic;
            b->massInWorld = kinematic ? 0 : MassOf(rb);
        }
        // Code that moved the transform teleports the body.
        const Matrix4x4& m = b->transform->localToWorldMatrix();
        // FinishBodies stores the matrix it left behind, so a difference here means that something
        // else moved the transform. Without that record the body's own motion would look like a
        // teleport.
        if (!b->lastWorldValid || std::memcmp(&m, &b->lastWorld, sizeof m) != 0) {
            b->body->setWorldTransform(bodyXf);
            // Bullet derives a kinematic body's velocity from the way between this pose and the
            // motion state. Setting both makes a teleport carry no speed.
            b->body->setInterpolationWorldTransform(bodyXf);
            b->motion->setWorldTransform(bodyXf);
            b->lastWorld = m;
            b->lastWorldValid = true;
        }
        // Starts from the current pose, so a request for position alone keeps the rotation, and
        // the reverse.
        btTransform target = b->body->getWorldTransform();
        if (rb->hasMovePosition_) target.setOrigin(ToBt(rb->movePosition_));
        if (rb->hasMoveRotation_) target.setRotation(ToBt(rb->moveRotation_));
        // The target goes to the motion state alone, so Bullet sees the way travelled: 0.1 units
        // in a step of 0.02 s pushes what it touches at 5 units per second. Pending forces are
        // dropped, or they would all act at once when the body turns dynamic.
        if (kinematic) {
            b->motion->setWorldTransform(target);  // Bullet moves kinematic bodies from their motion state
            rb->force_ = rb->accel_ = rb->impulse_ = rb->deltaV_ = Vector3::zero;
            rb->torque_ = rb->angularAccel_ = rb->torqueImpulse_ = rb->deltaW_ = Vector3::zero;
            continue;
        }
        // A dynamic body is put straight at its target and keeps its velocity.
        if (rb->hasMovePosition_ || rb->hasMoveRotation_) {
            b->body->setWorldTransform(target);
            b->body->setInterpolationWorldTransform(target);
            rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
        }
        // The pose may have changed above, and the world inertia used for torque depends on the
        // rotation.
        b->body->updateInertiaTensor();
        float invMass = 1.f / MassOf(rb);
        Vector3 v = rb->velocity_ + rb->force_ * (invMass * dt) + rb->accel_ * dt + rb->impulse_ * invMass +
                    rb->deltaV_;
        btVector3 angImpulse = ToBt(rb->torque_ * dt + rb->torqueImpulse_);
        // Torque and torque impulse pass through the inertia; angular acceleration and velocity
        // change are added as they are, whatever the mass.
        Vector3 w = rb->angularVelocity_ + FromBt(b->body->getInvInertiaTensorWorld() * angImpulse) +
                    rb->angularAccel_ * dt + rb->deltaW_;
        // Dividing by 1 + drag * dt cannot reverse the motion, however large the drag: 50 at dt
        // 0.02 halves the speed, and 1000 leaves 1/21 of it.
        v *= 1.f / (1.f + rb->drag * dt);
        w *= 1.f / (1.f + rb->angularDrag * dt);
        int c = rb->constraints;
        // A frozen axis gets factor 0, which stops the solver and gravity from moving it;
        // multiplying the velocity by it also removes speed already there. Constraints of 18 (2 +
        // 16) give (0, 1, 1) for both factors.
        btVector3 lin((c & FreezePositionX) ? 0 : 1, (c & FreezePositionY) ? 0 : 1,
                      (c & FreezePositionZ) ? 0 : 1);
        btVector3 ang((c & FreezeRotationX) ? 0 : 1, (c & FreezeRotationY) ? 0 : 1,
                      (c & FreezeRotationZ) ? 0 : 1);
        b->body->setLinearFactor(lin);
        b->body->setAngularFactor(ang);
        b->body->setLinearVelocity(ToBt(v) * lin);
        b->stepVelocity = FromBt(ToBt(v) * lin);
        b->body->setAngularVelocity(ToBt(w) * ang);
        b->body->setGravity(rb->useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
        // Each request acts for one step, so a steady push has to be added again before every
        // step.
        rb->force_ = rb->accel_ = rb->impulse_ = rb->deltaV_ = Vector3::zero;
        rb->torque_ = rb->angularAccel_ = rb->torqueImpulse_ = rb->deltaW_ = Vector3::zero;
    }
}

void World::FinishBodies() {
    for (auto& owned : bodies) {
        BodyRec* b = owned.get();
        if (!b->inWorld) continue;
        Rigidbody* rb = b->rb;
        btTransform xf;
        // The motion state still holds the target that PrepareBodies set. The move flags of a
        // kinematic body are cleared here, after the step has used them.
        if (b->kinematicInWorld) {
            b->motion->getWorldTransform(xf);
            rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
        } else {
            xf = b->body->getWorldTransform();
            rb->velocity_ = FromBt(b->body->getLinearVelocity());
            rb->angularVelocity_ = FromBt(b->body->getAngularVelocity());
        }
        Vector3 p = FromBt(xf.getOrigin());
        Quaternion q = FromBt(xf.getRotation());
        Transform* t = b->transform;
        // An unchanged pose is not written, so a resting body does not mark its transform as
        // changed.
        if (!(p == t->position()) || !(q == t->rotation())) t->SetPositionAndRotation(p, q);
        b->lastWorld = t->localToWorldMatrix();
        b->lastWorldValid = true;
    }
}

void World::DropPairsOf(ColliderRec* r) {
    Collider* c = r->collider;
    auto drop = [&](std::vector<Pair>& pairs, bool trigger) {
        // Pairs leave the list before any callback runs, because a callback may destroy another
        // collider and come back here for the same list.
        std::vector<Pair> gone;
        std::erase_if(pairs, [&](const Pair& p) {
            if (p.a.TryGet() != c && p.b.TryGet() != c) return false;
            gone.push_back(p);
            return true;
        });
        for (auto& p : gone) {
            Collider *a = p.a.TryGet(), *b = p.b.TryGet();
            // An exit needs both colliders; if one has gone, the pair ends silently.
            if (!a || !b) continue;
            if (trigger)
                TriggerEvent(Phase::Exit, a, b);
            else
                CollisionEvent(Phase::Exit, a, b, nullptr);
        }
    };
    drop(triggerPairs, true);
    drop(collisionPairs, false);
}

void World::ContactEvents() {
    // Triggers: every active trigger against what it overlaps, when either side has a rigidbody.
    // The lists live between steps, so a steady frame allocates nothing.
    std::vector<Pair>& triggers = triggersScratch_;
    triggers.clear();
    for (auto& owned : colliders) {
        ColliderRec* t = owned.get();
        if (!t->active || !t->valid || !t->trigger) continue;
        int tl = t->collider->gameObject()->layer();
        ForEachInBox(t->aabb, [&](ColliderRec* o) {
            if (o == t || !o->active || !o->valid) return;
            // Two triggers find each other in both searches, and the one with the lower seq
            // reports: of 3 and 8, the search from 8 returns here.
            if (o->trigger && o->seq < t->seq) return;  // found from the other trigger
            // Two colliders without rigidbodies send no trigger events, and neither do two parts
            // of the same body.
            if (!t->body && !o->body) return;
            if (t->body && t->body == o->body) return;
            if (!LayersCollide(tl, o->collider->gameObject()->layer())) return;
            // The exact test comes last, after the cheaper checks have thinned out what the box
            // search found.
            if (!RecsOverlap(*this, t, o)) return;
            bool tFirst = t->seq < o->seq;
            triggers.push_back(
                {PairKey(t, o), tFirst ? t->collider : o->collider, tFirst ? o->collider : t->collider});
        });
    }
    // Collisions: the dynamics world's contact manifolds, gathered per collider pair.
    std::vector<Contact>& contacts = contactsScratch_;
    contacts.clear();
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            ColliderRec* r0 = RecOf(m->getBody0(), pt.m_index0);
            ColliderRec* r1 = RecOf(m->getBody1(), pt.m_index1);
            if (!r0 || !r1 || r0 == r1 ||
                !LayersCollide(r0->collider->gameObject()->layer(), r1->collider->gameObject()->layer()))
                continue;
            Vector3 n = FromBt(pt.m_normalWorldOnB);  // from body 1 towards body 0
            ContactPoint cp;
            // Halfway between the two surfaces; the separation is negative while they overlap.
            cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            cp.separation = pt.getDistance();
            bool zeroFirst = r0->seq < r1->seq;
            // Stored as from b towards a, where a has the lower seq, so all points of a pair agree
            // whichever body Bullet put first.
            cp.normal = zeroFirst ? n : -n;
            contacts.push_back({PairKey(r0, r1), zeroFirst ? r0 : r1, zeroFirst ? r1 : r0, cp,
                                static_cast<uint32_t>(contacts.size())});
        }
    }
    // Stable by the gathering order, without the buffer a stable sort takes each step.
    std::sort(contacts.begin(), contacts.end(),
              [](auto& x, auto& y) { return x.key != y.key ? x.key < y.key : x.order < y.order; });
    std::vector<Pair>& collisions = collisionsScratch_;
    collisions.clear();
    // One point list per pair; the lists keep their room between steps.
    std::vector<std::vector<ContactPoint>>& points = pointsScratch_;
    // Sorting put equal keys side by side, so a new key opens a new pair, and points[i] belongs to
    // collisions[i]. Keys 5, 5, 9 give two pairs with two points and one.
    for (auto& c : contacts) {
        if (collisions.empty() || collisions.back().key != c.key) {
            collisions.push_back({c.key, c.a->collider, c.b->collider});
            if (points.size() < collisions.size()) points.emplace_back();
            points[collisions.size() - 1].clear();
        }
        points[collisions.size() - 1].push_back(c.point);
    }
    std::sort(triggers.begin(), triggers.end(), [](auto& x, auto& y) { return x.key < y.key; });

    // Commit the new pair sets before any callback runs: callbacks may query, move or destroy.
    std::vector<Pair>& oldTriggers = oldTriggersScratch_;
    std::vector<Pair>& oldCollisions = oldCollisionsScratch_;
    oldTriggers.swap(triggerPairs);
    oldCollisions.swap(collisionPairs);
    // Copied, not swapped: a callback that destroys a collider edits the member lists through
    // DropPairsOf while the loops below still walk the scratch ones.
    triggerPairs = triggers;
    collisionPairs = collisions;
    auto diff = [](const std::vector<Pair>& before, const std::vector<Pair>& now, auto&& event) {
        // Walks both sorted lists together. With 3, 7 before and 7, 9 now, 3 exits, 7 stays and 9
        // enters.
        size_t i = 0, j = 0;
        while (i < before.size() || j < now.size()) {
            if (j == now.size() || (i < before.size() && before[i].key < now[j].key)) {
                event(Phase::Exit, before[i++], size_t(-1));
            } else if (i == before.size() || now[j].key < before[i].key) {
                event(Phase::Enter, now[j], j), ++j;
            } else {
                event(Phase::Stay, now[j], j), ++i, ++j;
            }
        }
    };
    diff(oldTriggers, triggers, [](Phase ph, const Pair& p, size_t) {
        // Looked up anew for each event, since an earlier callback may have destroyed either side.
        Collider *a = p.a.TryGet(), *b = p.b.TryGet();
        if (a && b) TriggerEvent(ph, a, b);
    });
    diff(oldCollisions, collisions, [&](Phase ph, const Pair& p, size_t j) {
        Collider *a = p.a.TryGet(), *b = p.b.TryGet();
        // An exit carries the index -1 and gets no contact list; the others use their pair's place
        // in the current list.
        if (a && b) CollisionEvent(ph, a, b, j == size_t(-1) ? nullptr : &points[j]);
    });
    // The lists keep their room; the references go.
    for (auto* list : {&triggers, &collisions, &oldTriggers, &oldCollisions}) list->clear();
}

}  // namespace engine::detail::physics

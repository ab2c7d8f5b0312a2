// Scene queries: the bounds tree picks candidates, Geometry (or the mesh's own tree) decides.
#include "platform/engine/physics/Physics.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/physics/internal/World.h"

namespace engine {

using detail::physics::ColliderRec;
using detail::physics::FromBt;
using detail::physics::ToBt;
using detail::physics::World;

namespace detail::physics {

namespace {

struct MeshRayCallback : btTriangleRaycastCallback {
    using btTriangleRaycastCallback::btTriangleRaycastCallback;
    bool found = false;
    btVector3 normal;
    // The library reports a triangle only when it is nearer than m_hitFraction, so lowering that
    // value at each hit leaves the nearest triangle's normal here at the end.
    btScalar reportHit(const btVector3& n, btScalar fraction, int, int) override {
        found = true;
        normal = n;
        m_hitFraction = fraction;
        return fraction;
    }
};

// Calls `f` with every triangle of a mesh record (world space) that may touch the world box.
template <class F>
void ForEachTriangle(const ColliderRec* r, const geom::Aabb& box, F&& f) {
    struct Cb : btTriangleCallback {
        const btTransform* xf;
        F* f;
        void processTriangle(btVector3* tri, int, int) override {
            // The library hands out corners in the mesh's own frame; shapeXf moves them to world
            // space, where the query shapes live.
            geom::Triangle t{{FromBt((*xf)(tri[0])), FromBt((*xf)(tri[1])), FromBt((*xf)(tri[2]))}};
            (*f)(t);
        }
    } cb;
    cb.xf = &r->shapeXf;
    cb.f = &f;
    // The world box in the mesh's own frame.
    btTransform inv = r->shapeXf.inverse();
    // Starts inside out, so the first corner sets both ends.
    btVector3 mn(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), mx = -mn;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the corner: i = 5 (binary 101) takes max x, min y, max z.
        // All eight are needed, since after a rotation any of them can be the extreme one.
        btVector3 p((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                    (i & 4) ? box.max.z : box.min.z);
        p = inv(p);
        mn.setMin(p);
        mx.setMax(p);
    }
    // The box around the rotated corners can be larger than the original, so `f` may see triangles
    // that miss the world box and must do its own exact test.
    static_cast<btConcaveShape*>(r->btShape.get())->processAllTriangles(&cb, mn, mx);
}

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    bool found = false;
    btVector3 point, normal;
    // A mesh can report several triangles in one sweep. Only a result no farther than the closest
    // so far replaces the stored point and normal.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        found = true;
        m_closestHitFraction = r.m_hitFraction;
        point = r.m_hitPointLocal;
        normal = r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

}  // namespace

// The layer's bit must be set in the mask: with mask ~4 and layer 2 the shifted value ends in 0
// and the collider is refused. The shift needs a layer in 0..31.
bool World::Accepts(const ColliderRec* r, int layerMask, bool hitTriggers) const {
    return r->active && r->valid && (!r->trigger || hitTriggers) &&
           ((static_cast<uint32_t>(layerMask) >> r->collider->gameObject()->layer()) & 1u);
}

// Expects a unit direction and a finite maxT, which PrepareRay provides; a mesh is tested with the
// segment from `o` to `o + d * maxT`, so an infinite length would have no end point.
bool World::RayTest(const ColliderRec* r, const Vector3& o, const Vector3& d, float maxT,
                    geom::RayHit& hit) const {
    if (!r->isMesh) return geom::RayShape(o, d, maxT, r->shape, hit);
    btTransform inv = r->shapeXf.inverse();
    btVector3 from = inv(ToBt(o)), to = inv(ToBt(o + d * maxT));
    // Filtering back faces makes a mesh one-sided: a ray coming from behind a triangle passes
    // through it.
    MeshRayCallback cb(from, to, btTriangleRaycastCallback::kF_FilterBackfaces);
    static_cast<btBvhTriangleMeshShape*>(r->btShape.get())->performRaycast(&cb, from, to);
    if (!cb.found) return false;
    // The fraction is relative to the segment: 0.25 of a 20-unit ray is a hit at 5.
    hit.t = cb.m_hitFraction * maxT;
    // A normal is a direction, so only the basis applies, not the translation.
    hit.normal = FromBt(r->shapeXf.getBasis() * cb.normal).normalized();
    return true;
}

bool World::OverlapTest(const ColliderRec* r, const geom::Shape& q) const {
    if (!r->isMesh) return geom::Overlap(q, r->shape);
    bool found = false;
    ForEachTriangle(r, geom::Bounds(q), [&](const geom::Triangle& t) {
        // The triangle walk has no early exit, so after the first overlap the remaining triangles
        // skip the costly test.
        if (!found) found = geom::OverlapTriangle(q, t);
    });
    return found;
}

Vector3 World::ClosestPointOn(const ColliderRec* r, const Vector3& p) const {
    if (!r->isMesh) return geom::ClosestPoint(r->shape, p);
    Vector3 best = p;
    float bestD = 3.4e38f;
    // Walks the record's whole box, not just the surroundings of `p`, because the nearest triangle
    // may be far away. The cost therefore grows with the mesh, and if no triangle is reported `p`
    // itself comes back.
    ForEachTriangle(r, r->aabb, [&](const geom::Triangle& t) {
        Vector3 q = geom::ClosestPointOnTriangle(p, t);
        float d = (q - p).sqrMagnitude();
        if (d < bestD) bestD = d, best = q;
    });
    return best;
}

// Gives an endless ray a finite length: the distance at which it leaves the tree's root box, or 0
// if it never meets it. With a box from -10 to 10 on each axis, a ray from (0, 0, -30) along +z
// enters at 20 and leaves at 40, so the result is 40.
float World::ClipRay(const Vector3& o, const Vector3& d, float maxT) const {
    if (!tree.m_root) return 0;
    const btVector3 &mn = tree.m_root->volume.Mins(), &mx = tree.m_root->volume.Maxs();
    float t0 = 0, t1 = maxT;
    for (int i = 0; i < 3; ++i) {
        // A ray almost parallel to this pair of faces cannot be divided by d[i]; it is between
        // them for its whole length or not at all.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < mn[i] || o[i] > mx[i]) return 0;
            continue;
        }
        float a = (mn[i] - o[i]) / d[i], b = (mx[i] - o[i]) / d[i];
        // For a negative direction the max face is met first, so entry and exit trade places.
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return 0;
    }
    // The exit, not the entry, because the ray still starts at `o` and must reach colliders
    // throughout the box.
    return t1;
}

bool World::Sweep(const ColliderRec* r, const btConvexShape& cast, const btTransform& from,
                  const btTransform& to, float& fraction, Vector3& point, Vector3& normal) {
    // Must come before the sweep, which dereferences btShape.
    BuildBtShape(const_cast<ColliderRec*>(r));
    SweepCallback cb;
    // scratchObj_ only fills the object parameter of the library call; the shape and its placement
    // come from the record.
    btCollisionWorld::objectQuerySingle(&cast, from, to, &scratchObj_, r->btShape.get(), r->shapeXf, cb, 0);
    // On a miss the three output arguments stay unwritten, so the caller must look at the result
    // first.
    if (!cb.found) return false;
    fraction = cb.m_closestHitFraction;
    point = FromBt(cb.point);
    normal = FromBt(cb.normal).normalized();
    return true;
}

}  // namespace detail::physics

namespace {

World& W() {
    return World::Get();
}

// Collide overrides the world setting, UseGlobal follows it, and any other value leaves triggers
// out.
bool HitTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && World::Get().queriesHitTriggers);
}

struct Found {
    float t;
    uint32_t seq;
    ColliderRec* rec;
    Vector3 normal;
    // Equal distances are settled by seq, so the order does not depend on how the tree was walked:
    // two hits at 5 with seq 3 and 7 list 3 first.
    bool operator<(const Found& o) const { return t < o.t || (t == o.t && seq < o.seq); }
};

// Shared scratch: queries never nest (no callback runs inside one).
std::vector<Found>& FoundScratch() {
    // Room for a ray through a crowded arena from the first one on.
    static std::vector<Found> v = [] {
        std::vector<Found> room;
        room.reserve(64);
        return room;
    }();
    return v;
}
// Overlaps and Cast both refill this list, so a reference to it holds only until the next such
// query; ToRefs and ToBuffer copy the results out at once.
std::vector<ColliderRec*>& RecScratch() {
    // Room for a query over a crowded arena from the first one on.
    static std::vector<ColliderRec*> v = [] {
        std::vector<ColliderRec*> room;
        room.reserve(256);
        return room;
    }();
    return v;
}

// Normalises the direction and bounds the length; false when there is nothing to cast.
bool PrepareRay(const Vector3& origin, Vector3& d, float& maxT) {
    d = d.normalized();
    // Written as a negation so that a NaN length is refused along with zero and negative ones.
    if (d == Vector3::zero || !(maxT > 0)) return false;
    // Only an infinite length gets here. ClipRay reads the tree's bounds, so the world must be
    // synced before this function is called.
    if (!std::isfinite(maxT)) maxT = W().ClipRay(origin, d, maxT);
    // A ray that misses the whole world was clipped to 0 and ends here.
    return maxT > 0;
}

RaycastHit MakeHit(const Vector3& o, const Vector3& d, const Found& f) {
    RaycastHit h;
    h.point = o + d * f.t;
    h.normal = f.normal;
    // The ray parameter equals the distance only because PrepareRay made `d` unit length.
    h.distance = f.t;
    h.collider = f.rec->collider;
    return h;
}

// Every accepted hit along the ray, sorted nearest first.
std::vector<Found>& AllHits(const Vector3& o, Vector3 d, float maxT, int mask, QueryTriggerInteraction q,
                            Vector3& dirOut) {
    World& w = W();
    w.Sync(static_cast<uint32_t>(mask));
    auto& found = FoundScratch();
    found.clear();
    // dirOut is still unset on this path, but the list is empty, so callers build no hit from it.
    if (!PrepareRay(o, d, maxT)) return found;
    dirOut = d;
    bool triggers = HitTriggers(q);
    // Stays at the full length, unlike in Raycast, because a nearer hit must not hide the farther
    // ones.
    float limit = maxT;
    w.ForEachOnRay(o, d, limit, [&](ColliderRec* r) {
        geom::RayHit h;
        if (w.Accepts(r, mask, triggers) && w.RayTest(r, o, d, maxT, h))
            found.push_back({h.t, r->seq, r, h.normal});
    });
    // The hits leave here in the order the tree gave them; RaycastAll sorts them all,
    // RaycastNonAlloc only as many as its buffer holds.
    return found;
}

std::vector<ColliderRec*>& Overlaps(const geom::Shape& shape, int mask, QueryTriggerInteraction q) {
    World& w = W();
    w.Sync(static_cast<uint32_t>(mask));
    auto& out = RecScratch();
    out.clear();
    bool triggers = HitTriggers(q);
    // The bounds pick candidates cheaply, then Accepts filters by state and layer before the exact
    // shape test.
    w.ForEachInBox(geom::Bounds(shape), [&](ColliderRec* r) {
        if (w.Accepts(r, mask, triggers) && w.OverlapTest(r, shape)) out.push_back(r);
    });
    // The tree's visiting order depends on its layout, so sorting by seq is what keeps the result
    // order stable.
    std::sort(out.begin(), out.end(),
              [](const ColliderRec* a, const ColliderRec* b) { return a->seq < b->seq; });
    return out;
}

void ToRefs(const std::vector<ColliderRec*>& recs, std::vector<Ref<Collider>>& out) {
    // Clearing keeps the capacity, so a list reused by the caller allocates only when it has to
    // grow.
    out.clear();
    out.reserve(recs.size());
    for (ColliderRec* r : recs) out.emplace_back(r->collider);
}

std::vector<Ref<Collider>> ToRefs(const std::vector<ColliderRec*>& recs) {
    std::vector<Ref<Collider>> out;
    ToRefs(recs, out);
    return out;
}

int ToBuffer(const std::vector<ColliderRec*>& recs, std::span<Ref<Collider>> results) {
    // Surplus records are dropped: five records into three slots write the three with the lowest
    // seq and return 3. Slots past the returned count keep their old contents.
    size_t n = std::min(recs.size(), results.size());
    for (size_t i = 0; i < n; ++i) results[i] = recs[i]->collider;
    return static_cast<int>(n);
}

geom::Shape QueryBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation) {
    Vector3 axes[3] = {orientation * Vector3::right, orientation * Vector3::up,
                       orientation * Vector3::forward};
    // Negative half extents count as positive, so (-1, 2, 3) gives the same box as (1, 2, 3).
    Vector3 h{std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    return geom::MakeBox(center, h, axes);
}

// The shared sweep: `start` is the cast shape at the origin (for the overlap-at-start rule),
// `cast` the same shape for the library's sweep, placed by `from`.
bool Cast(const geom::Shape& start, const btConvexShape& cast, const btTransform& from, Vector3 d,
          RaycastHit& hit, float maxT, int mask, QueryTriggerInteraction q) {
    hit = RaycastHit{};
    World& w = W();
    w.Sync();
    Vector3 o = FromBt(from.getOrigin());
    d = d.normalized();
    if (d == Vector3::zero || !(maxT > 0)) return false;
    geom::Aabb box = geom::Bounds(start);
    if (!std::isfinite(maxT)) {
        if (!w.tree.m_root) return false;
        // Far enough to leave the world's bounds whatever the shape.
        Vector3 ext = (box.max - box.min);
        const btVector3 &mn = w.tree.m_root->volume.Mins(), &mx = w.tree.m_root->volume.Maxs();
        // No point of the world box is farther from `o` than the distance to its min corner plus
        // its diagonal; the shape's own size is added on top. For a world from -10 to 10, a start
        // at (0, 0, -30) and a sphere of radius 1 this is about 34.6 + 24.5 + 3.5 = 62.6.
        maxT = (FromBt(mx) - FromBt(mn)).magnitude() + (FromBt(mn) - o).magnitude() + ext.magnitude();
    }
    Vector3 delta = d * maxT;
    // Covers the shape at both ends of the path whatever the sign of the movement: an x range of
    // -1..1 moved by +5 becomes -1..6.
    geom::Aabb swept{Vector3::Min(box.min, box.min + delta), Vector3::Max(box.max, box.max + delta)};
    btTransform to = from;
    // Only the origin moves, so the shape keeps its rotation during the sweep.
    to.setOrigin(from.getOrigin() + ToBt(delta));
    bool triggers = HitTriggers(q);
    auto& cands = RecScratch();
    cands.clear();
    w.ForEachInBox(swept, [&](ColliderRec* r) {
        if (w.Accepts(r, mask, triggers)) cands.push_back(r);
    });
    bool any = false;
    Found best{0, 0, nullptr, {}};
    Vector3 bestPoint;
    for (ColliderRec* r : cands) {
        if (w.OverlapTest(r, start)) continue;  // touching at the start: not reported
        float f;
        Vector3 p, n;
        if (!w.Sweep(r, cast, from, to, f, p, n)) continue;
        // The sweep returns a fraction of the path, so 0.1 of a 20-unit cast is a distance of 2.
        Found cur{f * maxT, r->seq, r, n};
        // `best` starts at distance 0, which no hit could beat, so `any` lets the first one in.
        // Point and record must change together, or the hit would mix two colliders.
        if (!any || cur < best) best = cur, bestPoint = p, any = true;
    }
    if (!any) return false;
    hit.point = bestPoint;
    hit.normal = best.normal;
    hit.distance = best.t;
    hit.collider = best.rec->collider;
    return true;
}

}  // namespace

Vector3 Physics::gravity() {
    return W().gravity;
}
void Physics::SetGravity(const Vector3& g) {
    W().gravity = g;
}
bool Physics::queriesHitTriggers() {
    return W().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool on) {
    W().queriesHitTriggers = on;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto& m = W().ignoreMatrix;
    // Both rows are updated to keep the matrix symmetric: ignoring layers 4 and 5 sets bit 5 (32)
    // in row 4 and bit 4 (16) in row 5.
    if (ignore) {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    // Layers out of range count as not ignored, matching the setter, which drops them.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !W().LayersCollide(a, b);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, q);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction q) {
    hit = RaycastHit{};
    World& w = W();
    // Comes before PrepareRay, which may clip the ray to the tree's bounds.
    w.Sync(static_cast<uint32_t>(layerMask));
    Vector3 d = direction;
    float maxT = maxDistance;
    if (!PrepareRay(origin, d, maxT)) return false;
    bool triggers = HitTriggers(q);
    // The null record marks that nothing was found yet. It is tested on its own because a first
    // hit exactly at maxT would not compare as less than this placeholder.
    Found best{maxT, 0, nullptr, {}};
    float limit = maxT;
    w.ForEachOnRay(origin, d, limit, [&](ColliderRec* r) {
        geom::RayHit h;
        if (!w.Accepts(r, layerMask, triggers) || !w.RayTest(r, origin, d, limit, h)) return;
        Found cur{h.t, r->seq, r, h.normal};
        // Shrinking `limit` makes each later shape test use a shorter ray, so colliders behind the
        // nearest hit drop out early.
        if (!best.rec || cur < best) best = cur, limit = h.t;
    });
    if (!best.rec) return false;
    hit = MakeHit(origin, d, best);
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask, QueryTriggerInteraction q) {
    Vector3 d;
    auto& found = AllHits(origin, direction, maxDistance, layerMask, q, d);
    std::sort(found.begin(), found.end());
    std::vector<RaycastHit> out;
    out.reserve(found.size());
    for (const Found& f : found) out.push_back(MakeHit(origin, d, f));
    return out;
}

int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                             float maxDistance, int layerMask, QueryTriggerInteraction q) {
    // Nothing could be written, so this returns before the world is even synced.
    if (results.empty()) return 0;
    Vector3 d;
    auto& found = AllHits(origin, direction, maxDistance, layerMask, q, d);
    size_t n = std::min(found.size(), results.size());
    // Orders just the n nearest hits: with 50 hits and 4 slots, the other 46 stay unsorted.
    std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(n), found.end());
    for (size_t i = 0; i < n; ++i) results[i] = MakeHit(origin, d, found[i]);
    return static_cast<int>(n);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction q) {
    // Zero, negative and NaN radii all become a plain ray, so the ray's rules apply to them.
    if (!(radius > 0)) return Raycast(origin, direction, hit, maxDistance, layerMask, q);
    btSphereShape cast(radius);
    return Cast(geom::MakeSphere(origin, radius), cast,
                btTransform(btQuaternion::getIdentity(), ToBt(origin)), direction, hit, maxDistance,
                layerMask, q);
}

bool Physics::CapsuleCast(const Vector3& p1, const Vector3& p2, float radius, const Vector3& direction,
                          RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    Vector3 axis = p2 - p1;
    float len = axis.magnitude();
    // Points this close give no usable axis to divide by or rotate to, so the capsule is cast as a
    // sphere around p1.
    if (len < 1e-6f) return SphereCast(p1, radius, direction, hit, maxDistance, layerMask, q);
    radius = std::max(radius, 0.f);
    // The library's capsule stands along y and takes the distance between the cap centres as its
    // height. Points (0, 0, 0) and (0, 2, 0) with radius 0.5 give height 2, centre (0, 1, 0) and 3
    // units from end to end.
    btCapsuleShape cast(radius, len);
    Quaternion rot = Quaternion::FromToRotation(Vector3::up, axis / len);
    return Cast(geom::MakeCapsule(p1, p2, radius), cast, btTransform(ToBt(rot), ToBt((p1 + p2) * 0.5f)),
                direction, hit, maxDistance, layerMask, q);
}

std::vector<Ref<Collider>> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                                  QueryTriggerInteraction q) {
    // A negative radius is treated as 0, a point test; the other sphere and capsule overlaps do
    // the same.
    return ToRefs(Overlaps(geom::MakeSphere(center, std::max(radius, 0.f)), layerMask, q));
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Ref<Collider>> results,
                                   int layerMask, QueryTriggerInteraction q) {
    return ToBuffer(Overlaps(geom::MakeSphere(center, std::max(radius, 0.f)), layerMask, q), results);
}

std::vector<Ref<Collider>> Physics::OverlapCapsule(const Vector3& p0, const Vector3& p1, float radius,
                                                   int layerMask, QueryTriggerInteraction q) {
    return ToRefs(Overlaps(geom::MakeCapsule(p0, p1, std::max(radius, 0.f)), layerMask, q));
}

void Physics::OverlapCapsule(const Vector3& p0, const Vector3& p1, float radius,
                             std::vector<Ref<Collider>>& results, int layerMask, QueryTriggerInteraction q) {
    ToRefs(Overlaps(geom::MakeCapsule(p0, p1, std::max(radius, 0.f)), layerMask, q), results);
}

int Physics::OverlapCapsuleNonAlloc(const Vector3& p0, const Vector3& p1, float radius,
                                    std::span<Ref<Collider>> results, int layerMask,
                                    QueryTriggerInteraction q) {
    return ToBuffer(Overlaps(geom::MakeCapsule(p0, p1, std::max(radius, 0.f)), layerMask, q), results);
}

std::vector<Ref<Collider>> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                               const Quaternion& orientation, int layerMask,
                                               QueryTriggerInteraction q) {
    return ToRefs(Overlaps(QueryBox(center, halfExtents, orientation), layerMask, q));
}

int Physics::OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents,
                                std::span<Ref<Collider>> results, const Quaternion& orientation,
                                int layerMask, QueryTriggerInteraction q) {
    return ToBuffer(Overlaps(QueryBox(center, halfExtents, orientation), layerMask, q), results);
}

bool Physics::CheckSphere(const Vector3& position, float radius, int layerMask, QueryTriggerInteraction q) {
    World& w = W();
    w.Sync(static_cast<uint32_t>(layerMask));
    geom::Shape s = geom::MakeSphere(position, std::max(radius, 0.f));
    bool triggers = HitTriggers(q);
    bool any = false;
    w.ForEachInBox(geom::Bounds(s), [&](ColliderRec* r) {
        // Needs only a yes or no, so it skips the shared list and the sort; once one collider
        // overlaps, the rest of the walk tests nothing.
        if (!any && w.Accepts(r, layerMask, triggers) && w.OverlapTest(r, s)) any = true;
    });
    return any;
}

void Physics::SyncTransforms() {
    W().Sync();
}
void Physics::Simulate(float step) {
    W().Step(step);
}

}  // namespace engine

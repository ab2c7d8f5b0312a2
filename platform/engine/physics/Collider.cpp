/*
 * Connects colliders to the physics world and turns their local fields into world-space shapes.
 * Lifecycle callbacks and setters report to the World singleton, while the geometric queries first
 * call Sync and then read the collider's record through rec_. The WorldShape overrides of the
 * concrete collider types are here too, fed with a matrix and the axes and scales taken from it.
 */
#include "platform/engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/physics/internal/World.h"
#include "platform/engine/system/Debug.h"

namespace engine {

using detail::physics::World;

using geom::AxesOf;

Collider::~Collider() = default;

void Collider::OnEnable() {
    World::Get().Enable(this);
}
void Collider::OnDisable() {
    World::Get().Disable(this);
}
void Collider::OnDestroy() {
    World::Get().Destroy(this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    World::Get().TriggerChanged(this);
}

void Collider::ShapeChanged() {
    World::Get().ShapeChanged(this);
}

// Sync has to come before rec_ is read, or the box could lag behind recent changes. Without an
// active, valid record the result is a default Bounds.
Bounds Collider::bounds() const {
    World& w = World::Get();
    w.Sync();
    if (!rec_ || !rec_->active || !rec_->valid) return {};
    Bounds b;
    b.SetMinMax(rec_->aabb.min, rec_->aabb.max);
    return b;
}

Rigidbody* Collider::attachedRigidbody() const {
    return World::Get().AttachedBody(this);
}

Vector3 Collider::ClosestPoint(const Vector3& position) const {
    World& w = World::Get();
    w.Sync();
    if (!rec_ || !rec_->active || !rec_->valid) return position;
    return w.ClosestPointOn(rec_, position);
}

// The hit is reset first, so a miss leaves no stale data in it. Writing the distance check as
// !(maxDistance > 0) also rejects NaN.
bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    hit = RaycastHit{};
    World& w = World::Get();
    w.Sync();
    Vector3 d = ray.direction.normalized();
    if (!rec_ || !rec_->active || !rec_->valid || d == Vector3::zero || !(maxDistance > 0)) return false;
    // An infinite length is swapped for a limit from ClipRay before the ray test.
    float maxT = std::isfinite(maxDistance) ? maxDistance : w.ClipRay(ray.origin, d, maxDistance);
    geom::RayHit h;
    if (!w.RayTest(rec_, ray.origin, d, maxT, h)) return false;
    hit.point = ray.origin + d * h.t;
    hit.normal = h.normal;
    hit.distance = h.t;
    hit.collider = const_cast<Collider*>(this);
    return true;
}

// The axes have unit length, so the scale goes into the half extents: size 2 at scale 3 gives 3.
// fabs keeps a negative size from producing a negative half extent.
bool BoxCollider::WorldShape(const Matrix4x4& m, const Vector3 axes[3], const float s[3],
                             geom::Shape& out) const {
    Vector3 h{std::fabs(size_.x * s[0]) * 0.5f, std::fabs(size_.y * s[1]) * 0.5f,
              std::fabs(size_.z * s[2]) * 0.5f};
    out = geom::MakeBox(m.MultiplyPoint3x4(center_), h, axes);
    return true;
}

bool SphereCollider::WorldShape(const Matrix4x4& m, const Vector3[3], const float s[3],
                                geom::Shape& out) const {
    // The largest scale wins, so uneven scaling still gives a sphere: radius 0.5 at scale (1, 2,
    // 1) becomes 1.
    out = geom::MakeSphere(m.MultiplyPoint3x4(center_), std::fabs(radius_) * std::max({s[0], s[1], s[2]}));
    return true;
}

bool CapsuleCollider::WorldShape(const Matrix4x4& m, const Vector3 axes[3], const float s[3],
                                 geom::Shape& out) const {
    int d = direction_;
    float r = std::fabs(radius_) * std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
    // Half the distance between the cap centres. Height 2, radius 0.5 and scale 3 along the axis
    // give 3 - 0.5 = 2.5; a height below the diameter gives 0, which is a sphere.
    float half = std::max(0.f, std::fabs(height_) * s[d] * 0.5f - r);
    Vector3 c = m.MultiplyPoint3x4(center_);
    out = geom::MakeCapsule(c - axes[d] * half, c + axes[d] * half, r);
    return true;
}

bool MeshCollider::WorldShape(const Matrix4x4&, const Vector3[3], const float[3], geom::Shape& out) const {
    out.type = geom::ShapeType::Mesh;
    return false;
}

void MeshCollider::SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh) {
    if (mesh) {
        const auto& m = *mesh;
        int n = static_cast<int>(m.vertices.size());
        bool ok = !m.triangles.empty() && m.triangles.size() % 3 == 0 &&
                  std::all_of(m.triangles.begin(), m.triangles.end(), [n](int i) { return i >= 0 && i < n; });
        // A refused mesh also replaces the previous one, leaving the collider with none; passing
        // null does the same without an error.
        if (!ok) {
            Debug::LogError(
                "MeshCollider on '" + gameObject()->name() +
                "': the mesh needs whole triangles whose indices name existing vertices; mesh refused");
            mesh.reset();
        }
    }
    mesh_ = std::move(mesh);
    ShapeChanged();
}

}  // namespace engine

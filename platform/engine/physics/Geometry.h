#pragma once
// Exact world-space tests for the primitive shapes: rays, overlaps and closest points. Queries use
// these instead of the library's iterative solvers: they are exact, branch little and report no
// shape that a ray starts inside.
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Vector3.h"

namespace engine::geom {

struct Sphere {
    Vector3 c;
    float r = 0;
};
struct Capsule {  // segment a-b swept by radius r
    Vector3 a, b;
    float r = 0;
};
struct Box {  // centre, orthonormal axes, half extents
    Vector3 c;
    Vector3 axis[3] = {Vector3::right, Vector3::up, Vector3::forward};
    Vector3 h;
};
struct Triangle {
    Vector3 v[3];
};

enum class ShapeType : unsigned char { Sphere, Capsule, Box, Mesh };

// A collider's primitive in world space (meshes are kept by the world, not here).
struct Shape {
    ShapeType type = ShapeType::Sphere;
    Sphere sphere;
    Capsule capsule;
    Box box;
};

struct Aabb {
    Vector3 min, max;
};

struct RayHit {
    float t = 0;
    Vector3 normal;
};

// Ray from o along unit d, up to length maxT. A ray whose origin is inside the shape reports it not.
bool RaySphere(const Vector3& o, const Vector3& d, float maxT, const Sphere& s, RayHit& hit);
bool RayCapsule(const Vector3& o, const Vector3& d, float maxT, const Capsule& c, RayHit& hit);
bool RayBox(const Vector3& o, const Vector3& d, float maxT, const Box& b, RayHit& hit);
bool RayShape(const Vector3& o, const Vector3& d, float maxT, const Shape& s, RayHit& hit);

Vector3 ClosestPointOnSegment(const Vector3& p, const Vector3& a, const Vector3& b);
Vector3 ClosestPointOnTriangle(const Vector3& p, const Triangle& t);
// Closest point of the solid shape: the point itself when it is inside.
Vector3 ClosestPoint(const Shape& s, const Vector3& p);

float SegmentSegmentDistSq(const Vector3& p0, const Vector3& p1, const Vector3& q0, const Vector3& q1);
float PointBoxDistSq(const Vector3& p, const Box& b);
float SegmentBoxDistSq(const Vector3& a, const Vector3& b, const Box& box);
float SegmentTriangleDistSq(const Vector3& a, const Vector3& b, const Triangle& t);

// Touching counts as overlapping; a sphere of radius 0 is a point test.
bool Overlap(const Shape& a, const Shape& b);
bool OverlapTriangle(const Shape& s, const Triangle& t);
bool BoxBox(const Box& a, const Box& b);
bool BoxTriangle(const Box& b, const Triangle& t);

Aabb Bounds(const Shape& s);

// The unit axes of a local-to-world matrix and the scale along each (its column lengths).
void AxesOf(const Matrix4x4& m, Vector3 axes[3], float scale[3]);

// Query shape helpers.
Shape MakeSphere(const Vector3& c, float r);
Shape MakeCapsule(const Vector3& a, const Vector3& b, float r);
Shape MakeBox(const Vector3& c, const Vector3& halfExtents, const Vector3 axes[3]);

}  // namespace engine::geom

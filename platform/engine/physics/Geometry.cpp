/*
 * Implements the ray, closest-point, distance and overlap tests for spheres, capsules, boxes and
 * triangles. RayShape, ClosestPoint, Overlap and OverlapTriangle pick a routine by shape type.
 * Spheres and capsules are both reduced to a core segment with a radius, so their overlaps become
 * a squared distance compared with a squared radius, while box against box or triangle looks for a
 * separating axis. Boxes are mostly handled in their own frame through ToLocal, which needs
 * orthonormal axes. Nothing here keeps state between calls, and a Shape of type Mesh gets a
 * neutral answer because it carries no geometry.
 */
#include "platform/engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>

namespace engine::geom {

namespace {

// Also compared with squared lengths, so there a segment shorter than about 0.0003 counts as a
// point.
constexpr float kEps = 1e-7f;

float Dot(const Vector3& a, const Vector3& b) {
    return Vector3::Dot(a, b);
}
Vector3 Cross(const Vector3& a, const Vector3& b) {
    return Vector3::Cross(a, b);
}
float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Projects onto the box axes, which gives true distances as long as they are perpendicular and of
// unit length.
Vector3 ToLocal(const Box& b, const Vector3& p) {
    Vector3 d = p - b.c;
    return {Dot(d, b.axis[0]), Dot(d, b.axis[1]), Dot(d, b.axis[2])};
}

// The core segment of a sphere (degenerate) or capsule.
void Core(const Shape& s, Vector3& a, Vector3& b, float& r) {
    if (s.type == ShapeType::Sphere) {
        a = b = s.sphere.c;
        r = s.sphere.r;
    } else {
        a = s.capsule.a;
        b = s.capsule.b;
        r = s.capsule.r;
    }
}

}  // namespace

// Solves t^2 + 2bt + c = 0, which has this short form because d has unit length. From (0,0,-5)
// along +z at a unit sphere on the origin, b = -5, c = 24 and disc = 1, so t = 4.
bool RaySphere(const Vector3& o, const Vector3& d, float maxT, const Sphere& s, RayHit& hit) {
    Vector3 m = o - s.c;
    float b = Dot(m, d);
    float c = Dot(m, m) - s.r * s.r;
    if (c < 0) return false;  // starts inside
    if (b > 0) return false;  // outside and pointing away
    float disc = b * b - c;
    if (disc < 0) return false;
    float t = std::max(0.f, -b - std::sqrt(disc));
    if (t > maxT) return false;
    hit.t = t;
    Vector3 n = o + d * t - s.c;
    float len = n.magnitude();
    // With a radius near 0 the hit point falls on the centre and has no outward direction, so the
    // normal faces back along the ray.
    hit.normal = len > kEps ? n / len : -d;
    return true;
}

// Tries the cylindrical side first and falls back to the end spheres. The quadratic's terms are
// all multiplied by baba, which avoids normalising the capsule's axis.
bool RayCapsule(const Vector3& o, const Vector3& d, float maxT, const Capsule& cap, RayHit& hit) {
    Vector3 ba = cap.b - cap.a;
    float baba = Dot(ba, ba);
    if (baba < kEps) return RaySphere(o, d, maxT, {cap.a, cap.r}, hit);
    // An origin inside must be rejected here for the whole capsule: the sphere tests below would
    // notice it only near the ends, not in the middle of the cylinder.
    if ((o - ClosestPointOnSegment(o, cap.a, cap.b)).sqrMagnitude() < cap.r * cap.r) return false;
    Vector3 oa = o - cap.a;
    float bard = Dot(ba, d), baoa = Dot(ba, oa), rdoa = Dot(d, oa), oaoa = Dot(oa, oa);
    float A = baba - bard * bard;
    float B = baba * rdoa - baoa * bard;
    float C = baba * oaoa - baoa * baoa - cap.r * cap.r * baba;
    float best = -1;
    // A / baba is the squared sine of the angle between ray and axis. A nearly parallel ray skips
    // the side, where the division by A would blow up, and can hit the caps alone.
    if (A > kEps * baba) {
        float h = B * B - A * C;
        if (h >= 0) {
            float t = (-B - std::sqrt(h)) / A;
            // Position along the axis scaled by baba, so 0 is end a and baba is end b. A hit on
            // the infinite cylinder beyond either end is dropped.
            float y = baoa + t * bard;
            if (t >= 0 && y > 0 && y < baba) best = t;
        }
    }
    if (best < 0) {
        // The end spheres: whichever the ray meets first.
        RayHit h0, h1;
        bool hit0 = RaySphere(o, d, maxT, {cap.a, cap.r}, h0);
        bool hit1 = RaySphere(o, d, maxT, {cap.b, cap.r}, h1);
        if (hit0 && (!hit1 || h0.t <= h1.t))
            best = h0.t;
        else if (hit1)
            best = h1.t;
    }
    if (best < 0 || best > maxT) return false;
    hit.t = best;
    Vector3 p = o + d * best;
    // Measuring from the nearest point of the core segment gives the right normal for side and
    // caps alike.
    Vector3 n = p - ClosestPointOnSegment(p, cap.a, cap.b);
    float len = n.magnitude();
    hit.normal = len > kEps ? n / len : -d;
    return true;
}

// Clips the ray against the three pairs of faces, keeping the latest entry in tmin and the
// earliest exit in tmax. With half extent 1, a local origin of (-3,0,0) and direction +x, the x
// pair gives 2 and 4, so t = 2 and the normal is -x.
bool RayBox(const Vector3& o, const Vector3& d, float maxT, const Box& b, RayHit& hit) {
    Vector3 lo = ToLocal(b, o);
    Vector3 ld{Dot(d, b.axis[0]), Dot(d, b.axis[1]), Dot(d, b.axis[2])};
    if (std::fabs(lo.x) < b.h.x && std::fabs(lo.y) < b.h.y && std::fabs(lo.z) < b.h.z) return false;
    float tmin = 0, tmax = maxT;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(ld[i]) < kEps) {
            // Running in or beyond a face's plane never enters (a ray along a floor's top).
            if (std::fabs(lo[i]) >= b.h[i]) return false;
            continue;
        }
        float inv = 1.f / ld[i];
        float t1 = (-b.h[i] - lo[i]) * inv, t2 = (b.h[i] - lo[i]) * inv;
        float s = -1;  // entering through the -h face when moving along +axis
        if (t1 > t2) std::swap(t1, t2), s = 1;
        // The >= matters for an origin exactly on a face: its entry distance is 0, equal to the
        // initial tmin, and must still record an axis to count as a hit.
        if (t1 >= tmin) tmin = t1, axis = i, sign = s;
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    // On the surface and entering through no face: the ray leaves the box, as if from inside.
    if (axis < 0) return false;
    hit.t = tmin;
    hit.normal = b.axis[axis] * sign;
    return true;
}

bool RayShape(const Vector3& o, const Vector3& d, float maxT, const Shape& s, RayHit& hit) {
    switch (s.type) {
        case ShapeType::Sphere:
            return RaySphere(o, d, maxT, s.sphere, hit);
        case ShapeType::Capsule:
            return RayCapsule(o, d, maxT, s.capsule, hit);
        case ShapeType::Box:
            return RayBox(o, d, maxT, s.box, hit);
        case ShapeType::Mesh:
            return false;
    }
    return false;
}

// Clamping the projection keeps the result between the ends. A near-zero length returns a, which
// avoids dividing by it.
Vector3 ClosestPointOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    Vector3 ab = b - a;
    float len2 = Dot(ab, ab);
    if (len2 < kEps) return a;
    return a + ab * Clamp01(Dot(p - a, ab) / len2);
}

// Checks which region of the triangle p projects to: the corners, the edges, then the face. vc, vb
// and va are unnormalised weights of c, b and a, and one that is not positive points to the
// opposite edge. For corners (0,0,0), (2,0,0), (0,2,0) and p = (1,-1,0), d1 = 2, d3 = -2 and vc =
// -8, so the answer is halfway along ab, at (1,0,0).
Vector3 ClosestPointOnTriangle(const Vector3& p, const Triangle& tri) {
    const Vector3 &a = tri.v[0], &b = tri.v[1], &c = tri.v[2];
    Vector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    Vector3 bp = p - b;
    float d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vector3 cp = p - c;
    float d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float denom = va + vb + vc;
    if (std::fabs(denom) < 1e-30f) return a;  // degenerate triangle
    float inv = 1.f / denom;
    return a + ab * (vb * inv) + ac * (vc * inv);
}

Vector3 ClosestPoint(const Shape& s, const Vector3& p) {
    switch (s.type) {
        case ShapeType::Sphere:
        case ShapeType::Capsule: {
            Vector3 a, b;
            float r;
            Core(s, a, b, r);
            Vector3 q = ClosestPointOnSegment(p, a, b);
            Vector3 d = p - q;
            float len = d.magnitude();
            // The <= also covers p lying on the core, so the division never sees a zero length.
            return len <= r ? p : q + d * (r / len);
        }
        case ShapeType::Box: {
            Vector3 l = ToLocal(s.box, p);
            Vector3 out = s.box.c;
            // Coordinates already within the half extents pass through the clamp, so an inside
            // point comes back as itself up to rounding. The clamp needs half extents that are not
            // negative.
            for (int i = 0; i < 3; ++i) out += s.box.axis[i] * std::clamp(l[i], -s.box.h[i], s.box.h[i]);
            return out;
        }
        case ShapeType::Mesh:
            return p;
    }
    return p;
}

// Finds the parameters s and t of the nearest points, both in 0 to 1. Segments of near-zero length
// are handled first because the general case divides by a and e.
float SegmentSegmentDistSq(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2) {
    Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
    float s, t;
    if (a <= kEps && e <= kEps) return r.sqrMagnitude();
    if (a <= kEps) {
        s = 0;
        t = Clamp01(f / e);
    } else {
        float c = Dot(d1, r);
        if (e <= kEps) {
            t = 0;
            s = Clamp01(-c / a);
        } else {
            float b = Dot(d1, d2);
            float denom = a * e - b * b;
            // For nearly parallel segments denom approaches 0 and many pairs are equally near, so
            // s starts at 0 and t is derived from it.
            s = denom > kEps * a * e ? Clamp01((b * f - c * e) / denom) : 0;
            t = (b * s + f) / e;
            // Clamping t moves the nearest point on the first segment, so s is solved again. For
            // (0,0,0)-(4,0,0) and (1,3,0)-(1,1,0), t comes out as 1.5, is cut to 1, and s = 4 / 16
            // = 0.25 gives a squared distance of 1.
            if (t < 0) {
                t = 0;
                s = Clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = Clamp01((b - c) / a);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).sqrMagnitude();
}

float PointBoxDistSq(const Vector3& p, const Box& b) {
    Vector3 l = ToLocal(b, p);
    float sum = 0;
    for (int i = 0; i < 3; ++i) {
        // Negative within the slab, where the axis adds nothing. With half extents of 1, the local
        // point (3,0,2) has excesses 2, -1 and 1, so the sum is 5.
        float excess = std::fabs(l[i]) - b.h[i];
        if (excess > 0) sum += excess * excess;
    }
    return sum;
}

float SegmentBoxDistSq(const Vector3& a, const Vector3& b, const Box& box) {
    // The squared distance along the segment is convex and piecewise quadratic, with pieces
    // bounded where a coordinate crosses a slab plane: minimise each piece exactly.
    Vector3 p = ToLocal(box, a);
    Vector3 d = ToLocal(box, b) - p;
    // Room for the two ends plus two plane crossings on each of three axes.
    float cuts[8];
    int n = 0;
    cuts[n++] = 0;
    cuts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < kEps) continue;
        for (float bound : {-box.h[i], box.h[i]}) {
            float t = (bound - p[i]) / d[i];
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i)  // at most eight: insertion sort
        for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
    float best = 3.4e38f;
    for (int k = 0; k + 1 < n; ++k) {
        float t0 = cuts[k], t1 = cuts[k + 1];
        // No plane is crossed inside a piece, so its midpoint tells for the whole piece which side
        // of the box each axis is on.
        float tm = 0.5f * (t0 + t1);
        // Sum over the axes outside their slab of (p + t d - bound)^2 = A t^2 + B t + C.
        float A = 0, B = 0, C = 0;
        for (int i = 0; i < 3; ++i) {
            float x = p[i] + tm * d[i];
            float bound = x > box.h[i] ? box.h[i] : (x < -box.h[i] ? -box.h[i] : x);
            if (bound == x) continue;
            float o = p[i] - bound;
            A += d[i] * d[i];
            B += 2 * o * d[i];
            C += o * o;
        }
        auto eval = [&](float t) { return (A * t + B) * t + C; };
        // With half extents of 1 and a segment from (-2,2,0) to (2,2,0), the first piece runs from
        // 0 to 0.25 with A = 16, B = -8 and C = 2, giving 2 and 1 at its ends.
        float v = std::min(eval(t0), eval(t1));
        if (A > 0) {
            float ts = -B / (2 * A);
            if (ts > t0 && ts < t1) v = std::min(v, eval(ts));
        }
        // Rounding can push the polynomial slightly below 0, which a squared distance cannot be.
        best = std::min(best, std::max(0.f, v));
        if (best == 0) break;
    }
    return best;
}

// A segment that passes through the triangle has distance 0. Otherwise the minimum involves an end
// of the segment or an edge of the triangle, so those five distances are enough.
float SegmentTriangleDistSq(const Vector3& a, const Vector3& b, const Triangle& tri) {
    const Vector3 &v0 = tri.v[0], &v1 = tri.v[1], &v2 = tri.v[2];
    Vector3 n = Cross(v1 - v0, v2 - v0);
    float da = Dot(n, a - v0), db = Dot(n, b - v0);
    if ((da <= 0 && db >= 0) || (da >= 0 && db <= 0)) {
        // Equal values here mean both are 0: the segment lies in the plane or the triangle has no
        // area. The division is skipped and the distances below decide.
        if (da != db) {
            Vector3 p = a + (b - a) * (da / (da - db));
            // Inside when p is on the inner side of all three edges.
            Vector3 c0 = Cross(v1 - v0, p - v0), c1 = Cross(v2 - v1, p - v1), c2 = Cross(v0 - v2, p - v2);
            if (Dot(c0, n) >= 0 && Dot(c1, n) >= 0 && Dot(c2, n) >= 0) return 0;
        }
    }
    float best = (a - ClosestPointOnTriangle(a, tri)).sqrMagnitude();
    best = std::min(best, (b - ClosestPointOnTriangle(b, tri)).sqrMagnitude());
    best = std::min(best, SegmentSegmentDistSq(a, b, v0, v1));
    best = std::min(best, SegmentSegmentDistSq(a, b, v1, v2));
    best = std::min(best, SegmentSegmentDistSq(a, b, v2, v0));
    return best;
}

// Looks for a separating axis among 15 candidates: three face normals of each box and the nine
// cross products of their edges. Finding one proves the boxes apart.
bool BoxBox(const Box& A, const Box& B) {
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Dot(A.axis[i], B.axis[j]);
            // Parallel edges give a cross product near zero, where rounding alone could appear to
            // separate the boxes. The small padding prevents that, at the price of a slightly
            // generous overlap.
            AbsR[i][j] = std::fabs(R[i][j]) + 1e-6f;
        }
    Vector3 tw = B.c - A.c;
    float t[3] = {Dot(tw, A.axis[0]), Dot(tw, A.axis[1]), Dot(tw, A.axis[2])};
    const Vector3 &a = A.h, &b = B.h;
    for (int i = 0; i < 3; ++i) {
        float rb = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
        // Strict, so touching boxes overlap: aligned boxes with half extents of 1 are separate at
        // centre distance 3 but not at 2.
        if (std::fabs(t[i]) > a[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + b[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
            float rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

bool BoxTriangle(const Box& box, const Triangle& tri) {
    // In the box's frame the box is centred on the origin and aligned with the axes, so its reach
    // along a test axis is the simple sum r used below.
    Vector3 v[3] = {ToLocal(box, tri.v[0]), ToLocal(box, tri.v[1]), ToLocal(box, tri.v[2])};
    const Vector3& h = box.h;
    // Separating axes: the box faces, the triangle's plane and the nine edge crosses.
    for (int i = 0; i < 3; ++i) {
        float mn = std::min({v[0][i], v[1][i], v[2][i]}), mx = std::max({v[0][i], v[1][i], v[2][i]});
        if (mn > h[i] || mx < -h[i]) return false;
    }
    Vector3 e[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    auto separated = [&](const Vector3& ax) {
        // Parallel edges produce a zero axis, which says nothing about separation and is skipped.
        if (ax.sqrMagnitude() < 1e-12f) return false;
        float p0 = Dot(ax, v[0]), p1 = Dot(ax, v[1]), p2 = Dot(ax, v[2]);
        float r = h.x * std::fabs(ax.x) + h.y * std::fabs(ax.y) + h.z * std::fabs(ax.z);
        return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
    };
    if (separated(Cross(e[0], e[1]))) return false;
    const Vector3 unit[3] = {Vector3::right, Vector3::up, Vector3::forward};
    for (auto& u : unit)
        for (auto& edge : e)
            if (separated(Cross(u, edge))) return false;
    return true;
}

bool Overlap(const Shape& s, const Shape& o) {
    if (s.type == ShapeType::Mesh || o.type == ShapeType::Mesh) return false;
    if (s.type == ShapeType::Box && o.type == ShapeType::Box) return BoxBox(s.box, o.box);
    // Swapping puts the box second. The box pair was handled above, so this recursion goes one
    // level deep.
    if (s.type == ShapeType::Box) return Overlap(o, s);
    Vector3 a, b;
    float r;
    Core(s, a, b, r);
    if (o.type == ShapeType::Box) {
        // Core returns identical ends for a sphere, which selects the cheaper point test.
        float d2 = (a == b) ? PointBoxDistSq(a, o.box) : SegmentBoxDistSq(a, b, o.box);
        return d2 <= r * r;
    }
    Vector3 c, d;
    float r2;
    Core(o, c, d, r2);
    return SegmentSegmentDistSq(a, b, c, d) <= (r + r2) * (r + r2);
}

// As in Overlap, a round shape compares a squared core distance with its squared radius, so no
// square root is needed.
bool OverlapTriangle(const Shape& s, const Triangle& t) {
    if (s.type == ShapeType::Box) return BoxTriangle(s.box, t);
    if (s.type == ShapeType::Mesh) return false;
    Vector3 a, b;
    float r;
    Core(s, a, b, r);
    float d2 = (a == b) ? (a - ClosestPointOnTriangle(a, t)).sqrMagnitude() : SegmentTriangleDistSq(a, b, t);
    return d2 <= r * r;
}

Aabb Bounds(const Shape& s) {
    switch (s.type) {
        case ShapeType::Sphere: {
            Vector3 e{s.sphere.r, s.sphere.r, s.sphere.r};
            return {s.sphere.c - e, s.sphere.c + e};
        }
        case ShapeType::Capsule: {
            Vector3 e{s.capsule.r, s.capsule.r, s.capsule.r};
            return {Vector3::Min(s.capsule.a, s.capsule.b) - e, Vector3::Max(s.capsule.a, s.capsule.b) + e};
        }
        case ShapeType::Box: {
            Vector3 e;
            // Adds up how far each half axis reaches along the world axes. A box with half extents
            // of 1 turned 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x.
            for (int i = 0; i < 3; ++i)
                e += Vector3(std::fabs(s.box.axis[i].x), std::fabs(s.box.axis[i].y),
                             std::fabs(s.box.axis[i].z)) *
                     s.box.h[i];
            return {s.box.c - e, s.box.c + e};
        }
        case ShapeType::Mesh:
            break;
    }
    return {};
}

// A length is never negative, so mirroring ends up in the axis: a scale of -2 on x yields 2 and a
// reversed axis. A column flattened to zero gets a world axis instead of a division by zero.
void AxesOf(const Matrix4x4& m, Vector3 axes[3], float scale[3]) {
    static const Vector3 unit[3] = {Vector3::right, Vector3::up, Vector3::forward};
    for (int i = 0; i < 3; ++i) {
        Vector3 c{m.m[i][0], m.m[i][1], m.m[i][2]};
        scale[i] = c.magnitude();
        axes[i] = scale[i] > 1e-12f ? c / scale[i] : unit[i];
    }
}

Shape MakeSphere(const Vector3& c, float r) {
    Shape s;
    s.type = ShapeType::Sphere;
    s.sphere = {c, r};
    return s;
}

// Equal ends are allowed; the tests above then treat the capsule as a sphere.
Shape MakeCapsule(const Vector3& a, const Vector3& b, float r) {
    Shape s;
    s.type = ShapeType::Capsule;
    s.capsule = {a, b, r};
    return s;
}

// Stores the axes as given without normalising them, so the caller must pass unit, perpendicular
// ones.
Shape MakeBox(const Vector3& c, const Vector3& halfExtents, const Vector3 axes[3]) {
    Shape s;
    s.type = ShapeType::Box;
    s.box.c = c;
    s.box.h = halfExtents;
    for (int i = 0; i < 3; ++i) s.box.axis[i] = axes[i];
    return s;
}

}  // namespace engine::geom

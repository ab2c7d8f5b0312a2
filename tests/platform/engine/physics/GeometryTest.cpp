// The exact distance tests against dense sampling on random shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/physics/Geometry.h"

namespace {

using namespace engine;
using namespace engine::geom;

// Draws inside braces run left to right, so a seeded generator gives x, y and z in a fixed order.
// Each lies in a cube around the origin, not in a ball.
Vector3 RandomVec(std::mt19937& rng, float range) {
    std::uniform_real_distribution<float> d(-range, range);
    return {d(rng), d(rng), d(rng)};
}

// Half extents start at 0.1, so a box is not flat. Turning the three unit axes by one rotation
// keeps them at right angles and of unit length.
Box RandomBox(std::mt19937& rng) {
    std::uniform_real_distribution<float> h(0.1f, 2), a(0, 360);
    Quaternion q = Quaternion::Euler(a(rng), a(rng), a(rng));
    Vector3 axes[3] = {q * Vector3::right, q * Vector3::up, q * Vector3::forward};
    return MakeBox(RandomVec(rng, 2), {h(rng), h(rng), h(rng)}, axes).box;
}

TEST(PhysicsGeometry, SegmentDistancesMatchSampling) {
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        Box box = RandomBox(rng);
        Triangle tri{{RandomVec(rng, 3), RandomVec(rng, 3), RandomVec(rng, 3)}};
        Vector3 a = RandomVec(rng, 4), b = RandomVec(rng, 4);
        float sampledBox = 1e30f, sampledTri = 1e30f;
        for (int k = 0; k <= 2000; ++k) {
            Vector3 p = Vector3::LerpUnclamped(a, b, k / 2000.f);
            sampledBox = std::min(sampledBox, PointBoxDistSq(p, box));
            sampledTri = std::min(sampledTri, (p - ClosestPointOnTriangle(p, tri)).sqrMagnitude());
        }
        // Exact never exceeds a sample, and sampling finds it to within its spacing.
        float exactBox = SegmentBoxDistSq(a, b, box), exactTri = SegmentTriangleDistSq(a, b, tri);
        // The spacing of the samples: a segment 8 long gives 0.004. A distance changes no faster
        // than its point moves, so the best sample lies less than one step above the true minimum.
        // The functions return squares, hence the roots before a step is added.
        float step = (b - a).magnitude() / 2000;
        EXPECT_LE(exactBox, sampledBox + 1e-4f);
        EXPECT_GE(std::sqrt(exactBox) + step, std::sqrt(sampledBox) - 1e-3f);
        EXPECT_LE(exactTri, sampledTri + 1e-4f);
        EXPECT_GE(std::sqrt(exactTri) + step, std::sqrt(sampledTri) - 1e-3f);
    }
}

TEST(PhysicsGeometry, BoxTestsAgreeWithPointSampling) {
    // Boxes overlap exactly when some point of one lies in the other; sample the surface of one.
    std::mt19937 rng(11);
    for (int i = 0; i < 200; ++i) {
        Box a = RandomBox(rng), b = RandomBox(rng);
        bool sampled = false;
        for (int k = 0; k < 4000 && !sampled; ++k) {
            std::uniform_real_distribution<float> u(-1, 1);
            Vector3 l{u(rng), u(rng), u(rng)};
            // Scaling each local coordinate in -1..1 by its half extent spreads the points through
            // the whole of box a.
            Vector3 p =
                a.c + a.axis[0] * (l.x * a.h.x) + a.axis[1] * (l.y * a.h.y) + a.axis[2] * (l.z * a.h.z);
            sampled = PointBoxDistSq(p, b) == 0;
        }
        if (sampled) {
            EXPECT_TRUE(BoxBox(a, b));  // sampling can miss a thin overlap, never invent one
        }
    }
    // Unit reaches x = 1 and touching starts there (2 - 1), so shared faces count as overlap.
    // Apart starts at 1.01.
    Box unit = MakeBox({0, 0, 0}, {1, 1, 1}, Box{}.axis).box;
    Box touching = MakeBox({2, 0, 0}, {1, 1, 1}, Box{}.axis).box;
    Box apart = MakeBox({2.01f, 0, 0}, {1, 1, 1}, Box{}.axis).box;
    EXPECT_TRUE(BoxBox(unit, touching));
    EXPECT_FALSE(BoxBox(unit, apart));
    // Wide enough to cover the box's top, so just the 0.01 gap in y can separate them.
    Triangle above{{{-5, 1.01f, -5}, {5, 1.01f, -5}, {0, 1.01f, 5}}};
    Triangle on{{{-5, 1, -5}, {5, 1, -5}, {0, 1, 5}}};
    EXPECT_FALSE(BoxTriangle(unit, above));
    EXPECT_TRUE(BoxTriangle(unit, on));
}

}  // namespace

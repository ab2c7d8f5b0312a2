// The grass on a real layer-31 floor: the grid each quality lays out over several frames, lit and
// shadowed blades, restarts, and the visibility pass that emits only what is near and in front of
// the camera and removes what has left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "game/core/EventsManager.h"
#include "game/core/MatchCamera.h"
#include "game/scene/GrassGenerator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/system/Prefs.h"
#include "tests/game/scene/ArenaFixture.h"
#include "tests/support/ArenaScene.h"
#include "tests/support/EngineTest.h"

using namespace VDR;
using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Runs the grass generator on box colliders and on the real arenas, frame by frame, and checks
// both of its phases. The layout phase casts rays over a grid for many frames and fills clusters
// of blades. The visibility phase then compares those blades with the camera each frame and emits
// or removes particles. Most tests step once to start the generator, run the layout to its end,
// place the camera and step again, because no blade shows while a layout is running. The camera
// reaches the generator through a global hook, which has to be put back after use.
constexpr double kFrame = 1.0 / 60;
// Tests give both lit colours this one value, so a lit blade can be compared exactly. Shadowed
// blades fall between greens 0.2 and 0.4, well apart from the lit green of 1.
const Color kLit{0, 1, 0, 0.5f};
const Color kShadowA{0, 0.2f, 0, 1}, kShadowB{0, 0.4f, 0, 1};

// Supplies the floor, the generator with its particle system and light, and a camera that the
// tests move. Helpers run a layout to its end and read back blades and particles.
class GrassTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // With nothing stored the generator starts at quality 2, which tests that set no level
        // rely on.
        engine::Prefs::DeleteKey("graphicsQuality");
        // Cases that start over call SetUp again: the hooks kept are the ones from before the test.
        if (!hooksSaved) saved = MatchCamera::GetCameraTransform.Get();
        hooksSaved = true;
        camera = GameObject::Create("Camera")->transform();
        MatchCamera::GetCameraTransform.Set([] { return camera; });
    }
    void TearDown() override {
        // The hook is global and outlives the test, so it is restored before the camera pointer is
        // cleared.
        MatchCamera::GetCameraTransform.Set(saved);
        camera = nullptr;
        EngineTest::TearDown();
    }
    // A slab of `size` whose top lies at `top`, centred at (x, z).
    static void Box(int layer, float top, Vector3 size, float x = 0, float z = 0) {
        GameObject* g = GameObject::Create("Box");
        g->SetLayer(layer);
        // The collider is centred on its object, so half the height is taken off: a top of 4 with
        // height 1 puts the centre at 3.5.
        g->transform()->SetPosition({x, top - size.y / 2, z});
        g->AddComponent<engine::BoxCollider>()->SetSize(size);
    }
    // The floor spans 200 units against a default grass area of 100, so each ray finds ground even
    // when the generator stands a few units off centre.
    static void GrassFloor(float top = 0) { Box(31, top, {200, 1, 200}); }
    // The generator at `at`, light straight down; not started until the first frame.
    GrassGenerator* Grass(Vector3 at = {}, float halfSize = 50) {
        GameObject* go = GameObject::Create("Grass");
        // The object stays inactive until its references and colours are assigned, so the
        // generator cannot start with half of them.
        go->SetActive(false);
        go->transform()->SetPosition(at);
        GameObject* fx = GameObject::Create("GrassParticles");
        ps = fx->AddComponent<engine::ParticleSystem>();
        // The system does nothing by itself: no play on awake, no emission, no speed and a very
        // long lifetime. Particles therefore appear, stay put and vanish only through the
        // generator or a test. The limit of 5000 is far above the generator's own cap, so that cap
        // can be observed.
        ps->main.playOnAwake = false;
        ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
        ps->main.startSpeed = 0;
        ps->main.startLifetime = 100000;
        ps->main.maxParticles = 5000;
        ps->emission.enabled = false;
        // Kept in a member so a test can check that the generator changed a copy and not this
        // material.
        shared = std::make_shared<engine::Material>("GrassShared");
        fx->AddComponent<engine::ParticleSystemRenderer>()->SetSharedMaterial(shared);
        GameObject* light = GameObject::Create("Light");
        // Turning +z by 90 degrees about x makes the light point straight down, so a box shades
        // exactly the ground beneath it.
        light->transform()->SetRotation(Quaternion::Euler(90, 0, 0));
        auto* g = go->AddComponent<GrassGenerator>();
        g->grassParticles = ps;
        g->lightTransform = light->transform();
        g->areaHalfSize = halfSize;
        g->litColorA = g->litColorB = kLit;
        g->shadowColorA = kShadowA;
        g->shadowColorB = kShadowB;
        go->SetActive(true);
        return g;
    }
    // Frames until the layout ends; how many it took.
    static int FinishLayout(const GrassGenerator& g) {
        int frames = 0;
        while (g.grassGenerating && frames < 100000) {
            engine::Runtime::Step(kFrame);
            ++frames;
        }
        return frames;
    }
    // The pointers lead into the clusters' own vectors, so they hold only until the next layout
    // rebuilds them.
    static std::vector<const GrassPointPS*> Blades(const GrassGenerator& g) {
        std::vector<const GrassPointPS*> out;
        for (const GrassPointClusterPS& c : g.grassClusters)
            for (const GrassPointPS& b : c.grassPoints) out.push_back(&b);
        return out;
    }
    static void Look(const Vector3& from, const Vector3& forward) {
        camera->SetPositionAndRotation(from, Quaternion::LookRotation(forward));
    }
    // Live particles sitting exactly at `at`.
    int ParticlesAt(const Vector3& at) const {
        std::vector<engine::Particle> live(static_cast<size_t>(ps->particleCount()));
        ps->GetParticles(live);
        return static_cast<int>(std::count_if(live.begin(), live.end(), [&](const engine::Particle& p) {
            return ExactVector3Equal{}(p.position, at);
        }));
    }

    engine::ParticleSystem* ps = nullptr;
    std::shared_ptr<engine::Material> shared;
    decltype(MatchCamera::GetCameraTransform.Get()) saved = nullptr;
    // Without this flag a second SetUp would save the test's own hook, and TearDown would then
    // restore that one.
    bool hooksSaved = false;
    // Static, so that the hook's lambda can read it without capturing the fixture.
    static inline engine::Transform* camera = nullptr;
};

TEST_F(GrassTest, EachQualityLaysOutItsGridOverSeveralFramesWithinItsArea) {
    struct Case {
        int quality;
        int grid, rays;
        float step, view;
        int frames;  // steps of rays − 1 cells, and one more to finish after a full last step
    };
    // The area is 100 units wide, so steps of 2.5, 2 and 1.5 give 40, 50 and 66 cells a side,
    // rounded down. Quality 1 handles 1600 cells at 4 a frame: 400 full frames and one to finish.
    // Quality 2 handles 2500 at 11, where the 228th frame is partly filled and ends the layout
    // itself. Quality 3 handles 4356 at 9: 484 full frames and one more.
    for (Case c :
         {Case{1, 40, 5, 2.5f, 10, 401}, Case{2, 50, 12, 2, 12, 228}, Case{3, 66, 10, 1.5f, 16, 485}}) {
        SCOPED_TRACE(c.quality);
        engine::Runtime::Reset();
        SetUp();
        GrassFloor();
        // Stored before the first frame because the generator reads the level when it starts.
        engine::Prefs::SetInt("graphicsQuality", c.quality);
        const Vector3 at{3, 7, -2};  // its height plays no part
        GrassGenerator* g = Grass(at);
        // Taken before the generator starts, so the later comparison covers its start as well as
        // the whole layout.
        const engine::Random::State game = engine::Random::GetState();
        engine::Runtime::Step(kFrame);  // starts and takes its first step
        ASSERT_TRUE(g->started);
        EXPECT_TRUE(g->grassGenerating);
        EXPECT_EQ(g->gridCountX, c.grid);
        EXPECT_EQ(g->gridCountY, c.grid);
        EXPECT_EQ(g->currentRaycastsPerFrame, c.rays);
        EXPECT_FLOAT_EQ(g->currentGridStep, c.step);
        EXPECT_FLOAT_EQ(g->currentViewDistance, c.view);
        EXPECT_FLOAT_EQ(g->grassMaterial->GetFloat("_MinDistance"), c.view - 3);
        EXPECT_FLOAT_EQ(g->grassMaterial->GetFloat("_MaxDistance"), c.view);
        EXPECT_EQ(g->grassMaterial, ps->GetComponent<engine::ParticleSystemRenderer>()->sharedMaterial());
        EXPECT_NE(g->grassMaterial, shared);
        EXPECT_EQ(shared->GetFloat("_MaxDistance"), 0) << "the shared material is left alone";
        // The added frame is the step above that started the generator and already ran the first
        // batch.
        EXPECT_EQ(FinishLayout(*g) + 1, c.frames);
        EXPECT_EQ(engine::Random::GetState(), game) << "the grass draws from a stream of its own";

        // Every cell hit the floor: one blade each, all mapped, the first and last cells within a
        // quarter step of their grid positions.
        const std::vector<const GrassPointPS*> blades = Blades(*g);
        ASSERT_EQ(blades.size(), static_cast<size_t>(c.grid * c.grid));
        EXPECT_EQ(g->grassPointDict.size(), blades.size());
        float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
        for (const GrassPointPS* b : blades) {
            minX = std::min(minX, b->position.x);
            maxX = std::max(maxX, b->position.x);
            minZ = std::min(minZ, b->position.z);
            maxZ = std::max(maxZ, b->position.z);
            EXPECT_FLOAT_EQ(b->position.y, 0);
        }
        EXPECT_NEAR(minX, at.x - 50, c.step * 0.25f + 1e-4f);
        EXPECT_NEAR(minZ, at.z - 50, c.step * 0.25f + 1e-4f);
        // The last cell starts at least one step before the far edge and may move a quarter step
        // outward, which leaves three quarters. At quality 1 that is 50 - 1.875 = 48.125 from the
        // centre.
        EXPECT_LE(maxX, at.x + 50 - c.step * 0.75f + 1e-4f);
        EXPECT_LE(maxZ, at.z + 50 - c.step * 0.75f + 1e-4f);
        EXPECT_TRUE(g->clustersInProgress.empty());
    }
}

TEST_F(GrassTest, ClustersAreBlocksOfCellsCentredOnTheirBladesBoundingBox) {
    GrassFloor();
    // The box covers -51 to -49 on both axes. The neighbouring cell lies at -48 and moves by at
    // most 0.5, so it misses the box and only one blade is raised.
    Box(31, 4, {2, 1, 2}, -50, -50);  // lifts the blade of cell (0, 0) at quality 2
    GrassGenerator* g = Grass();
    engine::Runtime::Step(kFrame);
    FinishLayout(*g);
    ASSERT_EQ(g->grassClusters.size(), 25u);  // 50 × 50 cells in blocks of 10
    const GrassPointClusterPS& first = g->grassClusters[0];
    // The lower bounds are inclusive and the upper ones exclusive: 0 to 10 on both axes holds 10 ×
    // 10 = 100 blades.
    EXPECT_EQ(first.minX, 0);
    EXPECT_EQ(first.maxX, 10);
    EXPECT_EQ(first.minY, 0);
    EXPECT_EQ(first.maxY, 10);
    EXPECT_EQ(first.grassPoints.size(), 100u);
    EXPECT_TRUE(first.GrassPointsTempList.empty());
    // One blade at 4 among a hundred would give an average of 0.04, while the box's middle is (0 +
    // 4) / 2 = 2.
    EXPECT_FLOAT_EQ(first.centerPoint.y, 2) << "the middle of heights 0 and 4, not their average";
    // Blocks advance along the second axis first, so the second block has the same x range as the
    // first.
    const GrassPointClusterPS& second = g->grassClusters[1];  // cells (0, 10) onwards
    EXPECT_EQ(second.minX, 0);
    EXPECT_EQ(second.minY, 10);
    EXPECT_EQ(second.maxY, 20);
    const auto next = std::find_if(g->grassClusters.begin(), g->grassClusters.end(),
                                   [](const GrassPointClusterPS& c) { return c.minX == 10 && c.minY == 0; });
    ASSERT_NE(next, g->grassClusters.end());
    EXPECT_EQ(next->maxX, 20);
}

TEST_F(GrassTest, BladesAreLitShadowedOrLeftOutByTheRayTowardTheLight) {
    GrassFloor();
    // The boxes over the strip differ in layer and height and cover z from -10 to 10. Ground
    // beyond that has nothing above it and serves as the lit comparison.
    Box(0, 10, {20, 1, 20}, -40, 0);     // a roof over x −50…−30: shadow
    Box(10, 0.3f, {20, 1, 20}, -20, 0);  // a slab 0.3 above the grass: within the last half unit
    Box(11, 0.6f, {20, 1, 20}, 20, 0);   // 0.6 above: shadow
    Box(5, 10, {20, 1, 20}, 0, 0);       // no caster's layer: lit
    // This slab shares the floor's layer and does not shade the ground below, so its zone is
    // expected to be lit.
    Box(31, 40, {20, 1, 20}, 40, 0);     // above the rays' start: nothing above it gets grass
    GrassGenerator* g = Grass({}, 50);
    engine::Runtime::Step(kFrame);
    FinishLayout(*g);
    // Zones along x under the boxes, half a unit clear of their edges.
    enum Zone { Shadow, None, Lit, Edge };
    // Gives the outcome expected at a blade's real position, which is shifted from its grid point.
    // Positions within half a unit of a box edge count as Edge and are not judged for colour: x =
    // -30.2 lies between a shadowed and an empty zone.
    auto zone = [](float x, float z) {
        if (std::abs(z) > 10.5f) return Lit;
        if (std::abs(z) > 9.5f) return Edge;
        for (auto [lo, hi, kind] :
             {std::tuple{-50.f, -30.f, Shadow}, std::tuple{-30.f, -10.f, None}, std::tuple{-10.f, 10.f, Lit},
              std::tuple{10.f, 30.f, Shadow}, std::tuple{30.f, 50.f, Lit}})
            if (x > lo + 0.5f && x < hi - 0.5f) return kind;
        return Edge;
    };
    int shadowed = 0, lit = 0;
    for (const GrassPointPS* b : Blades(*g)) {
        const float x = b->position.x, z = b->position.z;
        EXPECT_FLOAT_EQ(b->position.y, 0) << "grass only from below the rays' start";
        switch (zone(x, z)) {
            case None:
                // The slab's top is 0.3 above the grass, under the half unit, so the blade is left
                // out entirely. At 0.6 the other slab only shades it.
                ADD_FAILURE() << "blade under the low slab at " << x << ", " << z;
                break;
            case Shadow:
                ++shadowed;
                // A shadowed blade gets a mix of the two shadow colours, so its green is checked
                // as a range with a little room for rounding.
                EXPECT_GE(b->color.g, kShadowA.g - 1e-6f);
                EXPECT_LE(b->color.g, kShadowB.g + 1e-6f);
                EXPECT_EQ(b->color.a, 1);
                break;
            case Lit:
                ++lit;
                EXPECT_EQ(b->color, kLit) << x << ", " << z;
                break;
            case Edge:
                break;
        }
        // Level ground: +z turned straight down.
        EXPECT_LT((Quaternion::Euler(b->rotation) * Vector3::forward - Vector3(0, -1, 0)).magnitude(), 1e-5f);
        EXPECT_NEAR(b->rotation.x, 90, 1e-3f);
        EXPECT_NEAR(std::fmod(b->rotation.y + 360, 360) + std::fmod(b->rotation.z + 360, 360), 0, 1e-3f);
    }
    // These counts stop the loop from passing on an empty layout. The two shadow zones are about
    // 19 × 19 units each with one blade per 4 square units, so roughly 180 blades are expected.
    EXPECT_GT(shadowed, 100);
    EXPECT_GT(lit, 1000);
}

TEST_F(GrassTest, ARequestRestartsARunningLayoutAndQualityZeroSwitchesTheGrassOff) {
    GrassFloor();
    GrassGenerator* g = Grass({}, 20);
    engine::Runtime::Step(kFrame);
    // Kept as the length of a full layout at quality 2, to compare with the one made after
    // switching the grass off and on.
    const int whole = FinishLayout(*g) + 1;
    Look({0, 2, 0}, Vector3::forward);
    engine::Runtime::Step(kFrame);
    const int shown = ps->particleCount();
    ASSERT_GT(shown, 0);

    // The quality laid out, asked again while idle: nothing changes.
    EventsManager::RaiseGraphicsQualityChanged(2);
    EXPECT_FALSE(g->grassGenerating);
    EXPECT_EQ(ps->particleCount(), shown);

    // The same quality asked mid-layout starts over; the pass waits for the new layout.
    EventsManager::RaiseGraphicsQualityChanged(3);
    // Checked without a step in between: the request itself clears the particles.
    EXPECT_EQ(ps->particleCount(), 0);
    engine::Runtime::StepFrames(5, kFrame);
    EventsManager::RaiseGraphicsQualityChanged(3);
    EXPECT_TRUE(g->grassGenerating);
    // The applied level is already 3 while the layout runs, so a request cannot be dismissed just
    // because the level matches.
    EXPECT_EQ(g->appliedQuality, 3);
    engine::Runtime::StepFrames(5, kFrame);
    EXPECT_EQ(ps->particleCount(), 0) << "no blade shows while laying out";
    EXPECT_GT(FinishLayout(*g), 5);
    engine::Runtime::Step(kFrame);
    EXPECT_GT(ps->particleCount(), 0);

    // Off, and on again afresh.
    EventsManager::RaiseGraphicsQualityChanged(0);
    EXPECT_TRUE(g->grassDisabled);
    EXPECT_FALSE(g->grassGenerating);
    engine::Runtime::Step(kFrame);
    EXPECT_EQ(ps->particleCount(), 0);
    EventsManager::RaiseGraphicsQualityChanged(2);
    EXPECT_FALSE(g->grassDisabled);
    // The request runs the first batch inside the call, so the frames counted afterwards are one
    // fewer than the whole.
    EXPECT_EQ(FinishLayout(*g) + 1, whole);

    // Disabled mid-layout: nothing shows until the next request lays out again.
    EventsManager::RaiseGraphicsQualityChanged(1);
    g->SetEnabled(false);
    g->SetEnabled(true);
    // A full layout at quality 1 over this area has 16 × 16 = 256 cells at 4 a frame, or 65
    // frames. After 500 frames it would long be done if disabling had not stopped it.
    engine::Runtime::StepFrames(500, kFrame);
    // The flag stays set after the stop. That keeps the visibility pass from running on a partial
    // grid and lets the same quality be requested again.
    EXPECT_TRUE(g->grassGenerating);
    EXPECT_EQ(ps->particleCount(), 0);
    EventsManager::RaiseGraphicsQualityChanged(1);
    FinishLayout(*g);
    engine::Runtime::Step(kFrame);
    EXPECT_GT(ps->particleCount(), 0);
}

TEST_F(GrassTest, HitsAtOnePositionMakeOneBladeAndTheLayoutStillEnds) {
    GrassFloor();
    // Cells far below the floats' resolution at 10: every ray starts at the same point.
    GrassGenerator* g = Grass({10, 0, 10}, 4e-7f);
    g->gridStep = 1e-7f;
    engine::Prefs::SetInt("graphicsQuality", 1);
    engine::Runtime::Step(kFrame);
    FinishLayout(*g);
    EXPECT_FALSE(g->grassGenerating);
    ASSERT_EQ(g->gridCountX, 2);
    // The grid has 2 × 2 cells, but their four hits share one position. Blades are keyed by
    // position, so one is kept, and the repeats must not keep the layout from finishing.
    ASSERT_EQ(Blades(*g).size(), 1u);
    EXPECT_EQ(g->grassPointDict.size(), 1u);
    Look({10, 1, 5}, Vector3::forward);
    engine::Runtime::Step(kFrame);
    EXPECT_EQ(ps->particleCount(), 1);
}

TEST_F(GrassTest, WithoutACameraTheFrameIsSkippedAndParticlesNoBladeOwnsDie) {
    GrassFloor();
    GrassGenerator* g = Grass({}, 20);
    engine::Runtime::Step(kFrame);
    FinishLayout(*g);
    Look({0, 2, 0}, Vector3::forward);
    engine::Runtime::Step(kFrame);
    const int shown = ps->particleCount();
    ASSERT_GT(shown, 0);
    MatchCamera::GetCameraTransform.Set([]() -> engine::Transform* { return nullptr; });
    // The camera object is turned away while the hook returns null. If the pass still ran, it
    // would remove the blades behind the camera, so an unchanged count shows that it was skipped.
    Look({0, 2, 0}, -Vector3::forward);
    engine::Runtime::StepFrames(3, kFrame);
    EXPECT_EQ(ps->particleCount(), shown);
    MatchCamera::GetCameraTransform.Set([] { return camera; });
    Look({0, 2, 0}, Vector3::forward);
    engine::EmitParams stray;
    stray.position = Vector3(0.123f, 5, 0.456f);
    // Emitted straight into the system, past the generator. No blade has this position, so the
    // next pass has to remove it.
    ps->Emit(stray, 1);
    engine::Runtime::Step(kFrame);
    EXPECT_EQ(ps->particleCount(), shown);
    EXPECT_EQ(ParticlesAt(*stray.position), 0);
}

TEST_F(GrassTest, ClustersPassNearAnywhereOrFartherWhenInFrontOnly) {
    GrassFloor();
    GrassGenerator* g = Grass();  // quality 2: near 15, far 24
    engine::Runtime::Step(kFrame);
    FinishLayout(*g);
    // The 25 clusters form a 5 × 5 square, so index 12 is the third of the third row.
    GrassPointClusterPS& c = g->grassClusters[12];  // the middle one
    const Vector3 centre = c.centerPoint;
    struct Case {
        float distance;
        bool facing;  // the camera looks toward the centre
        bool handled;
    };
    for (Case k : {Case{14.9f, false, true}, Case{15.1f, false, false}, Case{15.1f, true, true},
                   Case{23.9f, true, true}, Case{24.1f, true, false}}) {
        SCOPED_TRACE(testing::Message() << k.distance << (k.facing ? " facing" : " away"));
        // Cleared before each case, so the flag read after the step comes from this frame's pass.
        c.SetEnabled(false);
        // High above the ground: the cluster test counts the camera at height 0.
        const Vector3 at = centre + Vector3(0, 0, -k.distance) + Vector3(0, 30, 0);
        const Vector3 toCentre = (centre - at).normalized();
        Look(at, k.facing ? toCentre : -toCentre);
        engine::Runtime::Step(kFrame);
        EXPECT_EQ(c.enabled, k.handled);
    }
    // A cluster that fails both tests forgets its blades even if one would be seen.
    Look(centre + Vector3(0, 0.5f, -2), Vector3::forward);
    engine::Runtime::Step(kFrame);
    ASSERT_TRUE(c.enabled);
    ASSERT_GT(ps->particleCount(), 0);
    // The camera now stands about 50 units outside the near edge of the grass. All clusters are
    // beyond the far limit, so the whole system empties, not only this cluster.
    Look(centre + Vector3(0, 0, -100), Vector3::forward);
    engine::Runtime::Step(kFrame);
    EXPECT_FALSE(c.enabled);
    EXPECT_TRUE(std::none_of(c.grassPoints.begin(), c.grassPoints.end(),
                             [](const GrassPointPS& b) { return b.activated; }));
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(GrassTest, ABladeShowsOnceWhileInRangeAndViewAndAgainAfterTurningAway) {
    GrassFloor();
    GrassGenerator* g = Grass();  // view distance 12
    engine::Runtime::Step(kFrame);
    FinishLayout(*g);
    // A blade inside the middle cluster. The reference stays valid because this test starts no
    // further layout.
    const GrassPointPS& b = g->grassClusters[12].grassPoints[55];
    // Each call moves the camera and runs one frame, so the calls build on each other: a blade
    // shown by one call is still shown when the next begins.
    auto seen = [&](const Vector3& from, const Vector3& forward) {
        Look(from, forward);
        engine::Runtime::Step(kFrame);
        return b.activated;
    };
    // Range edges straight above it (its height is 0, so the distance is exact).
    const Vector3 down = -Vector3::up;
    // The limit itself is outside: a blade exactly 12 away is not shown, and one at 11.99 is.
    EXPECT_FALSE(seen(b.position + Vector3(0, 12, 0), down));
    EXPECT_EQ(ParticlesAt(b.position), 0);
    EXPECT_TRUE(seen(b.position + Vector3(0, 11.99f, 0), down));
    // The view's edge: strictly under 75 degrees.
    const Vector3 from = b.position + Vector3(0, 5, 0);
    // The camera is straight above the blade, so tilting its forward direction from down by 74.9
    // degrees puts the blade at just that angle from the view's centre.
    EXPECT_TRUE(seen(from, Quaternion::AngleAxis(74.9f, Vector3::right) * down));
    EXPECT_FALSE(seen(from, Quaternion::AngleAxis(75.1f, Vector3::right) * down));
    EXPECT_EQ(ParticlesAt(b.position), 0) << "removed the frame it left the view";

    // The activated flag prevents a second emission while the blade stays in view. Without it,
    // thirty frames would stack thirty particles on one spot.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(seen(from, down));
    EXPECT_EQ(ParticlesAt(b.position), 1) << "emitted once";
    engine::Particle p;
    std::vector<engine::Particle> live(static_cast<size_t>(ps->particleCount()));
    ps->GetParticles(live);
    for (const engine::Particle& q : live)
        if (ExactVector3Equal{}(q.position, b.position)) p = q;
    EXPECT_EQ(p.startColor, engine::Color32(b.color));
    EXPECT_EQ(p.rotation3D, b.rotation);

    EXPECT_FALSE(seen(from, Vector3::up));
    EXPECT_EQ(ParticlesAt(b.position), 0);
    EXPECT_TRUE(seen(from, down));
    EXPECT_EQ(ParticlesAt(b.position), 1) << "re-emitted";

    // Kept colour: the system's own.
    g->keepParticleColor = true;
    ps->main.startColor = engine::MinMaxGradient(Color(1, 0, 0, 1));
    // A live particle keeps the colour it was emitted with. Looking up first removes all the
    // blades, so those seen afterwards are emitted under the new setting.
    seen(from, Vector3::up);
    seen(from, down);
    live.assign(static_cast<size_t>(ps->particleCount()), {});
    ps->GetParticles(live);
    for (const engine::Particle& q : live) EXPECT_EQ(q.startColor, engine::Color32(255, 0, 0, 255));
}

TEST_F(GrassTest, AtMostFiveHundredParticlesSurviveAFrame) {
    GrassFloor();
    GrassGenerator* g = Grass();
    g->viewDistance = 100;
    engine::Runtime::Step(kFrame);
    FinishLayout(*g);
    // From the edge, looking across the field with a view distance of 100, far more than 500 of
    // the 2500 blades qualify. The system itself would hold 5000, so the generator's buffer sets
    // the count.
    Look({0, 1, -50}, Vector3::forward);
    engine::Runtime::Step(kFrame);
    EXPECT_EQ(ps->particleCount(), GrassGenerator::kParticleBufferSize);
}

TEST_F(GrassTest, ABadGridStepIsRefusedAtLoadNamingFileAndField) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "vdr-grass-content";
    std::filesystem::create_directories(dir / "templates");
    const char* before = std::getenv("VDR_CONTENT_DIR");
    // Copied at once, because the pointer from getenv may stop being valid when setenv replaces
    // the value. Later the pointer is only tested for null.
    const std::string shipped = before ? before : "";
    // JSON has no literals for infinity or NaN, so these two are passed as strings.
    for (const char* step : {"0", "-1", "\"Infinity\"", "\"NaN\""}) {
        SCOPED_TRACE(step);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before it is loaded.
        std::ofstream(dir / "templates" / "BadGrass.json", std::ios::trunc)
            << R"({"name": "BadGrass", "components": {"GrassGenerator": {"gridStep": )" << step
            << R"(, "lightTransform": "", "grassParticles": "Particles"}},
                  "children": [{"name": "Particles", "components": {"ParticleSystem": {}}}]})";
        ::setenv("VDR_CONTENT_DIR", dir.c_str(), 1);
        engine::Runtime::Reset();
        try {
            engine::Resources::LoadOrThrow("BadGrass");
            ADD_FAILURE() << "loaded";
        } catch (const engine::TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find("BadGrass.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("gridStep"), std::string::npos) << e.what();
        }
    }
    // An unset variable is unset again rather than left empty. The checks above do not return
    // early on failure, so this restoring step is still reached.
    if (before)
        ::setenv("VDR_CONTENT_DIR", shipped.c_str(), 1);
    else
        ::unsetenv("VDR_CONTENT_DIR");
    std::filesystem::remove_all(dir);
}

class GrassArenaTest : public arenatest::ArenaFixture {};

TEST_F(GrassArenaTest, EachArenaGrowsLitAndShadowedGrassInAStillWorldSpaceSystem) {
    for (const char* arena : arenatest::kArenas) {
        SCOPED_TRACE(arena);
        engine::Runtime::Reset();
        ASSERT_TRUE(testsupport::LoadArenaWithoutMatch(arena));
        auto* g = engine::FindObjectOfType<GrassGenerator>();
        ASSERT_TRUE(g);
        // Collision between the grass floor's layer and these layers has to be switched off in the
        // loaded arena.
        for (int layer : {0, 14, 31})
            EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(31, layer)) << layer;
        const engine::ParticleSystem& ps = *g->grassParticles;
        EXPECT_EQ(ps.main.simulationSpace, engine::ParticleSystemSimulationSpace::World);
        EXPECT_EQ(ps.main.startSpeed.constantMin, 0);
        EXPECT_EQ(ps.main.startSpeed.constantMax, 0);
        EXPECT_FALSE(ps.emission.enabled);
        EXPECT_FALSE(ps.rotationOverLifetime.enabled);
        // A system limit at or below the generator's buffer means that one read can take in all
        // live particles.
        EXPECT_LE(ps.main.maxParticles, GrassGenerator::kParticleBufferSize);
        EXPECT_EQ(ps.main.startLifetime.mode, engine::ParticleSystemCurveMode::Constant);
        EXPECT_GE(ps.main.startLifetime.constant(), 1000) << "a shown blade must not end by itself";

        // The arena's own light and ground; every quality from 1 up lays out a cast of both kinds.
        engine::Transform* view = GameObject::Create("View")->transform();
        // Static, so the hook's lambda can use it without a capture. It is assigned again for each
        // arena, because each one gets its own view object.
        static engine::Transform* seen;
        seen = view;
        const auto saved = MatchCamera::GetCameraTransform.Get();
        MatchCamera::GetCameraTransform.Set([] { return seen; });
        engine::Runtime::Step(kFrame);
        for (int quality : {1, 2, 3}) {
            SCOPED_TRACE(quality);
            EventsManager::RaiseGraphicsQualityChanged(quality);
            // The bound makes a layout that never ends fail the following assertion instead of
            // looping forever.
            for (int i = 0; i < 3000 && g->grassGenerating; ++i) engine::Runtime::Step(kFrame);
            ASSERT_FALSE(g->grassGenerating);
            // Blades are sorted by green alone, which relies on the arena's lit colour being
            // greener than its shadow colours.
            int lit = 0, shadowed = 0;
            for (const GrassPointClusterPS& c : g->grassClusters)
                for (const GrassPointPS& b : c.grassPoints)
                    ++(b.color.g >= g->litColorA.g - 1e-6f ? lit : shadowed);
            EXPECT_GT(lit, 100);
            EXPECT_GT(shadowed, 10);

            // Walking the camera about shows blades near it, and they stay where they were put.
            const Vector3 centre = g->transform()->position();
            // The camera walks a circle of radius 8 in steps of 0.05 radians, nearly one full
            // turn. A yaw of minus the angle, converted to degrees, points it along its path, and
            // the pitch of 20 tilts it down toward the grass.
            for (int step = 0; step < 120; ++step) {
                const float a = static_cast<float>(step) * 0.05f;
                view->SetPositionAndRotation(centre + Vector3(std::cos(a) * 8, 1.7f, std::sin(a) * 8),
                                             Quaternion::Euler(20, -a * 57.29578f, 0));
                engine::Runtime::Step(kFrame);
                ASSERT_LE(ps.particleCount(), GrassGenerator::kParticleBufferSize);
                std::vector<engine::Particle> live(static_cast<size_t>(ps.particleCount()));
                ps.GetParticles(live);
                // The blades are keyed by exact position, so a particle that had drifted at all
                // would no longer be found.
                for (const engine::Particle& p : live) ASSERT_TRUE(g->grassPointDict.contains(p.position));
            }
            EXPECT_GT(ps.particleCount(), 10);
        }
        MatchCamera::GetCameraTransform.Set(saved);
    }
}

}  // namespace

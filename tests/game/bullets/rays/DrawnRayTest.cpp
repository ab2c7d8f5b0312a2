// The drawn ray's frames (wait, cast, fade, recycle), its line and ribbon layout, the fade of its
// inner alpha keys, and the fake ray that the chain bullet's links show.
#include <algorithm>

#include "game/combat/bullets/projectiles/BulletChainNetworked.h"
#include "game/combat/bullets/rays/FakeBulletRay.h"
#include "tests/game/bullets/rays/RayRig.h"

namespace raytest {
namespace {

// Steps drawn rays frame by frame and reads their state, line points, gradient alphas and particle
// counts. A bullet ray waits one tick, casts on the next, then fades its line and returns to its
// pool, so the step counts in these tests are part of what they check. The fake ray has no such
// wait: Show lays its emitters out at once between its own position and a given point. The last
// test reaches that same fake ray through a chain bullet, which makes one for each link.
const Vector3 kMuzzle{0, 1.2f, 0};

class DrawnRayTest : public RayTest {
protected:
    // A drawn ray with a four-point local line (alpha keys 0, 1, 1, 0), a plain emitter and a ribbon.
    static GameObject* DrawnPrototype(float fadeTime = 1, float ribbonLifetime = 0.5f) {
        // The order of ribbonsPS matters to the tests: index 0 is the plain emitter, index 1 the
        // ribbon. The ribbon's lifetime is a parameter because it can lengthen the fade.
        return Prototype<ProbeRay>([=](GameObject& go, ProbeRay& b) {
            auto* line = go.AddComponent<engine::LineRenderer>();
            line->useWorldSpace = false;
            line->positions = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}};
            line->colorGradient.SetKeys({{engine::Color::white, 0}}, {{0, 0}, {1, 0.1f}, {1, 0.9f}, {0, 1}});
            b.lineRenderer = line;
            b.fadeTime = fadeTime;
            b.ribbonsPS = {Emitter(go, "Sparks", false), Emitter(go, "Core", true, ribbonLifetime)};
        });
    }
    static std::vector<float> Alphas(const ProbeRay& b) {
        std::vector<float> out;
        for (const auto& k : b.lineRenderer->colorGradient.alphaKeys()) out.push_back(k.alpha);
        return out;
    }
    static int Particles(const ProbeRay& b, size_t i) { return b.ribbonsPS[i]->particleCount(); }
};

// The inner line points sit one unit in from the ends, or half the length on a ray too short for
// that: 1.5 puts both at 0.75, while 10 puts them at 1 and 9. Particles come at five per unit, cut
// to a whole number, so 1.5 gives 7 and 10 gives 50, which the ribbon limits to 31.
TEST_F(DrawnRayTest, ItCastsOnItsSecondTickAndLaysItsLineAndRibbonsAlongTheRay) {
    struct Case {
        float length;
        float cap;
        int plain, ribbon;
    };
    for (const Case c : {Case{1.5f, 0.75f, 7, 7}, Case{10, 1, 50, 31}}) {
        SCOPED_TRACE(c.length);
        // Nothing in range: the ray is exactly the range long.
        ProbeRay& b = Launch<ProbeRay>(DrawnPrototype(), kMuzzle, c.length);
        Step();
        EXPECT_EQ(b.rayState, VDR::BulletRaycast::ReadyToCast);
        EXPECT_EQ(Particles(b, 0) + Particles(b, 1), 0) << "nothing on the first tick";
        Step();
        EXPECT_EQ(b.rayState, VDR::BulletRaycast::Done);
        EXPECT_FLOAT_EQ(b.rayLength, c.length);
        const engine::LineRenderer& line = *b.lineRenderer;
        EXPECT_EQ(line.GetPosition(0), Vector3::zero) << "as authored";
        EXPECT_FLOAT_EQ(line.GetPosition(1).z, c.cap);
        EXPECT_FLOAT_EQ(line.GetPosition(2).z, c.length - c.cap);
        EXPECT_FLOAT_EQ(line.GetPosition(3).z, c.length);
        EXPECT_EQ(Particles(b, 0), c.plain);
        EXPECT_EQ(Particles(b, 1), c.ribbon);
        // The segment covers 0 to the length along the emitter's x axis, the bullet's forward.
        std::vector<engine::Particle> ps(64);
        const int n = b.ribbonsPS[0]->GetParticles(ps);
        for (int i = 0; i < n; ++i) {
            EXPECT_GE(ps[static_cast<size_t>(i)].position.x, 0);
            EXPECT_LE(ps[static_cast<size_t>(i)].position.x, c.length);
        }
        EXPECT_NEAR(b.ribbonsPS[0]->transform()->TransformPoint({c.length, 0, 0}).z, c.length, 1e-4f);
        // Two ticks are far from the end of the one-second fade, so the shot is sent back by hand
        // before the next case.
        VDR::ObjectPoolExtensions::Recycle(b.gameObject());
    }
}

TEST_F(DrawnRayTest, TheLineFadesInsideOverTheLongestRibbonLifeThenTheRayGoesBackToItsPool) {
    // Counted before the launch, so the later checks show the ray joining the update list and
    // leaving it again, whatever else is listed.
    const int listed = UpdateListed();
    GameObject* proto = DrawnPrototype(1, 2.5f);
    ProbeRay& b = Launch<ProbeRay>(proto, kMuzzle, 10);
    EXPECT_FLOAT_EQ(b.fadeTime, 2.5f) << "stretched to the ribbon's lifetime";
    EXPECT_EQ(UpdateListed(), listed + 1);
    Step(2);                                 // the cast
    // 62 whole ticks are 1.24 s of the 2.5 s fade, which leaves the inner alphas near 0.504. The
    // outer keys are 0 from the start and stay there.
    Step(static_cast<int>(1.25f / kFrame));  // half-way through the fade
    const std::vector<float> half = Alphas(b);
    ASSERT_EQ(half.size(), 4u);
    EXPECT_EQ(half[0], 0);
    EXPECT_EQ(half[3], 0);
    EXPECT_NEAR(half[1], 0.5f, 0.01f);
    EXPECT_NEAR(half[2], 0.5f, 0.01f);
    EXPECT_TRUE(b.lineRenderer->enabled());

    // About 2.44 s of fading have passed after this, just under 2.5; the ten ticks that follow
    // carry it past the end.
    Step(static_cast<int>(1.2f / kFrame));
    EXPECT_FALSE(Pooled(b)) << "still fading";
    Step(10);
    EXPECT_TRUE(Pooled(b));
    EXPECT_FALSE(b.lineRenderer->enabled());
    EXPECT_EQ(UpdateListed(), listed) << "off the update list";
    EXPECT_EQ(b.rayState, VDR::BulletRaycast::Done);

    // The same object's next shot starts with the authored alphas.
    ProbeRay& again = Launch<ProbeRay>(proto, kMuzzle, 10);
    // The pool starts empty and gets this one object back, so the second launch must reuse it. The
    // fade wrote into the line's own gradient, so without a restore this shot would start with
    // faded alphas.
    EXPECT_EQ(&again, &b);
    EXPECT_EQ(Alphas(again), (std::vector<float>{0, 1, 1, 0}));
    EXPECT_TRUE(again.lineRenderer->enabled());
}

// A 0.02 s tick is forty times this fade, so one wrongly scaled frame would show in the alphas. No
// emitter is attached whose lifetime could stretch the fade.
TEST_F(DrawnRayTest, AFadeTooShortToShowLeavesTheGradientAloneAndEndsCleanly) {
    GameObject* proto = Prototype<ProbeRay>([](GameObject& go, ProbeRay& b) {
        auto* line = go.AddComponent<engine::LineRenderer>();
        // The line layout needs four points, even though this gradient has three alpha keys.
        line->positions.resize(4);
        line->colorGradient.SetKeys({{engine::Color::white, 0}}, {{0.2f, 0}, {0.8f, 0.5f}, {0.2f, 1}});
        b.lineRenderer = line;
        b.fadeTime = 0.0005f;
    });
    ProbeRay& b = Launch<ProbeRay>(proto, kMuzzle, 5);
    EXPECT_TRUE(b.initialAlphas.empty()) << "no snapshot below a millisecond";
    Step(3);  // wait, cast, one fading frame
    EXPECT_EQ(Alphas(b), (std::vector<float>{0.2f, 0.8f, 0.2f}));
    Step();
    EXPECT_TRUE(Pooled(b));
}

class FakeRayTest : public RayTest {
protected:
    // The fields are filled while the object is dormant, so the ray already has its emitters and
    // density when it is activated.
    static VDR::FakeBulletRay& FakeRay(const Vector3& at) {
        GameObject* go = GameObject::CreateDormant("Link");
        go->transform()->SetPosition(at);
        auto* ray = go->AddComponent<VDR::FakeBulletRay>();
        ray->particlesDensity = 5;
        ray->ribbonsPS = {Emitter(*go, "Sparks", false), Emitter(*go, "Core", true)};
        go->SetActive(true);
        return *ray;
    }
    // Clears the emitters after counting, so the next Show is counted on its own and not on top of
    // the last.
    static std::pair<int, int> Counts(VDR::FakeBulletRay& ray) {
        const std::pair<int, int> n{ray.ribbonsPS[0]->particleCount(), ray.ribbonsPS[1]->particleCount()};
        for (auto& ps : ray.ribbonsPS) ps->Clear(false);
        return n;
    }
};

TEST_F(FakeRayTest, EveryEmitterGetsAtLeastThreeAndRibbonsAtMostThirtyOne) {
    const Vector3 at{1, 1, 1};
    VDR::FakeBulletRay& ray = FakeRay(at);
    // Showing the ray its own position gives a zero length and no direction to turn to; the
    // emitters still get their minimum.
    ray.Show(at);
    EXPECT_EQ(ray.rayLength, 0);
    EXPECT_EQ(ray.ribbonsPS[0]->shape.radius, 0);
    EXPECT_EQ(Counts(ray), std::make_pair(3, 3));

    // Later trail changes are not seen: the flags are built once.
    ray.ribbonsPS[1]->trails.enabled = false;
    ray.Show(at + Vector3(10, 0, 0));
    EXPECT_FLOAT_EQ(ray.rayLength, 10);
    EXPECT_EQ(Counts(ray), std::make_pair(50, 31));
    EXPECT_LT(Vector3::Angle(ray.transform()->forward(), Vector3::right), 0.01f) << "turned, not moved";
    EXPECT_EQ(ray.transform()->position(), at);
    ray.Show(at + Vector3(0, 0, 0.5f));
    EXPECT_EQ(Counts(ray), std::make_pair(3, 3)) << "2 raised to 3";
}

// Two hits make two links, one from the bullet to the first actor and one from there to the
// second, roughly 5 and 3 units long, so both pass the check for more than 2.
TEST_F(FakeRayTest, TheChainBulletsLinksShowThroughIt) {
    ActorData& first = Character({0, 0, 5}, 1, 1);
    ActorData& second = Character({0, 0, 8}, 2, 1);
    auto t = engine::Resources::LoadOrThrow("Bullet_ChainLightning");
    GameObject* go = engine::Instantiate(*t, Vector3(0, 1, 0), Quaternion::identity);
    auto& chain = *go->GetComponent<VDR::BulletChainNetworked>();
    chain.maxHits = 2;
    chain.ApplySpawnTimeOffset(0, 0);
    chain.Setup(14, 0, 3, 99, 9, 0, 40, 1, 0, 2, 20, first.actorId, DamageType::Arcane, nullptr, nullptr);
    ASSERT_EQ(chain.chain.size(), 2u);
    (void)second;
    std::vector<VDR::FakeBulletRay*> links = engine::FindObjectsOfType<VDR::FakeBulletRay>();
    ASSERT_EQ(links.size(), 2u);
    for (VDR::FakeBulletRay* link : links) {
        EXPECT_GT(link->rayLength, 2);
        EXPECT_GE(link->ribbonsPS[0]->particleCount(), 3);
    }
    // About 20 ticks; a recycled link is inactive, and the search then no longer finds it.
    Frames(static_cast<int>(0.4 / kFrame));
    EXPECT_TRUE(engine::FindObjectsOfType<VDR::FakeBulletRay>().empty()) << "the links recycle themselves";
}

}  // namespace
}  // namespace raytest

// Particle systems: emission by rate and bursts, lifetimes after Stop, read-back and write-back.
#include "tests/platform/engine/render/RenderTest.h"

#include "platform/engine/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/render/ParticleSystem.h"

using namespace engine;
using namespace rendertest;

namespace {

class ParticleTest : public RenderTest {
protected:
    // A system that emits nothing by itself and keeps particles where they start.
    ParticleSystem* Quiet(const char* name = "Particles") {
        GameObject* go = GameObject::CreateDormant(name);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = false;
        ps->main.startSpeed = 0;
        ps->main.startLifetime = 2;
        ps->emission.rateOverTime = 0;
        go->Wake();
        return ps;
    }
};

// Stopping ends the emission only: the particles already out live to the end of their
// lifetimes, and the system counts as playing until the last has gone.
TEST_F(ParticleTest, StopLetsLiveParticlesFinishUnlessAskedToClear) {
    for (auto behavior :
         {ParticleSystemStopBehavior::StopEmitting, ParticleSystemStopBehavior::StopEmittingAndClear}) {
        ParticleSystem* ps = Quiet();
        ps->main.startLifetime = 1;
        ps->emission.rateOverTime = 8;
        ps->Play();
        Runtime::StepFrames(4, 0.25);  // 8 particles, the oldest 0.75 s old
        ASSERT_EQ(ps->particleCount(), 8);
        ps->Stop(true, behavior);
        EXPECT_FALSE(ps->isEmitting());
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
            EXPECT_EQ(ps->particleCount(), 0);
            EXPECT_FALSE(ps->isPlaying());
            EXPECT_TRUE(ps->isStopped());
            Runtime::Reset();
            continue;
        }
        EXPECT_EQ(ps->particleCount(), 8);
        EXPECT_TRUE(ps->isPlaying());
        for (int expected : {6, 4, 2, 0}) {  // two particles were born in each frame
            Runtime::Step(0.25);
            EXPECT_EQ(ps->particleCount(), expected);
        }
        EXPECT_FALSE(ps->isPlaying());
        EXPECT_TRUE(ps->isStopped());
        EXPECT_FALSE(ps->IsAlive());
        Runtime::Reset();
    }
}

TEST_F(ParticleTest, RateBurstsAndDurationDecideHowManyAreEmitted) {
    struct Case {
        const char* name;
        float rate;
        std::vector<ParticleBurst> bursts;
        bool loop;
        int frames;  // of 0.25 s; duration 1 s, lifetime 10 s
        int expected;
    };
    const std::vector<Case> cases = {
        {"rate over one pass", 10, {}, false, 8, 10},
        {"fractions carry over", 3, {}, true, 8, 6},
        {"burst at the start", 0, {{0, 30, 1, 0.01f}}, false, 4, 30},
        {"repeating burst", 0, {{0.5f, 4, 3, 0.2f}}, false, 8, 12},
        {"bursts again each loop", 0, {{0, 5, 1, 0.01f}}, true, 12, 15},
    };
    for (const Case& c : cases) {
        ParticleSystem* ps = Quiet();
        ps->main.duration = 1;
        ps->main.loop = c.loop;
        ps->main.startLifetime = 10;
        ps->emission.rateOverTime = c.rate;
        ps->emission.bursts = c.bursts;
        ps->Play();
        Runtime::StepFrames(c.frames, 0.25);
        EXPECT_EQ(ps->particleCount(), c.expected) << c.name;
        EXPECT_EQ(ps->isEmitting(), c.loop) << c.name;
        EXPECT_TRUE(ps->isPlaying()) << c.name;
        Runtime::Reset();
    }
}

// The grass pass reads live particles, marks some for removal and writes the buffer back.
TEST_F(ParticleTest, ParticlesRoundTripThroughGetAndSet) {
    ParticleSystem* ps = Quiet();
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->main.startColor = MinMaxGradient(Color::red);
    ps->transform()->SetPosition({100, 0, 0});
    for (int i = 0; i < 5; ++i) {
        EmitParams p;
        p.position = Vector3(i * 1.25f, 0.1f, -3.3f);
        p.rotation3D = Vector3(90, 0, 0);
        if (i == 4) p.startColor = Color32(10, 20, 30, 40);
        ps->Emit(p, 1);
    }
    std::vector<Particle> buffer(8);
    ASSERT_EQ(ps->GetParticles(buffer), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(buffer[static_cast<size_t>(i)].position.x, i * 1.25f);  // exact: looked up by position
        EXPECT_EQ(buffer[static_cast<size_t>(i)].rotation3D, Vector3(90, 0, 0));
    }
    EXPECT_EQ(buffer[0].startColor, Color32(255, 0, 0, 255));
    EXPECT_EQ(buffer[4].startColor, Color32(10, 20, 30, 40));
    buffer[1].startLifetime = 1;
    buffer[1].remainingLifetime = 0;
    buffer[3].position = Vector3(7, 7, 7);
    ps->SetParticles(buffer, 5);
    std::vector<Particle> again(8);
    ASSERT_EQ(ps->GetParticles(again), 5);
    EXPECT_EQ(again[3].position, Vector3(7, 7, 7));
    EXPECT_EQ(again[1].remainingLifetime, 0.f);
    Runtime::Step(0.02);  // a particle with no lifetime left ends at the next update
    ASSERT_EQ(ps->GetParticles(again), 4);
    EXPECT_EQ(again[1].position.x, 2 * 1.25f);
    std::vector<Particle> small(2);
    EXPECT_EQ(ps->GetParticles(small), 2);
    ps->SetParticles(small, 2);  // only what was written back stays
    EXPECT_EQ(ps->particleCount(), 2);
    ps->main.maxParticles = 1;
    ps->SetParticles(again, 4);
    EXPECT_EQ(ps->particleCount(), 1);
}

TEST_F(ParticleTest, EmitTakesTheSystemsSettingsUnlessOverridden) {
    ParticleSystem* ps = Quiet();
    ps->main.startLifetime = MinMaxCurve(0.5f, 2);
    ps->main.startSpeed = 3;
    ps->main.startSize3D = true;
    ps->main.startSizeX = 0.5f;
    ps->main.startSizeY = 0.5f;
    ps->shape.shapeType = ParticleSystemShapeType::SingleSidedEdge;
    ps->shape.position = {5, 0, 0};
    ps->shape.radius = 5;
    EXPECT_FLOAT_EQ(ps->main.startLifetime.constant(), 2.f);  // a range reads as its top
    ps->Emit(200);
    std::vector<Particle> all(200);
    ASSERT_EQ(ps->GetParticles(all), 200);
    for (const Particle& p : all) {
        EXPECT_GE(p.startLifetime, 0.5f);
        EXPECT_LE(p.startLifetime, 2.f);
        EXPECT_GE(p.position.x, 0.f);  // the segment from 0 to 10 along x
        EXPECT_LE(p.position.x, 10.f);
        EXPECT_EQ(p.velocity, Vector3(0, 3, 0));  // an edge emits upward
        EXPECT_EQ(p.startSize3D, Vector3(0.5f, 0.5f, 1));
    }
    EmitParams over;
    over.position = Vector3(1, 1, 1);
    over.applyShapeToPosition = true;
    over.velocity = Vector3::zero;
    over.startLifetime = 4;
    ps->Clear();
    ps->Emit(over, 1);
    ASSERT_EQ(ps->GetParticles(all), 1);
    EXPECT_GE(all[0].position.x, 1.f);
    EXPECT_FLOAT_EQ(all[0].position.y, 1.f);
    EXPECT_EQ(all[0].velocity, Vector3::zero);
    EXPECT_EQ(all[0].remainingLifetime, 4.f);
}

TEST_F(ParticleTest, PlayStopAndPauseReachChildSystemsAndDeactivationStartsOver) {
    ParticleSystem* parent = Quiet("Parent");
    ParticleSystem* child = Quiet("Child");
    child->transform()->SetParent(parent->transform());
    parent->emission.rateOverTime = child->emission.rateOverTime = 4;
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    Runtime::StepFrames(2, 0.25);
    parent->Pause();
    Runtime::StepFrames(4, 0.25);
    EXPECT_EQ(child->particleCount(), 2);
    EXPECT_TRUE(child->isPaused());
    parent->Play(false);  // resumes the parent alone
    EXPECT_TRUE(child->isPaused());
    parent->Stop();
    EXPECT_FALSE(child->isEmitting());
    EXPECT_EQ(child->particleCount(), 2);
    parent->Clear();
    EXPECT_EQ(child->particleCount(), 0);

    child->main.playOnAwake = true;
    child->Emit(3);
    child->gameObject()->SetActive(false);
    EXPECT_EQ(child->particleCount(), 0);
    child->gameObject()->SetActive(true);
    EXPECT_TRUE(child->isEmitting());
}

// The box every live particle spans in the world, widened by half the largest start size.
Bounds EveryParticle(const ParticleSystem& ps) {
    std::vector<Particle> all(static_cast<size_t>(ps.particleCount()));
    ps.GetParticles(all);
    bool world = ps.main.simulationSpace == ParticleSystemSimulationSpace::World;
    auto place = [&](const Particle& p) {
        return world ? p.position : ps.transform()->TransformPoint(p.position);
    };
    Bounds b(place(all.front()), Vector3::zero);
    float size = 0;
    for (const Particle& p : all) {
        b.Encapsulate(place(p));
        size = std::max({size, p.startSize3D.x, p.startSize3D.y, p.startSize3D.z});
    }
    b.extents += Vector3::one * (size * 0.5f);
    return b;
}

// The drawn extent is kept as particles move, are born and die rather than walked each frame:
// it must still hold every live particle and, in world space, be no larger than they are, so a
// far particle that died stops widening it. Local particles follow their turned, moving object.
TEST_F(ParticleTest, RendererBoundsHoldEveryLiveParticleAsTheyMoveAreBornAndDie) {
    for (auto space : {ParticleSystemSimulationSpace::World, ParticleSystemSimulationSpace::Local}) {
        SCOPED_TRACE(space == ParticleSystemSimulationSpace::World ? "world" : "local");
        bool world = space == ParticleSystemSimulationSpace::World;
        ParticleSystem* ps = Quiet();
        ps->main.simulationSpace = space;
        ps->main.startSpeed = MinMaxCurve(1, 6);
        ps->main.startLifetime = MinMaxCurve(0.2f, 1.5f);
        ps->main.startSize = MinMaxCurve(0.1f, 0.8f);
        ps->shape.shapeType = ParticleSystemShapeType::Sphere;
        ps->shape.radius = 2;
        ps->emission.rateOverTime = 40;
        ps->transform()->SetPositionAndRotation({5, 1, -3}, Quaternion::Euler(0, 40, 20));
        ps->transform()->SetLocalScale({1, 2, 1});
        auto* renderer = ps->gameObject()->AddComponent<ParticleSystemRenderer>();
        auto check = [&](int frame) {
            SCOPED_TRACE(frame);
            ASSERT_GT(ps->particleCount(), 0);
            Bounds drawn = renderer->bounds(), all = EveryParticle(*ps);
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_LE(drawn.min()[axis], all.min()[axis] + 1e-4f);
                EXPECT_GE(drawn.max()[axis], all.max()[axis] - 1e-4f);
                if (world) {
                    EXPECT_NEAR(drawn.min()[axis], all.min()[axis], 1e-4f);
                    EXPECT_NEAR(drawn.max()[axis], all.max()[axis], 1e-4f);
                }
            }
        };
        ps->Play();
        for (int frame = 0; frame < 90; ++frame) {
            Runtime::Step(1.0 / 30);
            check(frame);
            if (frame == 20) {  // a far, large and short-lived one, born between frames
                EmitParams stray;
                stray.position = Vector3(40, -30, 25);
                stray.startSize = 3;
                stray.startLifetime = 0.3f;
                ps->Emit(stray, 1);
                check(frame);
            }
            if (frame == 50) ps->transform()->SetPosition({-8, 4, 12});
        }
        // Written back: the extent is that of what was written.
        Particle lone;
        lone.position = Vector3(7, 7, 7);
        lone.startSize3D = Vector3(0.5f, 1, 0.25f);
        ps->SetParticles(&lone, 1);
        check(90);
        EXPECT_NEAR(renderer->bounds().size().y, 1.f, 1e-4f);  // the largest start size, whole
        // None left: the object's own point.
        ps->Clear();
        EXPECT_EQ(renderer->bounds().center, ps->transform()->position());
        EXPECT_EQ(renderer->bounds().extents, Vector3::zero);
        Runtime::Reset();
    }
}

}  // namespace

// Ambient scene particles: points marked while their renderer is seen by the real main camera, the
// shared systems emitting at each marked point at their own rate (capped by the frame rate), the
// prewarm system's raised second particle, the trail bursts, and templates missing their parts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "game/scene/SceneParticleSystemsContainer.h"
#include "game/scene/SceneParticlesEmitter.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/Renderer.h"
#include "tests/support/EngineTest.h"

using namespace VDR;
using engine::GameObject;
using engine::Vector3;

namespace {

const Vector3 kInSight(0, 0, 10);
const Vector3 kBehind(0, 0, -10);

class SceneParticlesEmitterTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();  // at the origin, looking along +z
    }
    // A marker whose emission point sits 1 above its renderer.
    static SceneParticlesEmitter* Point(const Vector3& at) {
        GameObject* go = GameObject::Create("Point");
        go->transform()->SetPosition(at);
        GameObject* p = GameObject::Create("EmissionPoint");
        p->transform()->SetParent(go->transform(), false);
        p->transform()->SetLocalPosition({0, 1, 0});
        auto* e = go->AddComponent<SceneParticlesEmitter>();
        e->rend = go->AddComponent<engine::MeshRenderer>();
        e->emissionPoint = p->transform();
        return e;
    }
    // A shared system that emits only when told, its particles staying where they appear.
    static engine::ParticleSystem* System(float rate) {
        auto* ps = GameObject::Create("Shared")->AddComponent<engine::ParticleSystem>();
        ps->emission.enabled = false;  // the rate is the manager's to keep
        ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
        ps->main.startSpeed = 0;
        ps->main.startLifetime = 1000;
        ps->emission.rateOverTime = rate;
        return ps;
    }
    static std::vector<engine::Particle> Particles(const engine::ParticleSystem* ps) {
        std::vector<engine::Particle> out(static_cast<size_t>(ps->particleCount()));
        ps->GetParticles(out);
        return out;
    }
    static std::vector<SceneParticlesEmitter*> Marked() {
        std::vector<SceneParticlesEmitter*> out;
        for (const auto& e : SceneParticlesEmitter::VisibleEmitters())
            if (e) out.push_back(e.Get());
        return out;
    }
};

TEST_F(SceneParticlesEmitterTest, PointsAreMarkedFromTheStartUntilTheirRendererIsSeenAndLostOrDisabled) {
    SceneParticlesEmitter* front = Point(kInSight);
    SceneParticlesEmitter* back = Point(kBehind);
    engine::Runtime::Step(1.0 / 60);
    EXPECT_TRUE(front->rend->isVisible());
    EXPECT_FALSE(back->rend->isVisible());
    EXPECT_EQ(Marked(), (std::vector{front, back})) << "an emitter never seen stays marked";

    front->transform()->SetPosition(kBehind);
    engine::Runtime::Step(1.0 / 60);
    EXPECT_EQ(Marked(), (std::vector{back}));
    EXPECT_FALSE(front->visible);

    back->transform()->SetPosition(kInSight);
    engine::Runtime::Step(1.0 / 60);
    back->transform()->SetPosition(kBehind);
    front->transform()->SetPosition(kInSight);
    engine::Runtime::Step(1.0 / 60);
    EXPECT_EQ(Marked(), (std::vector{front})) << "seen and lost again: unmarked";

    front->SetEnabled(false);
    EXPECT_TRUE(Marked().empty());
    front->SetEnabled(true);
    front->gameObject()->SetActive(false);
    front->gameObject()->SetActive(true);  // its renderer comes back unseen, then is seen again
    engine::Runtime::Step(1.0 / 60);
    EXPECT_EQ(Marked(), (std::vector{front}));
}

TEST_F(SceneParticlesEmitterTest, EachSystemEmitsOnceItsIntervalHasPassedAndNeverTwiceInAFrame) {
    struct Case {
        float rate;
        double frame;
        int frames;
        int particles;
    };
    // 4 a second: every 0.25 s at 16 fps; at 5 1/3 fps a particle every other frame (2.67 a
    // second); at 3.2 fps one a frame. A rate of 0 gives the first particle only.
    for (const Case c :
         {Case{4, 0.0625, 16, 4}, Case{4, 0.1875, 8, 4}, Case{4, 0.3125, 8, 8}, Case{0, 0.0625, 32, 1}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " at " << c.frame);
        engine::Runtime::Reset();
        SetUp();
        Point(kInSight);
        engine::ParticleSystem* ps = System(c.rate);
        auto* manager = GameObject::Create("Emitters")->AddComponent<SceneParticlesEmitterManager>();
        manager->scenePsParams = {{ps, false}};
        engine::Runtime::StepFrames(c.frames, c.frame);
        EXPECT_EQ(ps->particleCount(), c.particles);
        for (const engine::Particle& p : Particles(ps)) EXPECT_EQ(p.position, kInSight + Vector3(0, 1, 0));
    }
}

TEST_F(SceneParticlesEmitterTest, APrewarmSystemAddsARaisedParticleAfterAPauseAndTheLaterSystemsFollowIt) {
    Point(kInSight);
    SceneParticlesEmitter* gone = Point(kInSight + Vector3(5, 0, 0));
    engine::ParticleSystem* prewarm = System(1);
    engine::ParticleSystem* after = System(1);
    auto* manager = GameObject::Create("Emitters")->AddComponent<SceneParticlesEmitterManager>();
    manager->scenePsParams = {{prewarm, true}, {after, false}};
    engine::Runtime::Step(0.0625);  // first pass: one particle each, at both points
    engine::Destroy(gone->gameObject());
    engine::Runtime::StepFrames(16, 0.0625);  // one second on

    const Vector3 at = kInSight + Vector3(0, 1, 0);
    const Vector3 raised = at + Vector3(0, 0.2f, 0);
    std::vector<Vector3> first, second;
    for (const auto& p : Particles(prewarm)) first.push_back(p.position);
    for (const auto& p : Particles(after)) second.push_back(p.position);
    const Vector3 elsewhere = at + Vector3(5, 0, 0);
    EXPECT_EQ(first, (std::vector{at, elsewhere, at, raised}));
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[2], raised) << "the raised point stays for the systems after the prewarm one";
}

TEST_F(SceneParticlesEmitterTest, ATrailBurstsOnceMoreThanItsIntervalHasPassedAlongASegmentAsLongAsItsCount) {
    engine::ParticleSystem* ps = System(0);
    auto* trail = ps->gameObject()->AddComponent<PSTrailEmitter>();
    trail->ps = ps;
    engine::Runtime::StepFrames(5, 0.125);  // 0.5 counted: not more than the interval yet
    EXPECT_EQ(ps->particleCount(), 0);
    engine::Runtime::Step(0.125);
    const int count = ps->particleCount();
    EXPECT_GE(count, 10);
    EXPECT_LE(count, 25);
    EXPECT_FLOAT_EQ(ps->shape.position.x, ps->shape.radius);
    EXPECT_EQ(count, static_cast<int>(2 * ps->shape.radius));
    engine::Runtime::StepFrames(4, 0.125);
    EXPECT_EQ(ps->particleCount(), count);
    engine::Runtime::Step(0.125);  // the interval plus one frame later
    EXPECT_GT(ps->particleCount(), count);
}

// Templates written to a content folder of their own: a marker without its renderer or emission
// point and a trail without its system are refused naming file and field.
TEST_F(SceneParticlesEmitterTest, EmitterTemplatesWithoutTheirPartsAreRefusedNamingFileAndField) {
    const auto dir =
        std::filesystem::path(::testing::TempDir()) / ("vdr-emitters-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "templates");
    const char* before = std::getenv("VDR_CONTENT_DIR");
    const std::string shipped = before ? before : "";
    ::setenv("VDR_CONTENT_DIR", dir.c_str(), 1);
    struct Case {
        const char* components;
        const char* field;
    };
    for (const Case c :
         {Case{R"("SceneParticlesEmitter": {"emissionPoint": ""})", "rend"},
          Case{R"("SceneParticlesEmitter": {"rend": {"path": "", "component": "MeshRenderer"}})",
               "emissionPoint"},
          Case{R"("PSTrailEmitter": {})", "ps"}}) {
        SCOPED_TRACE(c.components);
        std::ofstream(dir / "templates" / "BadEmitter.json", std::ios::trunc)
            << R"({"name": "BadEmitter", "components": {"MeshRenderer": {}, )" << c.components << "}}";
        engine::Runtime::Reset();
        try {
            engine::Resources::LoadOrThrow("BadEmitter");
            ADD_FAILURE() << "loaded";
        } catch (const engine::TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find("BadEmitter.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
    if (before)
        ::setenv("VDR_CONTENT_DIR", shipped.c_str(), 1);
    else
        ::unsetenv("VDR_CONTENT_DIR");
    std::filesystem::remove_all(dir);
}

}  // namespace

// Ground hits on real rays: the pose finds the floor within reach, the point form plays at the
// hit, the line form lays two particles per accepted point over at most the blow's length.
#include <gtest/gtest.h>

#include "game/core/MatchCamera.h"
#include "game/scene/GroundHitPsEmitter.h"
#include "game/scene/SceneParticleSystemsContainer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/render/ParticleSystem.h"
#include "tests/support/EngineTest.h"

using namespace VDR;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Counts camera shakes instead of playing them: AddShake is swapped for a counter in SetUp and put
// back in TearDown. The counter is static, so SetUp also sets it back to 0.
class GroundHitTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        saved = MatchCamera::AddShake.Get();
        MatchCamera::AddShake.Set([](const Vector3&, CameraShakeData*) { ++shakes; });
        shakes = 0;
    }
    void TearDown() override {
        MatchCamera::AddShake.Set(saved);
        EngineTest::TearDown();
    }
    // A slab whose top lies at `top`, tilted `tilt` degrees about x, on `layer`.
    engine::BoxCollider* Ground(float top, float tilt = 0, int layer = 0, bool trigger = false) {
        GameObject* g = GameObject::Create("Ground");
        g->SetLayer(layer);
        g->transform()->SetRotation(Quaternion::Euler(tilt, 0, 0));
        // The box is 1 thick, so its centre goes half a unit below the surface along the slab's
        // own down direction. The middle of the surface then lies at (0, top, 0) for any tilt: a
        // flat slab with top -1.4 has its centre at -1.9.
        g->transform()->SetPosition(g->transform()->rotation() * Vector3(0, -0.5f, 0) + Vector3(0, top, 0));
        auto* box = g->AddComponent<engine::BoxCollider>();
        box->SetSize({40, 1, 40});
        box->SetIsTrigger(trigger);
        return box;
    }
    // Builds an emitter of type T with one particle system and a sound, and returns it switched
    // off, so that T does not wake before its fields are set. The caller must activate it, after
    // adding whatever else the type needs, such as the points of the line form.
    template <class T>
    T* Emitter() {
        GameObject* go = GameObject::Create("Emitter");
        go->SetActive(false);
        GameObject* fx = GameObject::Create("Dust");
        fx->transform()->SetParent(go->transform(), false);
        auto* ps = fx->AddComponent<engine::ParticleSystem>();
        ps->main.playOnAwake = false;
        ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
        // With playing on awake and rate emission both off, particles appear just when the emitter
        // asks for them, so Particles gives an exact count.
        ps->emission.enabled = false;
        auto* e = go->AddComponent<T>();
        e->ps.emplace_back(ps);
        e->psTransform = fx->transform();
        auto* audio = go->AddComponent<engine::AudioSource>();
        audio->playOnAwake = false;
        audio->clip = std::make_shared<engine::AudioClip>(engine::AudioClip{"thud", 0.5f});
        e->audioSource = audio;
        e->cameraShakeData.shakeIntensity = 1;
        return e;
    }
    static int Particles(const GroundHitPsEmitter& e) { return e.ps[0]->particleCount(); }
    decltype(MatchCamera::AddShake.Get()) saved = nullptr;
    static inline int shakes = 0;
};

// The pose stands at height 0. A floor at -1.4 is found and one at -1.6 is not, so the reach ends
// between them; one at 0.9 is found too, so the search has to begin above the pose. The last two
// floors lie at -1, within reach, and are missed for their layer or trigger flag alone.
TEST_F(GroundHitTest, ThePoseFindsGroundWithinReachOfTheFloorLayersOnly) {
    struct Case {
        float top;
        int layer;
        bool trigger;
        bool found;
    };
    for (Case c : {Case{-1.4f, 0, false, true}, Case{-1.6f, 0, false, false}, Case{0.9f, 0, false, true},
                   Case{-1, 14, false, false}, Case{-1, 0, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.top << " layer " << c.layer << (c.trigger ? " trigger" : ""));
        engine::Runtime::Reset();
        SetUp();
        Ground(c.top, 0, c.layer, c.trigger);
        auto* e = Emitter<GroundHitPsEmitter>();
        e->gameObject()->SetActive(true);
        // Cleared after activation, so the history holds just what EmitAt plays.
        engine::AudioSource::ClearHistory();
        e->EmitAt({3, 0, 2}, Quaternion::Euler(0, 90, 0), 1);
        EXPECT_EQ(e->ps[0]->isPlaying(), c.found);
        EXPECT_EQ(shakes, c.found ? 1 : 0);
        EXPECT_EQ(engine::AudioSource::History().size(), c.found ? 1u : 0u);
        if (!c.found) continue;
        const engine::Transform* fx = e->psTransform.Get();
        EXPECT_LT((fx->position() - Vector3(3, c.top, 2)).magnitude(), 1e-4);
        EXPECT_LT((fx->forward() - Vector3(1, 0, 0)).magnitude(), 1e-4) << "faces the attacker's way";
    }
}

TEST_F(GroundHitTest, TheLineLaysTwoParticlesAtEachAcceptedPointUpToItsLength) {
    struct Case {
        float tilt;     // of the ground under the far points
        float length;   // of the blow
        int particles;  // 2 per accepted point
    };
    // Points lie 1.0, 1.5 and 2.0 ahead (the defaults with three points); the first accepted one
    // always emits, each later one adds its distance from the last accepted one.
    for (Case c : {Case{0, 5, 6}, Case{0, 0.5f, 4}, Case{0, 0.49f, 2}, Case{60, 5, 6}, Case{61, 5, 4}}) {
        SCOPED_TRACE(testing::Message() << "tilt " << c.tilt << " length " << c.length);
        engine::Runtime::Reset();
        SetUp();
        Ground(0);
        if (c.tilt > 0) {
            // A steep strip through height 0 at 1.75 ahead: one of the two far points lands on it.
            engine::BoxCollider* ramp = Ground(0, -c.tilt);
            // The negative tilt makes the strip rise ahead. At 1.5 it lies below the flat floor,
            // which is hit first; at 2.0 it stands about 0.43 above it for 60 degrees (0.25 times
            // tan 60), so that point meets the slope.
            ramp->SetSize({40, 1, 1.4f});
            ramp->transform()->SetPosition(ramp->transform()->position() + Vector3(0, 0, 1.75f));
        }
        auto* e = Emitter<GroundHitPsEmitterLine>();
        for (int i = 0; i < 3; ++i) {
            GameObject* p = GameObject::Create("Point");
            p->transform()->SetParent(e->transform(), false);
            e->positions.emplace_back(p->transform());
        }
        e->gameObject()->SetActive(true);
        // The points were added without positions of their own, so the spacing comes from the
        // emitter as it wakes. That is why positions is filled before activation.
        EXPECT_EQ(e->positions[2]->localPosition(), Vector3(0, 0, 2));
        e->EmitAt({0, 0, 0}, Quaternion::identity, c.length);
        EXPECT_EQ(Particles(*e), c.particles);
        EXPECT_EQ(shakes, 1) << "one shake per blow";
    }
}

TEST_F(GroundHitTest, TheContainerPicksTheLineForALengthAndThePointOtherwise) {
    Ground(0);
    auto* line = Emitter<GroundHitPsEmitterLine>();
    auto* point = Emitter<GroundHitPsEmitter>();
    line->gameObject()->SetActive(true);
    point->gameObject()->SetActive(true);
    SceneParticleSystemsContainer::EmitGroundHit({}, Quaternion::identity, 2);  // no container: nothing
    EXPECT_EQ(line->emits + point->emits, 0);
    auto* c = GameObject::Create("SceneParticles")->AddComponent<SceneParticleSystemsContainer>();
    c->groundHitPsEmitterLine = line;
    c->groundHitPsEmitterPoint = point;
    SceneParticleSystemsContainer::EmitGroundHit({}, Quaternion::identity, 2);
    EXPECT_EQ(line->emits, 1);
    SceneParticleSystemsContainer::EmitGroundHit({}, Quaternion::identity, 0);
    EXPECT_EQ(point->emits, 1);
    // The call passed length 0, yet the point form records 1.
    EXPECT_FLOAT_EQ(point->lastLength, 1);

    // A second container woken elsewhere keeps its place when the first one is switched off.
    auto* other = GameObject::Create("Other")->AddComponent<SceneParticleSystemsContainer>();
    // Switching c off must not clear an instance that is no longer c.
    c->SetEnabled(false);
    EXPECT_EQ(SceneParticleSystemsContainer::Instance(), other);
    other->SetEnabled(false);
    EXPECT_EQ(SceneParticleSystemsContainer::Instance(), nullptr);
}

TEST_F(GroundHitTest, PacksRepeatingASurfaceOrAKindOfFootAreLeftOutAndNamed) {
    GameObject* go = GameObject::Create("SceneParticles");
    go->SetActive(false);
    auto* c = go->AddComponent<SceneParticleSystemsContainer>();
    SceneParticlesPack sand{SurfaceType(1), {}, {}, {{{"Boot", 0}, {}, {}}}};
    SceneParticlesPack snow{SurfaceType(2), {}, {}, {{{"Boot", 0}, {}, {}}, {{"Paw", 1}, {}, {}}}};
    SceneParticlesPack twice = snow;
    // Paw 2 counts as a repeat of Paw 1, because a kind of foot is told by its name and not by the
    // number; the lookup of Paw 0 below succeeds on the same ground.
    twice.sceneTrailPsElements.push_back({{"Paw", 2}, {}, {}});
    struct Case {
        std::vector<SceneParticlesPack> packs;
        const char* problem;
        int kept;  // packs found afterwards
    };
    // The third case finds no surface at all, although sand repeats nothing: a fault in one pack
    // also costs the packs after it.
    for (const Case& k : {Case{{sand, snow}, nullptr, 2}, Case{{sand, sand, snow}, "packs[1].surfaceType", 1},
                          Case{{twice, sand}, "packs[0].sceneTrailPsElements[2].footStepData", 0}}) {
        SCOPED_TRACE(k.problem ? k.problem : "fine");
        logs.clear();
        // Switched off while the component is replaced, so the new one wakes with its packs
        // already set.
        go->SetActive(false);
        engine::DestroyImmediate(c);
        c = go->AddComponent<SceneParticleSystemsContainer>();
        c->packs = k.packs;
        go->SetActive(true);
        const int found = (SceneParticleSystemsContainer::GetPack(SurfaceType(1)) ? 1 : 0) +
                          (SceneParticleSystemsContainer::GetPack(SurfaceType(2)) ? 1 : 0);
        EXPECT_EQ(found, k.kept);
        if (!k.problem) {
            EXPECT_TRUE(logs.empty());
            EXPECT_NE(SceneParticleSystemsContainer::GetPack(SurfaceType(2))->GetTrailElement({"Paw", 0}),
                      nullptr);
            continue;
        }
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find(k.problem), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find("SceneParticleSystemsContainer"), std::string::npos) << logs[0];
    }
}

}  // namespace

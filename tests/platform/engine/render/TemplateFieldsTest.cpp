// The render, audio and animator components built from a template file through their
// inspector fields.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/platform/engine/render/RenderTest.h"

#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/Renderer.h"

using namespace engine;
using namespace rendertest;

namespace {

// Runs during static initialization, so the level exists before a test loads a template that
// routes to it. The variable exists just to make the call. The last mixer case below expects the
// level list to read exactly Rig/sfxVol, so another level declared in the same program would
// change that message.
[[maybe_unused]] const bool kRigLevels = AudioMixer::DeclareLevels("Rig", {"sfxVol"});

// Gives each test its own content directory and points VDR_CONTENT_DIR at it, so templates and
// animator controllers are read from files the test writes itself.
class TemplateFieldsTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The process id keeps test processes running at the same time out of one another's
        // directory.
        dir_ =
            std::filesystem::temp_directory_path() / ("vdr-render-templates-" + std::to_string(::getpid()));
        // Write() opens files but creates no directories, so both must exist before its first use.
        std::filesystem::create_directories(dir_ / "templates");
        std::filesystem::create_directories(dir_ / "animators");
        // The text is copied at once because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv("VDR_CONTENT_DIR")) old_ = old;
        ::setenv("VDR_CONTENT_DIR", dir_.c_str(), 1);
        // The Hero template names this controller by its file name without the extension, as
        // "Tiny".
        Write("animators/Tiny.json",
              R"({"layers": [{"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle"}]}]})");
    }
    void TearDown() override {
        // An empty old_ means there was no value to put back. The variable is restored before the
        // directory is deleted, so it does not point at a removed path.
        if (old_.empty())
            ::unsetenv("VDR_CONTENT_DIR");
        else
            ::setenv("VDR_CONTENT_DIR", old_.c_str(), 1);
        std::filesystem::remove_all(dir_);
        RenderTest::TearDown();
    }
    // Replaces the file's whole content. The temporary stream closes at the end of the statement,
    // so the text is on disk before a following load reads it.
    void Write(const std::string& file, const std::string& text) { std::ofstream(dir_ / file) << text; }

    std::filesystem::path dir_;
    // VDR_CONTENT_DIR as it was before the test; empty when it was not set.
    std::string old_;
};

TEST_F(TemplateFieldsTest, ComponentsTakeTheirFieldsFromTemplates) {
    Write("templates/Hero.json", R"({
      "components": {
        "Animator": {"controllerName": "Tiny", "applyRootMotion": true, "boneMap": [{"bone": "RightHand", "path": "Body/Grip"}]},
        "AudioSource": {"clip": {"name": "Step01", "length": 0.4}, "volume": 0.5, "playOnAwake": false, "output": "Rig/sfxVol"},
        "MeshFilter": {"sharedMesh": {"name": "Cube", "bounds": {"center": [0, 1, 0], "size": [1, 2, 1]}}},
        "MeshRenderer": {"sharedMaterials": [{"name": "Skin", "colors": {"_Color": "#FF0000"}, "floats": {"_Glossiness": 0.5}}]},
        "ParticleSystem": {
          "main": {"startLifetime": [0.5, 2], "startColor": {"min": "#000000", "max": "#FFFFFF"}, "playOnAwake": false},
          "emission": {"rateOverTime": 40, "bursts": [{"time": 0, "count": 5}]},
          "shape": {"shapeType": 12, "radius": 2}},
        "ParticleSystemRenderer": {},
        "Light": {"type": 1, "color": [1, 0.9, 0.8], "intensity": 2},
        "Camera": {"fieldOfView": 50}
      },
      "children": [{"name": "Body", "children": [{"name": "Grip"}]}]})");
    auto hero = Resources::LoadOrThrow("Hero");
    // Two instances of one template, so that the material check below can tell shared from copied.
    GameObject* a = Instantiate(*hero);
    GameObject* b = Instantiate(*hero);
    ASSERT_TRUE(a && b);

    auto* animator = a->GetComponent<Animator>();
    ASSERT_TRUE(animator->controller());
    EXPECT_EQ(animator->layerCount(), 1);
    EXPECT_TRUE(animator->applyRootMotion);
    // The boneMap path is resolved from the object holding the Animator, through the children
    // declared at the end of the template.
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::RightHand), a->transform()->Find("Body/Grip"));

    auto* audio = a->GetComponent<AudioSource>();
    EXPECT_EQ(audio->clip->name, "Step01");
    EXPECT_FLOAT_EQ(audio->clip->length, 0.4f);
    EXPECT_FALSE(audio->isPlaying());

    auto* renderer = a->GetComponent<MeshRenderer>();
    EXPECT_EQ(renderer->sharedMaterial()->color(), Color::red);
    EXPECT_FLOAT_EQ(renderer->sharedMaterial()->GetFloat("_Glossiness"), 0.5f);
    // Compares pointers: both instances refer to one material built with the template, not to
    // equal copies.
    EXPECT_EQ(renderer->sharedMaterial(), b->GetComponent<MeshRenderer>()->sharedMaterial());
    // The renderer takes its bounds from the mesh on the MeshFilter beside it.
    EXPECT_EQ(renderer->bounds().size(), Vector3(1, 2, 1));

    auto* ps = a->GetComponent<ParticleSystem>();
    // A two-number array becomes a range: 0.5 is the lower end, and constant() returns the upper
    // end, 2.
    EXPECT_FLOAT_EQ(ps->main.startLifetime.constant(), 2.f);
    EXPECT_FLOAT_EQ(ps->main.startLifetime.constantMin, 0.5f);
    EXPECT_EQ(ps->main.startColor.mode, ParticleSystemGradientMode::TwoColors);
    // Enum fields are given as numbers in the template; 12 arrives here as SingleSidedEdge, as 1
    // arrives as Directional for the light below.
    EXPECT_EQ(ps->shape.shapeType, ParticleSystemShapeType::SingleSidedEdge);
    ASSERT_EQ(ps->emission.bursts.size(), 1u);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    Runtime::Step(0.25);
    // The burst at time 0 gives 5 and 40 per second over 0.25 seconds gives 10. The shortest
    // lifetime is 0.5 seconds, so none has died yet.
    EXPECT_EQ(ps->particleCount(), 5 + 10);

    EXPECT_EQ(a->GetComponent<Light>()->type, LightType::Directional);
    EXPECT_FLOAT_EQ(a->GetComponent<Camera>()->fieldOfView, 50.f);
}

TEST_F(TemplateFieldsTest, BadFieldValuesNameTheFileAndField) {
    // The text placed inside the "components" object, and a fragment the error message must
    // contain.
    struct Case {
        const char* components;
        const char* expected;
    };
    // Indices in the messages count from 0. In the mesh case the single vertex makes 0 the last
    // valid index, so the first triangle index refused is 1.
    for (Case c : {Case{R"("ParticleSystem": {"main": {"startLifetime": "long"}})",
                        "components.ParticleSystem.main.startLifetime"},
                   Case{R"("MeshRenderer": {"sharedMaterials": [{"colour": {}}]})",
                        "sharedMaterials[0].colour: unknown field"},
                   Case{R"("AudioSource": {"clip": {"name": "x", "length": -1}, "output": "Rig/sfxVol"})",
                        "clip.length: must be 0 or more"},
                   // A source must be routed through a level the game declares, or no slider reaches it.
                   Case{R"("AudioSource": {"volume": 0.5})", "object 'Bad': AudioSource.output is not set"},
                   Case{R"("AudioSource": {"output": ""})",
                        "AudioSource.output: routes the sound through no mixer level"},
                   Case{R"("AudioSource": {"output": "Rig/voiceVol"})",
                        "AudioSource.output: 'Rig/voiceVol' is no mixer level (levels: Rig/sfxVol)"},
                   Case{R"("MeshFilter": {"sharedMesh": {"vertices": [[0, 0, 0]], "triangles": [0, 1, 2]}})",
                        "sharedMesh.triangles: index 1 has no vertex"}}) {
        Write("templates/Bad.json", std::string(R"({"components": {)") + c.components + "}}");
        try {
            // A load that succeeds falls through to ADD_FAILURE. An exception other than
            // TemplateError is not caught here and fails the test as well.
            Resources::LoadOrThrow("Bad");
            ADD_FAILURE() << "loaded: " << c.components;
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Bad.json"), std::string::npos) << e.what();
        }
        Runtime::Reset();  // forgets the cached template
    }
}

}  // namespace

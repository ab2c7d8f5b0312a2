// Footsteps in a loaded arena scene (sand) on real physics: the floor and a ramp, a surface zone,
// the scene's dust and footprint emitters, a camera as the listener.
#include <cmath>

#include "game/actor/ActorController.h"
#include "game/actor/ActorVisibilityChecker.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/actor/audio/AudioZoneDetector.h"
#include "game/actor/audio/FootStepsManager.h"
#include "game/actor/audio/FootStepsManagerMonster.h"
#include "game/audio/FootStepsManagerLite.h"
#include "game/audio/SoundsContainer.h"
#include "game/scene/SceneParticleSystemsContainer.h"
#include "game/ui/camera/GameCamera.h"
#include "platform/engine/anim/AnimationEvent.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Quaternion.h"
#include "tests/game/audio/AudioTest.h"

namespace audiotest {
namespace {

// Builds the event an animation clip would fire for a step: the weight is that of the clip in the
// blend, and the point says which foot point touches the ground.
engine::AnimationEvent Step(float weight, int point = 0) {
    engine::AnimationEvent e;
    e.functionName = "StepEvent";
    e.intParameter = point;
    e.animatorClipInfo.weight = weight;
    return e;
}

// Fixture with the arena loaded, a floor and a camera that serves as the listener. Tests spawn a
// character with Walker, fire step or landing events at its manager by hand, then compare what
// sounded under its name and how many particles the sand pack holds.
class FootSteps : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // The arena has to be loaded before the camera is made: MainCamera only untags cameras
        // that already exist, and the rig's match camera must be among them.
        LoadArena();
        Floor();
        camera = MainCamera({0, 2, -3});
        Frames(1);
    }
    ActorData& Walker(const Vector3& at, const std::string& templateName = "ActorBot") {
        ActorData* a = Spawn(templateName, at, 1, 1);
        a->components->controllerAi->baseThinkInterval = 1e9f;  // no path of its own: the test walks it
        Frames(3);
        // Prints are withheld from a character that is off screen, so visibility is forced on once
        // the spawn frames have run.
        a->components->visibilityChecker->visible = true;
        engine::AudioSource::ClearHistory();  // the landing at spawn
        return *a;
    }
    static FootStepsManager& Steps(ActorData& a) { return *a.components->footStepsManager; }
    // Footprints and dust the sand pack has emitted so far.
    static int Prints(const char* kind = "BootPrint") {
        // Tests compare this count with one taken after the spawn, because it covers the whole
        // pack and other characters' prints are in it too.
        const SceneParticlesPack* pack = SceneParticleSystemsContainer::GetPack(SurfaceType{1});
        return pack->GetTrailElement({kind, 0})->footStepPs->particleCount();
    }
    static int Dust() {
        return SceneParticleSystemsContainer::GetPack(SurfaceType{1})->stepEffectPS->particleCount();
    }
    // The characters are named after their players once they start.
    static std::vector<engine::AudioPlayRecord> Heard(ActorData& a) { return Played(a.gameObject()->name()); }
    engine::Camera* camera = nullptr;
};

TEST_F(FootSteps, HalfAClipWeightSoundsAndPrintsLessDoesNothing) {
    ActorData& a = Walker({0, 0, 0});
    FootStepsManager& s = Steps(a);
    ASSERT_EQ(s.currentSurface, SurfaceType{1});
    const int prints = Prints(), dust = Dust();
    // Clips that are blended together each fire their own events, so a threshold keeps the weaker
    // one from doubling a step. It includes its limit: 0.49 is dropped and 0.5 counts.
    s.StepEvent(Step(0.49f));
    EXPECT_TRUE(Heard(a).empty());
    EXPECT_EQ(Prints(), prints);
    s.StepEvent(Step(0.5f));
    ASSERT_EQ(Heard(a).size(), 1u);
    EXPECT_EQ(Heard(a)[0].clip.rfind("step_sand_", 0), 0u) << Heard(a)[0].clip;
    EXPECT_EQ(Prints(), prints + 1);
    // One step leaves a single print but three dust particles.
    EXPECT_EQ(Dust(), dust + 3);
}

TEST_F(FootSteps, StepVolumeFollowsTheSpeedRatioWithinItsLimits) {
    ActorData& a = Walker({0, 0, 0});
    FootStepsManager& s = Steps(a);
    const float sand = SoundsContainer::GetInstance()->GetSurfaceMaxVolume(SurfaceType{1});
    struct Case {
        float ratio, volume;
    } cases[] = {{0, 0.15f * sand}, {0.5f, 0.5f * sand}, {2, sand}};
    // The ratio is held between 0.15 and 1, then scaled by the surface's own maximum: 0 gives 0.15
    // of it, 0.5 gives half, and 2 gives no more than the whole.
    for (const Case c : cases) {
        engine::AudioSource::ClearHistory();
        // No frame runs between this line and the step, so the step sees exactly the ratio of the
        // case.
        a.components->animationManager->movementSpeedRatio = c.ratio;
        s.StepEvent(Step(1));
        ASSERT_EQ(Heard(a).size(), 1u);
        EXPECT_NEAR(Heard(a)[0].volume, c.volume, 1e-5f) << c.ratio;
    }
}

TEST_F(FootSteps, FarFromTheCameraAStepSoundsWithoutAPrintAndALandingBeyondHearingIsSilent) {
    ActorData& far = Walker({0, 0, 10});  // 13 m from the camera, within the 25 m the source reaches
    int prints = Prints();
    // Walker has marked the character visible, so distance alone keeps the print away here.
    Steps(far).StepEvent(Step(1));
    EXPECT_EQ(Heard(far).size(), 1u);
    EXPECT_EQ(Prints(), prints);
    // Off screen: the sound, no print.
    ActorData& near = Walker({2, 0, 0});
    prints = Prints();
    // This one stands about 4 m from the camera, near enough for prints, which leaves visibility
    // as the only reason for none.
    near.components->visibilityChecker->visible = false;
    Steps(near).StepEvent(Step(1));
    EXPECT_EQ(Heard(near).size(), 1u);
    EXPECT_EQ(Prints(), prints);
    near.components->visibilityChecker->visible = true;
    // The step above was heard even off screen, so the landing is the second sound.
    Steps(near).LandingEvent();
    ASSERT_EQ(Heard(near).size(), 2u);
    EXPECT_EQ(Heard(near).back().clip.rfind("land_sand_", 0), 0u);
    EXPECT_EQ(Prints(), prints + 2);  // points 0 and 1
    // At 43 m from the camera this is past the 25 m reach of the source, so the landing is dropped
    // whole, prints included.
    ActorData& gone = Walker({0, 0, 40});
    prints = Prints();
    Steps(gone).LandingEvent();
    EXPECT_TRUE(Heard(gone).empty());
    EXPECT_EQ(Prints(), prints);
}

TEST_F(FootSteps, PrintsLieOnTheRampFacingAlongIt) {
    // A 20 degree ramp rising toward +z.
    const Quaternion tilt = Quaternion::Euler(-20, 0, 0);
    Ground({6, 0.5f, 4}, {4, 1, 12}, tilt);
    // Spawned above the middle of the ramp, whose surface is near y = 1.03 there, and given a
    // second to settle on it.
    ActorData& a = Walker({6, 2.5f, 4});
    Frames(50);
    ASSERT_TRUE(a.components->movement->grounded);
    const SceneParticlesPack* pack = SceneParticleSystemsContainer::GetPack(SurfaceType{1});
    // The landing may have left prints of its own; clearing them leaves only the two steps below.
    pack->GetTrailElement({"BootPrint", 0})->footStepPs->Clear();
    Steps(a).StepEvent(Step(1, 0));
    Steps(a).StepEvent(Step(1, 1));
    // The buffer has room for more than the two expected, so a surplus print would show in the
    // size after the resize.
    std::vector<engine::Particle> prints(4);
    prints.resize(
        static_cast<size_t>(pack->GetTrailElement({"BootPrint", 0})->footStepPs->GetParticles(prints)));
    ASSERT_EQ(prints.size(), 2u);
    const Vector3 normal = tilt * Vector3::up;
    for (const auto& p : prints) {
        // Each print must take the slope's tilt and point up along it; one laid flat would be 20
        // degrees off the normal.
        const Quaternion r = Quaternion::Euler(p.rotation3D);
        EXPECT_LT(Vector3::Angle(r * Vector3::up, normal), 1.0f);
        EXPECT_LT(Vector3::Angle(r * Vector3::forward, tilt * Vector3::forward), 2.0f);
        // On the ramp's surface, 1 cm above it.
        const Vector3 local = Quaternion::Inverse(tilt) * (p.position - Vector3(6, 0.5f, 4));
        EXPECT_NEAR(local.y, 0.5f + 0.01f * std::cos(20 * engine::Mathf::Deg2Rad), 0.01f);
    }
}

TEST_F(FootSteps, AZoneSwitchesTheNextStepsClipAndLeavingAnyTriggerReturnsToTheScenesGround) {
    ActorData& a = Walker({0, 0, 8});
    const float wood = SoundsContainer::GetInstance()->GetSurfaceMaxVolume(SurfaceType{3});
    // Walk onto the arena's stage (wood, from z = 11.5).
    for (int i = 0; i < 150 && Steps(a).currentSurface != SurfaceType{3}; ++i) {
        // The bot's own thinking is put off, so the test supplies the input itself, every frame,
        // until the surface changes or 150 frames have passed.
        a.components->animationManager->SetMoveInput(false, {0, 0, 1}, 0, 0);
        Frames(1);
    }
    for (int i = 0; i < 25; ++i) {  // on, well inside the stage's zone
        a.components->animationManager->SetMoveInput(false, {0, 0, 1}, 0, 0);
        Frames(1);
    }
    ASSERT_EQ(Steps(a).currentSurface, SurfaceType{3});
    EXPECT_EQ(Steps(a).baseVolume, wood);
    engine::AudioSource::ClearHistory();
    // At a ratio of 1 the volume is the surface's maximum unscaled, which is why it can be
    // compared with wood directly.
    a.components->animationManager->movementSpeedRatio = 1;
    Steps(a).StepEvent(Step(1));
    ASSERT_FALSE(Heard(a).empty());
    EXPECT_EQ(Heard(a).back().clip.rfind("step_wood_", 0), 0u) << Heard(a).back().clip;
    EXPECT_NEAR(Heard(a).back().volume, wood, 1e-5f);
    // Leaving a trigger that is no zone also returns to the scene's sand.
    GameObject* plain = GameObject::Create("Plain trigger");
    plain->transform()->SetPosition(a.transform()->position());
    auto* box = plain->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({1, 4, 1});
    Frames(2);
    EXPECT_EQ(Steps(a).currentSurface, SurfaceType{3});  // no zone: entering changes nothing
    // The trigger is moved and not the character, so the character never leaves the stage and the
    // change of surface comes from this exit alone.
    plain->transform()->SetPosition({50, 0, 50});
    Frames(2);
    EXPECT_EQ(Steps(a).currentSurface, SurfaceType{1});  // though still on the stage: zones do not stack
}

TEST_F(FootSteps, AMonsterStepShakesTheCameraOnlyWithIntensityAndStillSounds) {
    ActorData& m = Walker({0, 0, 2}, "ActorMonster");
    // The cast is to a reference, so a monster with the wrong kind of manager throws here instead
    // of passing unnoticed.
    auto& steps = dynamic_cast<FootStepsManagerMonster&>(Steps(m));
    GameCamera* cam = GameCamera::GetOrFindInstance();
    ASSERT_NE(cam, nullptr);
    const int prints = Prints("ClawPrint");
    const float before = cam->trauma;
    steps.StepEvent(Step(1));
    EXPECT_GT(cam->trauma, before);
    EXPECT_EQ(Heard(m).size(), 1u);
    EXPECT_EQ(Heard(m)[0].clip.rfind("monster_step_", 0), 0u);
    EXPECT_EQ(Prints("ClawPrint"), prints + 1);
    // No frames run from here to the comparison, so the shake cannot fade in between and exact
    // equality holds.
    const float shake = cam->trauma;
    steps.cameraShakeData.shakeIntensity = 0;
    steps.StepEvent(Step(1));
    EXPECT_EQ(cam->trauma, shake);
    EXPECT_EQ(Heard(m).size(), 2u);
    steps.stepsSoundsData.stepSounds.clear();  // an empty list plays nothing
    steps.StepEvent(Step(1));
    EXPECT_EQ(Heard(m).size(), 2u);
}

TEST_F(FootSteps, ALiteStepCarriesTwelveMetres) {
    // The limit is inclusive: 12 m is heard and 12.1 m is not.
    for (const float d : {12.0f, 12.1f}) {
        GameObject* go = GameObject::Create("Lite");
        go->transform()->SetPosition(camera->transform()->position() + Vector3(0, 0, d));
        auto* src = go->AddComponent<engine::AudioSource>();
        // The source reaches far beyond both distances, so the cut-off must come from the
        // manager's own range.
        src->maxDistance = 100;
        auto* lite = go->AddComponent<FootStepsManagerLite>();
        lite->audioSource = src;
        lite->surfaceSoundsData.stepSounds = {
            std::make_shared<engine::AudioClip>(engine::AudioClip{"pad", 0.2f})};
        lite->surfaceSoundsData.maxVolume = 0.4f;
        engine::AudioSource::ClearHistory();
        lite->StepEvent(Step(1));
        EXPECT_EQ(Played("Lite").size(), d <= 12 ? 1u : 0u) << d;
        engine::DestroyImmediate(go);
    }
}

TEST_F(FootSteps, WithoutSceneDataFootstepsAndZonesSwitchOff) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Empty"));
    Floor();
    ActorData& a = Walker({0, 0, 0});
    EXPECT_FALSE(Steps(a).enabled());
    EXPECT_FALSE(a.components->audioZoneDetector->enabled());
    // Disabling a component does not stop a direct call, so the event itself has to do nothing
    // when there is no scene data.
    Steps(a).StepEvent(Step(1));
    EXPECT_TRUE(Heard(a).empty());
}

}  // namespace
}  // namespace audiotest

// Developer tools: the physics step chosen from the average frame time, the transparent capture's
// arithmetic and file names (inside their folder only), the item icon layout, and the IK posing
// tool on a real animator's IK pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/scene/DeveloperTools.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/AnimatorController.h"
#include "tests/support/EngineTest.h"

using namespace VDR;
using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// Checks four kinds of developer tool through their results: a physics step derived from frame
// times, picture and file-name arithmetic, icon placement, and IK goals handed to an animator. The
// static picture helpers and the icon layout are called directly with worked numbers, while the
// components are added to objects and driven by stepping the runtime. The posing tests build their
// actor in a shared setup, and each adds its component before the first step, so the references it
// needs are assigned first. The tests then read the animator or the goal objects after each step.
class DeveloperToolsTest : public enginetest::EngineTest {};

TEST_F(DeveloperToolsTest, ThePhysicsStepFollowsTheAverageOfTheLastSixtyFramesFromFrameSixtyOne) {
    struct Case {
        double frame;
        float step;
    };
    for (const Case c : {Case{0.04, 0.03333f}, Case{0.025, 0.02222f}, Case{0.016, 0.0167f}}) {
        SCOPED_TRACE(c.frame);
        // Each frame time gets a reset runtime and a new component, so the 60-frame count begins
        // again. The 0.02 set next differs from the expected 0.0167, which shows that the
        // component's start wrote it.
        engine::Runtime::Reset();
        engine::Time::SetFixedDeltaTime(0.02f);
        GameObject::Create("Timestep")->AddComponent<TimestepOptimizer>();
        engine::Runtime::StepFrames(60, c.frame);
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.0167f)
            << "the start's step until the window is full";
        engine::Runtime::Step(c.frame);
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), c.step);
    }
    // Within 0.001 of the current step: left as it is.
    engine::Time::SetFixedDeltaTime(0.0175f);
    // The last case's component is still running and its average stays at 0.016, which asks for
    // 0.0167. That is only 0.0008 from 0.0175, so five more frames change nothing.
    engine::Runtime::StepFrames(5, 0.016);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.0175f);
}

TEST_F(DeveloperToolsTest, TwoPicturesGiveEachPixelsOpacityAndColourAndShotsStayInTheirFolder) {
    // Pure background, opaque, and half-transparent red.
    const std::vector<Color> black{{0, 0, 0, 1}, {0.2f, 0.4f, 0.6f, 1}, {0.5f, 0, 0, 1}};
    const std::vector<Color> white{{1, 1, 1, 1}, {0.2f, 0.4f, 0.6f, 1}, {1, 0.5f, 0.5f, 1}};
    // Opacity is one minus the difference between the two pictures, and colour is the black
    // picture divided by opacity. The red pixel differs by 0.5 in each channel, so opacity is 0.5
    // and red is 0.5 / 0.5 = 1. The first pixel differs by 1, so its opacity is 0 and its colour
    // is expected as plain zero.
    const std::vector<Color> out = TransparentCapture::Compose(black, white);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], Color(0, 0, 0, 0));
    EXPECT_EQ(out[1], Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_EQ(out[2], Color(1, 0, 0, 0.5f));

    struct Case {
        const char* name;
        int frame;
        const char* path;
    };
    // A given name wins over the frame number. Without one the frame is padded to four digits, and
    // 12345 keeps its fifth. Names holding a slash, a backslash or only dots give an empty path,
    // which means refused.
    for (const Case c :
         {Case{"SwordSprite", 3, "Screenshots/SwordSprite.png"}, Case{"", 0, "Screenshots/0000 shot.png"},
          Case{"", 23, "Screenshots/0023 shot.png"}, Case{"", 12345, "Screenshots/12345 shot.png"},
          Case{"../escape", 0, ""}, Case{"a/b", 0, ""}, Case{"a\\b", 0, ""}, Case{"..", 0, ""}})
        EXPECT_EQ(TransparentCapture::ShotPath("Screenshots", c.name, c.frame), c.path) << c.name;
    // Both occurrences of the word are replaced, not just the first.
    EXPECT_EQ(TransparentCapture::SpriteName("AxePrefab_PrefabB"), "AxeSprite_SpriteB");

    // The recorder's folder from content: Screenshots/ itself or a plain name under it, never
    // anywhere else.
    for (const auto& [base, folder] :
         std::vector<std::pair<std::string, std::string>>{{"Screenshots", "Screenshots"},
                                                          {"Icons", "Screenshots/Icons"},
                                                          {"../../../../../../x", ""},
                                                          {"/tmp/x", ""},
                                                          {"a/b", ""},
                                                          {"..", ""},
                                                          {".", ""},
                                                          {"", ""},
                                                          {"bell\a", ""},
                                                          {std::string("nul\0", 4), ""},
                                                          {std::string(201, 'x'), ""}})
        EXPECT_EQ(TransparentCapture::FolderFor(base), folder) << base;

    // The recorder makes its folder rather than failing the first write.
    const auto dir =
        std::filesystem::path(::testing::TempDir()) / ("vdr-shots-" + std::to_string(::getpid()));
    const std::string path = TransparentCapture::ShotPath((dir / "Screenshots").string(), "", 0);
    // Here an empty string means success, unlike the path functions above, where it means refusal.
    // Two levels are missing, the process's own folder and Screenshots inside it, so both have to
    // be made.
    EXPECT_EQ(TransparentCapture::PrepareFolder(path), "");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Screenshots"));
    std::filesystem::remove_all(dir);
}

TEST_F(DeveloperToolsTest, ItemIconsAreCentredOnTheMakerOrShiftedAlongTheDiagonal) {
    const Vector3 at(3, 4, 5), maker(0, 1, 10);
    const engine::Bounds bounds(Vector3(3, 4.5f, 5), Vector3(1, 2, 1));  // half height 1
    ItemIconLayout layout;
    layout.offset = 7;  // Middle ignores it
    // Moving the item from its place shifts its bounds centre by the same amount, and that centre
    // must land on the maker. The result is (3, 4, 5) + (0, 1, 10) - (3, 4.5, 5) = (0, 0.5, 10).
    EXPECT_EQ(layout.Place(at, maker, bounds, 2) - at + bounds.center, maker);
    layout.position = IconPosition::Top;
    layout.offset = 0.5f;
    const float k = 0.5f * 2 * 0.70710677f * 4 * 2;  // half the width on the diagonal, times 4 and the width
    const Vector3 centred = at + maker - bounds.center;
    // Subtracting the centred placement leaves only the diagonal shift: k is about 5.657, so x and
    // y each move by about 6.157.
    const Vector3 top = layout.Place(at, maker, bounds, 2) - centred;
    EXPECT_NEAR(top.x, k + 0.5f, 1e-5f);
    EXPECT_NEAR(top.y, k + 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(top.z, 0);
    layout.position = IconPosition::Low;
    layout.scaleFactor = 2;
    const Vector3 low = layout.Place(at, maker, bounds, 2) - centred;
    // Low shifts the opposite way, and the offset is subtracted too: -1.414 - 0.5 = -1.914.
    EXPECT_NEAR(low.x, -0.5f * 2 * 2 * 0.70710677f - 0.5f, 1e-5f);
    EXPECT_NEAR(low.y, low.x, 1e-6f);
}

// An actor whose animator has one layer with its IK pass on and a single mapped bone, the left
// hand. Tests add their posing component to the actor themselves.
class PosingTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        actor = GameObject::Create("Actor");
        animator = actor->AddComponent<engine::Animator>();
        animator->SetController(engine::AnimatorController::Parse(
            R"({"layers": [{"name": "Base", "ikPass": true, "defaultState": "Idle", "states": [{"name": "Idle"}]}]})",
            "pose.json"));
        GameObject* hand = GameObject::Create("hand_l");
        // The hand is placed relative to an actor left at its created position, so the tests can
        // compare world positions directly with handAt.
        hand->transform()->SetParent(actor->transform(), false);
        hand->transform()->SetLocalPosition(handAt);
        animator->SetBonePath(engine::HumanBodyBones::LeftHand, "hand_l");
    }
    const Vector3 handAt{-0.5f, 1.3f, 0};
    GameObject* actor = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(PosingTest, GoalsFollowTheAnimatedLimbsUntilIkIsOnAndThenDriveThemByTheirWeights) {
    GameObject* own = GameObject::Create("MyRightHand");
    auto* pose = actor->AddComponent<EditorAnimation>();
    pose->rightHandIKGoal = own;
    // The first step starts the component, which keeps the assigned right goal and creates the
    // missing goals and hints.
    engine::Runtime::Step(1.0 / 60);
    EXPECT_EQ(pose->rightHandIKGoal.Get(), own) << "an assigned goal is used as it is";
    ASSERT_TRUE(pose->leftHandIKGoal);
    EXPECT_EQ(pose->leftHandIKGoal->name(), "LeftHandGoal");
    EXPECT_EQ(pose->leftElbowIKHint->name(), "LeftElbowIKHint");
    EXPECT_EQ(pose->leftHandIKGoal->transform()->localScale(), Vector3::one * 0.2f);

    // Following: a goal moved by hand jumps back to the animated hand.
    engine::Transform* goal = pose->leftHandIKGoal->transform();
    EXPECT_EQ(goal->position(), handAt);
    goal->SetPosition({5, 5, 5});
    engine::Runtime::Step(1.0 / 60);
    EXPECT_EQ(goal->position(), handAt);
    EXPECT_FLOAT_EQ(animator->lookAt().weight, 0) << "no aim target: no look-at";

    // Driving: the goal's position is handed on with the weight set; the others keep 0.
    pose->enabledIK = true;
    // Only this weight is set, so the right foot below shows that a goal without one stays at 0.
    pose->leftHandPositionWeight = 0.6f;
    GameObject* aim = GameObject::Create("Aim");
    aim->transform()->SetPosition({0, 2, 8});
    pose->aimAtTransform = aim->transform();
    goal->SetPosition({1, 1, 1});
    // With IK on, the step no longer pulls the goal back to the hand. It stays at (1, 1, 1) and
    // the animator receives that position.
    engine::Runtime::Step(1.0 / 60);
    EXPECT_EQ(animator->GetIKPosition(engine::AvatarIKGoal::LeftHand), Vector3(1, 1, 1));
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(engine::AvatarIKGoal::LeftHand), 0.6f);
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(engine::AvatarIKGoal::RightFoot), 0);
    EXPECT_FLOAT_EQ(animator->lookAt().weight, 1);
    EXPECT_EQ(animator->lookAt().position, Vector3(0, 2, 8));
    EXPECT_EQ(goal->position(), Vector3(1, 1, 1));
}

TEST_F(PosingTest, TheDemonstrationPutsBothHandsOnTheirTargetsAndTurnsTheNeck) {
    auto* demo = actor->AddComponent<DemoIK>();
    GameObject* right = GameObject::Create("RightTarget");
    right->transform()->SetPosition({0.4f, 1.2f, 0.5f});
    GameObject* neck = GameObject::Create("Neck");
    GameObject* reference = GameObject::Create("NeckReference");
    reference->transform()->SetRotation(engine::Quaternion::Euler(0, 30, 0));
    // The left target stays unassigned on purpose: its weight must remain 0 while the right hand
    // gets full weight.
    demo->rightHandTargetDemo = right->transform();
    demo->neck = neck->transform();
    demo->neckRotation = reference->transform();
    engine::Runtime::Step(1.0 / 60);
    EXPECT_EQ(animator->GetIKPosition(engine::AvatarIKGoal::RightHand), Vector3(0.4f, 1.2f, 0.5f));
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(engine::AvatarIKGoal::RightHand), 1);
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(engine::AvatarIKGoal::LeftHand), 0) << "no left target";
    EXPECT_EQ(neck->transform()->rotation(), reference->transform()->rotation());
}

}  // namespace

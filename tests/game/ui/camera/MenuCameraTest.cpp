// The menu scene's camera on the armory's view points and the dummy turned by a drag.
#include "tests/support/EngineTest.h"

#include <cmath>
#include <cstdlib>

#include "game/core/EventsManager.h"
#include "game/ui/camera/MenuCamera.h"
#include "game/ui/camera/ObjectTouchRotator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/system/Screen.h"
#include "platform/engine/ui/UiDriver.h"

namespace cameratest {
namespace {

using namespace VDR;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// The glide's progress depends on the frame length, so the frame counts and distances expected
// below hold for this step.
constexpr double kFrame = 0.02;

// Loads the real menu scene and drives its camera and dummy rotator as the game does, through
// raised events, static calls and simulated drags. Frames are then stepped and the transforms
// compared with the scene's view points or with rest angles. The two dummies are plain objects
// made here, so their yaw starts at 0.
class MenuScene : public enginetest::EngineTest {
protected:
    void SetUp() override {
        // Set before the base set-up and the scene load, so the source tree's content is in place
        // for whatever they read.
        setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
        EngineTest::SetUp();
        // The width of 1000 is the base of the drag angles below. It is set before the scene loads
        // because the rotator takes up a new size when it is enabled.
        engine::Screen::SetResolution(1000, 600);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Menu")) << ::testing::PrintToString(logs);
        engine::Runtime::StepFrames(2, kFrame);
        camera = MenuCamera::Instance();
        rotator = ObjectTouchRotator::Instance();
        ASSERT_TRUE(camera && rotator);
        // Valid view indices are therefore 0 to 9, which makes -1 and 10 the nearest bad ones.
        ASSERT_EQ(camera->viewPoints.size(), 10u);
        for (int i = 0; i < 2; ++i) {
            dummies[i] = GameObject::Create("Dummy" + std::to_string(i))->transform();
        }
    }
    // Euler angles are read from 0 to 360, so a turn of -30 comes back as 330 and is folded to 330
    // - 360 = -30.
    static float Yaw(const engine::Transform* t) {
        const float y = t->localEulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
    MenuCamera* camera = nullptr;
    ObjectTouchRotator* rotator = nullptr;
    engine::Transform* dummies[2] = {};
};

TEST_F(MenuScene, TheCameraStandsOnTheSetUpViewAndGlidesToTheNext) {
    const engine::Transform* two = camera->viewPoints[2].Get();
    const engine::Transform* three = camera->viewPoints[3].Get();
    // The armory must be showing first, as a slot's view does not move the camera on other
    // screens.
    EventsManager::RaiseScreenShown(ScreenId::ArmoryScreen);
    EventsManager::RaiseArmoryViewChanged(2, false);
    EXPECT_EQ(camera->transform()->position(), two->position());
    EventsManager::RaiseArmoryViewChanged(3, true);
    engine::Runtime::Step(kFrame);
    const float left = Vector3::Distance(camera->transform()->position(), three->position());
    EXPECT_GT(left, 2.5f) << "one frame closes a tenth of the way";
    // With a tenth of the way closed each frame, 0.9 to the power of 100 leaves about 0.00003 of
    // it.
    engine::Runtime::StepFrames(100, kFrame);
    EXPECT_LT(Vector3::Distance(camera->transform()->position(), three->position()), 1e-3f);
    for (const int bad : {-1, 10}) EventsManager::RaiseArmoryViewChanged(bad, false);
    EXPECT_EQ(camera->currentView.Get(), three);
    // A tenth in 0.02 s is a rate of 5 a second, so 0.25 s gives 1.25. That is more than the whole
    // way and must stop at the view, not overshoot it.
    engine::Runtime::Step(0.25);  // a long frame lands at once
    EXPECT_EQ(camera->transform()->position(), three->position());
}

// The dummies stand where the slots' views look: the start screen and the others keep the start
// view, whatever the armory set up or stepped to meanwhile, and the armory is seen from its slot.
TEST_F(MenuScene, OnlyTheArmoryIsSeenFromTheSlotsViewsTheOtherScreensFromTheStart) {
    const engine::Transform* start = camera->startView.Get();
    const engine::Transform* two = camera->viewPoints[2].Get();
    ASSERT_TRUE(start && two);
    const auto settle = [] { engine::Runtime::StepFrames(150, kFrame); };
    // Position and rotation are both compared, since a camera in the right place could still look
    // the wrong way.
    const auto at = [&](const engine::Transform* view) {
        return Vector3::Distance(camera->transform()->position(), view->position()) < 1e-3f &&
               Quaternion::Angle(camera->transform()->rotation(), view->rotation()) < 0.1f;
    };
    settle();
    EXPECT_TRUE(at(start)) << "the menu's own set-up of the dummies moves the camera";
    EventsManager::RaiseArmoryViewChanged(2, false);
    settle();
    EXPECT_TRUE(at(start)) << "a slot set up while the main screen shows";
    // No view change is raised after this, so the camera must have kept slot 2 from the event it
    // got under the main screen.
    EventsManager::RaiseScreenShown(ScreenId::ArmoryScreen);
    settle();
    EXPECT_TRUE(at(two)) << "the armory opens on its selected slot";
    // Each pass goes back to the armory, so the slot must also survive repeated visits to other
    // screens.
    for (const ScreenId back : {ScreenId::MainMenu, ScreenId::Screen15}) {
        EventsManager::RaiseScreenShown(back);
        settle();
        EXPECT_TRUE(at(start)) << "a visit to the armory leaves screen " << static_cast<int>(back)
                               << " seen from the slot";
        EventsManager::RaiseScreenShown(ScreenId::ArmoryScreen);
        settle();
        EXPECT_TRUE(at(two));
    }
}

TEST_F(MenuScene, ADragTurnsTheSelectedDummyAndAReturnEndsAtTheRestAngle) {
    ObjectTouchRotator::SetNewTargetDummy(dummies[0]->gameObject());
    rotator->rotationRate = 1000;  // the turn lands within a frame
    engine::UiDriver ui(kFrame);
    ui.Drag({500, 300}, {600, 300}, 4);
    // A drag across the whole width would turn 300 degrees, so 100 / 1000 of it gives 30, negative
    // for a drag to the right.
    EXPECT_NEAR(Yaw(dummies[0]), -30, 0.01f) << "100 px right of 1000: -30 degrees";

    // Selecting the other dummy turns this one back; selecting it again replaces its return.
    rotator->rotationRate = 2;
    // The slow rate keeps the first dummy's return running while the selection changes again.
    ObjectTouchRotator::SetNewTargetDummy(dummies[1]->gameObject());
    EXPECT_EQ(rotator->runningResets(), 1);
    ObjectTouchRotator::SetNewTargetDummy(dummies[0]->gameObject());  // the other one is at rest
    ObjectTouchRotator::SetNewTargetDummy(dummies[1]->gameObject());
    EXPECT_EQ(rotator->runningResets(), 1) << "one return per dummy";
    engine::Runtime::StepFrames(200, kFrame);
    EXPECT_EQ(rotator->runningResets(), 0);
    // A return may end anywhere within the tolerance, so the yaw is not compared with exactly 0.
    EXPECT_LE(std::fabs(Yaw(dummies[0])), ObjectTouchRotator::kRestToleranceDegrees);

    // A rest angle of 30 ends too, and a rate of 0 piles up nothing.
    rotator->originRotAngle = 30;
    ObjectTouchRotator::ResetCurrentDummyRotation();
    engine::Runtime::StepFrames(300, kFrame);
    EXPECT_EQ(rotator->runningResets(), 0);
    EXPECT_NEAR(Yaw(dummies[1]), 30, ObjectTouchRotator::kRestToleranceDegrees);
    // At this rate a return makes no progress and cannot end, so five requests would leave five
    // running if each did not replace the last. The rest angle of 0 gives the dummy, now near 30,
    // a way to go.
    rotator->rotationRate = 0;
    rotator->originRotAngle = 0;
    for (int i = 0; i < 5; ++i) ObjectTouchRotator::ResetCurrentDummyRotation();
    engine::Runtime::StepFrames(10, kFrame);
    EXPECT_EQ(rotator->runningResets(), 1);

    // A screen of no width turns nothing.
    rotator->rotationRate = 1000;
    // The high rate lets the stuck return finish, so it cannot turn the dummy during the last
    // check.
    engine::Runtime::StepFrames(2, kFrame);
    EXPECT_EQ(rotator->runningResets(), 0);
    engine::Screen::SetResolution(0, 0);
    // Called by hand so the rotator takes up the zero width, by which a drag's pixels cannot be
    // divided.
    rotator->OnEnable();
    const Quaternion before = dummies[1]->localRotation();
    ui.Drag({500, 300}, {900, 300}, 4);
    EXPECT_EQ(dummies[1]->localRotation(), before);
}

}  // namespace
}  // namespace cameratest

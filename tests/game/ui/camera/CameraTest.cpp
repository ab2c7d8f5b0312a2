// The arena's shipped camera rig over the Colosseum's Bullet world, in 0.02 s steps: following,
// turning, wall probes, modes, the search when the target is gone, shake and the view test.
#include "tests/game/ai/AiTest.h"

#include <cmath>

#include "game/core/Session.h"
#include "game/scene/CameraShakeData.h"
#include "game/ui/camera/GameCamera.h"
#include "platform/engine/input/VirtualInput.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"
#include "tests/support/ArenaScene.h"

namespace cameratest {
namespace {

using namespace VDR;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Puts the loaded arena's camera behind a bare target at the origin and lets it settle, so each
// test starts from the same rest: distance 5, regular mode, no turn. A test then moves the target,
// sets a look axis, adds colliders or calls the static functions, steps frames, and reads the
// result straight from the camera's fields.
class ArenaCamera : public aitest::AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        ASSERT_TRUE(testsupport::LoadArenaWithoutMatch("ArenaColosseum")) << ::testing::PrintToString(logs);
        camera = GameCamera::GetOrFindInstance();
        ASSERT_NE(camera, nullptr);
        ASSERT_TRUE(camera->pivotTransform && camera->cameraTransform);
        engine::VirtualInput::CreateAxis("hl");
        engine::VirtualInput::CreateAxis("vl");
        target = GameObject::Create("Target")->transform();
        target->SetPosition({0, 0, 0});
        camera->cameraDistance = 5;
        GameCamera::SetTarget(target);
        GameCamera::SetCameraMode(int(CameraMode::Regular), 0);
        // At 0.02 s a frame this is 1.2 s, enough for the eased distance to come to rest at 5
        // before a test measures it.
        Frames(60);
    }
    // The sync hands the new box to the physics world at once, so the very next frame's probe can
    // hit it.
    static engine::BoxCollider* Wall(const Vector3& centre, const Vector3& size) {
        engine::BoxCollider* box = Box(centre, size);
        engine::Physics::SyncTransforms();
        return box;
    }
    Vector3 Pivot() const { return camera->pivotTransform->position(); }
    // The view sits behind the pivot on its local z axis, so the negated z is the distance. A
    // value below 0 would mean the view had gone through the pivot.
    float ViewDistance() const { return -camera->cameraTransform->localPosition().z; }
    GameCamera* camera = nullptr;
    engine::Transform* target = nullptr;
};

TEST_F(ArenaCamera, FollowsItsTargetEveryStepAndKeepsOutOfWalls) {
    target->SetPosition({1, 0, 2});
    Frames(1);
    EXPECT_EQ(camera->transform()->position(), Vector3(1, 0, 2)) << "50 x 0.02 reaches the target";
    EXPECT_NEAR(ViewDistance(), 5, 1e-3);

    // A wall 3 behind the pivot: 2.75 of distance, eased in and out again.
    const Vector3 p = Pivot();
    // The box is 0.1 thick, so moving its centre another 0.05 back puts the near face exactly 3
    // behind the pivot. The expected 2.75 is that distance less a clearance of 0.25.
    engine::BoxCollider* wall = Wall({p.x, p.y, p.z - 3 - 0.05f}, {6, 6, 0.1f});
    Frames(1);
    EXPECT_NEAR(camera->obstacleDistance, 2.75f, 1e-4);
    EXPECT_GT(ViewDistance(), 2.76f) << "eased, not snapped";
    Frames(40);
    EXPECT_NEAR(ViewDistance(), 2.75f, 1e-3);
    // Destroyed and synced before the step, or the probe would still meet the wall and the view
    // would not start back out.
    engine::DestroyImmediate(wall->gameObject());
    engine::Physics::SyncTransforms();
    Frames(1);
    EXPECT_LT(ViewDistance(), 4.9f);
    Frames(40);
    EXPECT_NEAR(ViewDistance(), 5, 1e-3);

    // A ceiling lower than the pivot leaves it at 1.5; a wall 0.1 behind puts the view on the pivot.
    Wall({1, 1.2f + 0.05f, 2}, {1, 0.1f, 1});
    // Read before any frame runs under the new ceiling, whose lower face is at 1.2. The pivot is
    // expected to stay at 1.5, so the wall placed from this reading remains 0.1 behind it. Less
    // the 0.25 clearance that would give -0.15, and the distance must stop at 0.
    const Vector3 q = Pivot();
    Wall({q.x, q.y, q.z - 0.1f - 0.05f}, {6, 6, 0.1f});
    Frames(40);
    EXPECT_FLOAT_EQ(camera->pivotHeight, 1.5f);
    EXPECT_EQ(camera->obstacleDistance, 0);
    EXPECT_NEAR(ViewDistance(), 0, 1e-3);
    EXPECT_GE(ViewDistance(), 0) << "never past the pivot";
}

TEST_F(ArenaCamera, TurnsByTheLookAxesWithinItsModesPitchLimits) {
    engine::VirtualInput::SetAxis("vl", -200);
    Frames(1);
    EXPECT_FLOAT_EQ(camera->lookAngles.x, 45) << "at most 45 degrees of pitch a frame";
    // From a yaw of 0 the turn arrives at 200, which reads as 200 - 360 = -160. Unlike the pitch,
    // it is not cut to 45.
    engine::VirtualInput::SetAxis("hl", 200);
    Frames(1);
    EXPECT_NEAR(camera->lookAngles.y, -160, 1e-3) << "yaw unlimited, read in [-180, 180]";

    camera->cameraOffsetArealAim = {0, 2, 0};
    GameCamera::SetCameraMode(int(CameraMode::ArealAim), 10);
    // The tangent of 5.71 degrees is 0.1 and that of 11.31 is 0.2, so at the same distance of 10
    // the centred mode must start twice as steep.
    EXPECT_NEAR(camera->minPitch, 5.71f, 0.01f);
    EXPECT_EQ(camera->maxPitch, 30);
    GameCamera::SetCameraMode(int(CameraMode::ArealCenteredAim), 10);
    EXPECT_NEAR(camera->minPitch, 11.31f, 0.01f);
    GameCamera::SetCameraMode(int(CameraMode::ArealAim), -1);  // the offset's depth met: capped
    EXPECT_LE(camera->minPitch, camera->maxPitch);

    // The aim assistance turns the view only in the regular modes.
    camera->aimAssistOffset = {0, 5, 0};
    // The mode is still ArealAim here, so the offset of 5 must leave the yaw alone until the
    // switch back to Regular.
    const float yaw = camera->lookAngles.y;
    Frames(1);
    EXPECT_FLOAT_EQ(camera->lookAngles.y, yaw);
    GameCamera::SetCameraMode(int(CameraMode::Regular), 0);
    Frames(1);
    EXPECT_NEAR(camera->lookAngles.y, yaw + 5, 1e-3);
    camera->aimAssistOffset = Vector3::zero;

    // A target turned to a pitch the engine reads back as 359 is -1, not clamped to the top.
    target->SetRotation(Quaternion::Euler(-1, 0, 0));
    // Setting the same target again takes over its new rotation. The pitch is 359 at first, and
    // the next frame folds it to 359 - 360 = -1 before the limits apply.
    GameCamera::SetTarget(target);
    EXPECT_NEAR(camera->lookAngles.x, 359, 1e-3);
    // Look input from before must not go on turning the view of a newly set target.
    EXPECT_EQ(engine::VirtualInput::GetAxis("hl"), 0);
    Frames(1);
    EXPECT_NEAR(camera->lookAngles.x, -1, 1e-3);
}

TEST_F(ArenaCamera, WithoutItsTargetItWaitsThreeSecondsThenSpectatesATeammateOrGoesHome) {
    const Vector3 home = camera->initialPosition;
    target->SetPosition({4, 0, 4});
    Frames(2);
    engine::DestroyImmediate(target->gameObject());
    Frames(int(2.9 / aitest::kFrame));
    EXPECT_EQ(camera->transform()->position(), Vector3(4, 0, 4)) << "stands still until the search";
    EXPECT_EQ(camera->followState, CameraFollowState::FollowTarget);
    // 2.9 s and 0.2 s make 3.1 s, just past the 3 s wait. No teammate exists yet, so the camera
    // goes free and heads for its initial position.
    Frames(int(0.2 / aitest::kFrame));
    EXPECT_EQ(camera->followState, CameraFollowState::Free);
    Frames(200);
    EXPECT_LT(Vector3::Distance(camera->transform()->position(), home), 0.01f);

    // A teammate appears: found at the next search, at most 3 s later.
    ActorData* mate = Spawn("ActorBot", {8, 0, 8}, 7, Session::LocalTeamId());
    // The search can only find actors that are registered, and the check below makes sure the mate
    // is in the list before the wait begins.
    Frames(2);
    ASSERT_FALSE(ActorData::playerActors.empty());
    // The limit covers one whole search interval with 0.1 s to spare, since the mate may appear
    // right after a search.
    const int frames = RunUntil(int(3.1 / aitest::kFrame),
                                [&] { return camera->followState == CameraFollowState::SpectateTeammate; });
    ASSERT_GE(frames, 0);
    EXPECT_EQ(camera->target.TryGet(), mate->actorTransform.TryGet());
    EXPECT_EQ(camera->cameraMode, CameraMode::Regular);
}

TEST_F(ArenaCamera, ShakeFallsOffWithDistanceAndDrainsInHalfASecond) {
    const engine::Transform* view = camera->cameraTransform.Get();
    struct Case {
        float distance, added;
    };
    // Full strength holds up to 5 and falls in a straight line to 0 at 15: at 10 it is 0.5 * (15 -
    // 10) / (15 - 5) = 0.25. The data is built anew for each case because AddShake can write to
    // it, and the trauma is cleared because it adds up.
    for (const Case c : {Case{3, 0.5f}, Case{10, 0.25f}, Case{15, 0}, Case{16, 0}}) {
        CameraShakeData data{0.5f, 5, 15};
        camera->SetTrauma(0);
        GameCamera::AddShake(view->position() + view->forward() * c.distance, &data);
        EXPECT_NEAR(camera->trauma, c.added, 1e-5) << c.distance;
    }
    // Radii that nearly meet are widened for later uses, only for a source between them.
    CameraShakeData narrow{0.5f, 5, 5.05f};
    camera->SetTrauma(0);
    // The outer radius becomes 5 + 1 = 6 before the strength is worked out, giving 0.5 * (6 -
    // 5.02) / 1 = 0.49. With 5.05 it would have been 0.3.
    GameCamera::AddShake(view->position() + view->forward() * 5.02f, &narrow);
    EXPECT_FLOAT_EQ(narrow.maxRange, 6);
    EXPECT_NEAR(camera->trauma, 0.49f, 1e-4);

    camera->SetTrauma(0);
    GameCamera::AddTrauma(0.5f);
    GameCamera::AddTrauma(0.5f);
    // The second 0.5 fills only half of what is left up to 1: 0.5 + 0.5 * 0.5 = 0.75.
    EXPECT_FLOAT_EQ(camera->trauma, 0.75f);
    Frames(1);
    EXPECT_FLOAT_EQ(camera->shakeAmount, 0.75f);
    EXPECT_NE(camera->shakeRotation, Quaternion::identity);
    // With the frame above this makes 25 frames, or 0.5 s.
    Frames(24);
    EXPECT_NEAR(camera->trauma, 0, 1e-5) << "gone in 0.5 s";
    // Once the trauma is gone, further frames must put the offsets back to exactly none, so no
    // slight tilt remains.
    Frames(2);
    EXPECT_EQ(camera->shakeRotation, Quaternion::identity);
    EXPECT_EQ(camera->shakePositionOffset, Vector3::zero);
    GameCamera::AddTrauma(-1);
    EXPECT_EQ(camera->trauma, 0);
}

TEST_F(ArenaCamera, APointIsVisibleWithinFortyMetresInFrontAndInsideTheWidenedView) {
    const engine::Transform* view = camera->cameraTransform.Get();
    const Vector3 o = view->position(), f = view->forward();
    EXPECT_FALSE(GameCamera::IsPointVisible(o + f * 40.5f));
    EXPECT_TRUE(GameCamera::IsPointVisible(o + f * 39));
    EXPECT_FALSE(GameCamera::IsPointVisible(o - f * 0.5f));
    const engine::Camera* lens = camera->viewCamera.Get();
    // The viewport's right edge is at 1, so a point 0.05 beyond it still counts as visible and one
    // 0.15 beyond does not. A depth of 10 keeps both well within the range limit.
    EXPECT_TRUE(GameCamera::IsPointVisible(lens->ViewportToWorldPoint({1.05f, 0.5f, 10})));
    EXPECT_FALSE(GameCamera::IsPointVisible(lens->ViewportToWorldPoint({1.15f, 0.5f, 10})));
    EXPECT_NEAR(GameCamera::GetDistanceToTarget(), 0, 1e-4);

    // Without a live camera every query answers none.
    camera->gameObject()->SetActive(false);
    // This point lies straight ahead at 10, so only the inactive camera can make the answer false.
    EXPECT_FALSE(GameCamera::IsPointVisible(o + f * 10));
    EXPECT_EQ(GameCamera::GetCameraTransform(), nullptr);
    EXPECT_EQ(GameCamera::GetDistanceToTarget(), 0);
    // Trauma sent while the camera is inactive is dropped, not kept for its return.
    GameCamera::AddTrauma(1);
    EXPECT_EQ(camera->trauma, 0);
}

}  // namespace
}  // namespace cameratest

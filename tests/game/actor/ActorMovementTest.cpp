// The hovering rigid-body movement on real physics, one physics step per frame: walking on flat
// ground, over a step, on slopes, falling, knock-back and jumps, and remote copies.
#include <cmath>
#include <initializer_list>

#include "game/actor/ActorController.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/actor/audio/FootStepsManager.h"
#include "game/core/GameConstants.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "tests/game/actor/ActorTest.h"

namespace actortest {
namespace {

class ActorMovementOnGround : public ActorTest {
protected:
    // The enemy template: 1.9 m tall, steps up to 0.475 m, walks slopes to 55 degrees at 2.6 m/s.
    // Its AI never thinks, so it plans no path of its own.
    ActorData& Walker(const Vector3& at) {
        ActorData* a = Spawn("ActorNpcEnemy", at, GameConstants::ENEMY_PLAYER_ID, 3);
        a->components->controllerAi->baseThinkInterval = 1e9f;
        Frames(3);
        return *a;
    }
    static ActorMovement& Movement(ActorData& a) { return *a.components->movement; }
    static void Steer(ActorData& a, const Vector3& direction) {
        a.components->animationManager->SetMoveInput(false, direction, 0, 0);
    }
    // Frames with the wish handed to the movement before each one, as an active controller does
    // (the idle AI hands on no movement in its own tick, after the physics step).
    static void Walk(std::initializer_list<ActorData*> walkers, const Vector3& direction, int frames) {
        for (int i = 0; i < frames; ++i) {
            for (ActorData* a : walkers) Steer(*a, direction);
            Frames(1);
        }
    }
    static Vector3 At(ActorData& a) { return a.actorTransform->position(); }
    // Distance covered in one second of steady walking.
    static Vector3 SecondOfWalking(ActorData& a, const Vector3& direction) {
        Walk({&a}, direction, 75);  // the walking velocity settles
        const Vector3 from = At(a);
        Walk({&a}, direction, 50);
        return At(a) - from;
    }
};

TEST_F(ActorMovementOnGround, WalksAtItsSpeedAndSlowerBackwardsHoveringOverTheFloor) {
    Floor();
    ActorData& a = Walker({0, 0, 0});
    ASSERT_TRUE(Movement(a).grounded);
    struct Case {
        Vector3 direction;
        float speed;
    };
    for (const Case c : {Case{{0, 0, 1}, 2.6f}, Case{{1, 0, 0}, 2.6f}, Case{{0, 0, -1}, 2.6f * 0.6f}}) {
        const Vector3 d = SecondOfWalking(a, c.direction);
        EXPECT_NEAR(d.magnitude(), c.speed, 0.05f) << c.direction.x << "," << c.direction.z;
        EXPECT_NEAR(Vector3::Angle(d, c.direction), 0, 1);
        EXPECT_NEAR(At(a).y, 0, 0.01f);  // the spring holds the feet on the floor
        EXPECT_TRUE(Movement(a).grounded);
    }
    // A scaled-down character hovers at its own, scaled height.
    ActorData& full = Walker({5, 0, 0});
    ActorData* small = Spawn("ActorMinion", {8, 0, 0}, GameConstants::ENEMY_PLAYER_ID, 3);
    Frames(50);
    EXPECT_TRUE(Movement(*small).grounded);
    EXPECT_NEAR(At(*small).y, 0, 0.01f);
    EXPECT_NEAR(Movement(*small).GetHoverHeight(), Movement(full).GetHoverHeight() * 0.8f, 1e-5);
}

TEST_F(ActorMovementOnGround, WalksUpALowStepButNotAHighOne) {
    Floor();
    Ground({0, 0.15f, 4}, {3, 0.3f, 2});  // a 0.3 m step from z = 3 to 5
    Ground({10, 0.6f, 4}, {3, 1.2f, 2});  // a 1.2 m wall at x = 10
    ActorData& low = Walker({0, 0, 0});
    ActorData& high = Walker({10, 0, 0});
    Walk({&low, &high}, {0, 0, 1}, 100);  // 2 s: 5 m at most
    EXPECT_NEAR(At(low).y, 0.3f, 0.03f);
    EXPECT_GT(At(low).z, 3.2f);
    EXPECT_LT(At(high).z, 3);
    EXPECT_NEAR(At(high).y, 0, 0.03f);
}

TEST_F(ActorMovementOnGround, SlidesDownGroundSteeperThanItsLimit) {
    struct Case {
        float degrees;
        bool slides;
    };
    // A limit of 40 degrees, so that the capsule (radius 0.4 above a 0.475 m step) stands clear of a
    // 45 degree slope and only the ground rule decides.
    for (const Case c : {Case{30, false}, Case{45, true}}) {
        engine::Runtime::Reset();
        const Quaternion tilt = Quaternion::Euler(-c.degrees, 0, 0);  // rises towards +z
        Ground({0, 0, 0}, {6, 1, 40}, tilt);
        const Vector3 surface = tilt * Vector3(0, 0.5f, 0);
        ActorData* spawned =
            Spawn("ActorNpcEnemy", surface + Vector3(0, 0.05f, 0), GameConstants::ENEMY_PLAYER_ID, 3);
        spawned->components->movement->slopeLimit = 40;
        spawned->components->controllerAi->baseThinkInterval = 1e9f;
        Frames(3);
        ActorData& a = *spawned;
        const float startY = At(a).y;
        Walk({&a}, {0, 0, 1}, 50);  // uphill
        if (c.slides) {
            EXPECT_TRUE(Movement(a).IsOnSteepSlope());
            EXPECT_EQ(Movement(a).GetMoveVelocity().y, engine::Physics::gravity().y);
            EXPECT_LT(At(a).y, startY - 0.5f);
        } else {
            EXPECT_FALSE(Movement(a).IsOnSteepSlope());
            EXPECT_GT(At(a).y, startY + 0.5f);
        }
    }
}

TEST_F(ActorMovementOnGround, FallsNoFasterThanGravityPerSecondAndLandsOnce) {
    Floor();
    ActorData& a = Walker({0, 40, 0});
    ASSERT_FALSE(Movement(a).grounded);
    Frames(100);
    EXPECT_FLOAT_EQ(Movement(a).GetVerticalVelocity().y, engine::Physics::gravity().y);
    const float y = At(a).y;
    Frames(25);
    EXPECT_NEAR(y - At(a).y, 9.81f * 0.5f, 0.05f);
    Frames(200);
    EXPECT_TRUE(Movement(a).grounded);
    EXPECT_NEAR(At(a).y, 0, 0.02f);
    EXPECT_EQ(a.components->footStepsManager->landings, 1);
}

// The ground under a body standing still changes: raised, it lifts the body; switched off, the
// body falls. Each check sees the ground as it now is.
TEST_F(ActorMovementOnGround, ABodyStandingStillFollowsTheGroundUnderIt) {
    engine::BoxCollider* ground = Ground({0, -0.5f, 0}, {3, 1, 3});
    Ground({0, -20.5f, 0}, {200, 1, 200});  // far below, to land on
    ActorData& a = Walker({0, 0, 0});
    Frames(50);
    ASSERT_TRUE(Movement(a).grounded);
    ASSERT_NEAR(At(a).y, 0, 0.01f);
    ground->transform()->SetPosition({0, -0.2f, 0});
    Frames(50);
    EXPECT_TRUE(Movement(a).grounded);
    EXPECT_NEAR(At(a).y, 0.3f, 0.01f);
    ground->SetEnabled(false);
    Frames(2);
    EXPECT_FALSE(Movement(a).grounded);
    Frames(250);
    EXPECT_TRUE(Movement(a).grounded);
    EXPECT_NEAR(At(a).y, -20, 0.02f);
}

// A body whose centre has just passed a ledge rests on it by the capsule's rim, where the ground
// ray misses: it must not hang there, airborne and unable to steer, for the rest of the match.
TEST_F(ActorMovementOnGround, ABodyCaughtOnALedgeByItsRimStandsAndWalksOn) {
    Floor();
    Ground({-5, 1.5f, 0}, {10, 3, 10});  // a 3 m ledge ending at x = 0
    // Rim 0.2 m above the top, centre 5 cm past the edge.
    ActorData& a = Walker({0.05f, 3.0f - 0.475f + 0.2f, 0});
    Frames(100);
    EXPECT_TRUE(Movement(a).grounded) << At(a).y;
    EXPECT_NEAR(At(a).y, 3, 0.05f);
    Walk({&a}, {-1, 0, 0}, 50);  // and walks back onto the ledge
    EXPECT_LT(At(a).x, -1);
    EXPECT_NEAR(At(a).y, 3, 0.05f);
}

TEST_F(ActorMovementOnGround, ImpulsesLiftOnlyAboveOneMetrePerSecondAndJumpsLeaveTheGround) {
    Floor();
    ActorData& a = Walker({0, 0, 0});
    ActorMovement& m = Movement(a);
    m.AddKnockback({0, 0.9f, 0}, false);  // mass 100: 0.9 m/s upwards is dropped
    Frames(1);
    EXPECT_TRUE(m.grounded);
    EXPECT_EQ(m.GetVerticalVelocity().y, 0);

    m.AddKnockback({3, 0, 0}, true);
    Frames(1);
    const Vector3 takeoff = m.GetTakeoffImpulse();
    EXPECT_NEAR(takeoff.x, 3 * 0.8f, 1e-5);
    m.Jump({0, 5, 0});
    EXPECT_FALSE(m.grounded);
    Frames(1);  // the ground ray still reaches the floor, but the jump pauses the check
    EXPECT_FALSE(m.grounded);
    Frames(10);
    EXPECT_FALSE(m.grounded);
    EXPECT_GT(At(a).y, 0.5f);
    EXPECT_EQ(m.GetTakeoffImpulse().x, takeoff.x);  // kept while airborne, however far it decays
    EXPECT_LT(m.GetImpulseVelocity().x, takeoff.x);
    Frames(100);
    EXPECT_TRUE(m.grounded);
}

TEST_F(ActorMovementOnGround, RemoteCopyFollowsTheReplicatedStateOnly) {
    Floor();
    ActorData* a = Spawn("ActorNpcEnemy", {0, 3, 0}, GameConstants::ENEMY_PLAYER_ID, 3);
    a->components->networkAgent.As<ActorNetworkAgent>()->viewIsMine = false;
    Frames(3);
    ActorMovement& m = Movement(*a);
    a->components->networkAgent->grounded = true;
    Frames(1);
    EXPECT_TRUE(m.grounded);  // copied, though the body hangs in the air
    EXPECT_EQ(m.GetVerticalVelocity().y, 0);
    a->actorTransform->SetPosition(At(*a) + Vector3(0.1f, 0, 0));
    Frames(1);
    EXPECT_NEAR(m.GetSpeed(), 0.1f / kFrame, 0.5f);  // observed, not the body's own velocity
}

}  // namespace
}  // namespace actortest

// Path plans with their fall-backs, steering along the corners, the link jump, and the bot's cadence
// and sanity on paused and fully slowed frames.
#include <cmath>

#include "game/actor/ActorMovement.h"
#include "game/actor/ai/StateAi_Attack.h"
#include "game/actor/ai/StateAi_Patrol.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/core/GameConstants.h"
#include "platform/engine/physics/Physics.h"
#include "tests/game/ai/AiTest.h"

namespace aitest {
namespace {

using engine::Finite;

class AiPath : public AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        Floor();  // the mesh ends half a metre inside the floor's edge at +-30
        bot = Spawn("ActorNpcEnemy", {0, 0, 0}, -2000000, 1);
        Frames(3);
        Root(*bot).SetEnabled(false);  // the test drives the controller alone
        bot->components->movement->grounded = true;
    }
    static Actor& Root(ActorData& a) { return *a.actor; }
    void Place(const Vector3& p) const { bot->actorTransform->SetPosition(p); }
    ActorControllerAi& ai() const { return Ai(*bot); }
    ActorData* bot = nullptr;
};

TEST_F(AiPath, EachFallBackOfThePlanAndTheOldPathKeptWhenNothingIsNear) {
    const Vector3 reachable{10, 0, 0}, offMesh{0, 0, 45}, alternative{5, 0, 5};
    // Straight to the destination.
    EXPECT_TRUE(ai().PlanPath(reachable, alternative, true));
    ASSERT_GE(ai().path.corners.size(), 2u);
    EXPECT_LT(Vector3::Distance(ai().path.corners.back(), reachable), 0.3f);
    EXPECT_EQ(ai().lastPathEnd, ai().path.corners.back());
    EXPECT_EQ(ai().cornerIndex, 0);
    // The destination lies off the mesh: the alternative when allowed.
    EXPECT_TRUE(ai().PlanPath(offMesh, alternative, true));
    EXPECT_LT(Vector3::Distance(ai().path.corners.back(), alternative), 0.3f);
    // Not allowed: back toward the end of the last path, and the plan reports failure.
    Place({-4, 0, -4});
    EXPECT_FALSE(ai().PlanPath(offMesh, alternative, false));
    EXPECT_FALSE(ai().pathValid);
    EXPECT_LT(Vector3::Distance(ai().path.corners.back(), alternative), 0.3f);
    // Standing 0.8 m off the mesh: the start is sampled within 1 m.
    Place({30.3f, 0, 0});
    EXPECT_TRUE(ai().PlanPath(reachable, alternative, false));
    EXPECT_LT(Vector3::Distance(ai().path.corners.back(), reachable), 0.3f);
    // 3.5 m off: sampled within 7 m, and the goal is a metre further in, away from the bot.
    Place({0, 0, 33});
    EXPECT_TRUE(ai().PlanPath(offMesh, alternative, false));
    EXPECT_LT(Vector3::Distance(ai().path.corners.back(), {0, 0, 28.5f}), 0.3f);
    // Nothing within 7 m: false, and the old path stays.
    const auto before = ai().path.corners;
    Place({0, 0, 45});
    EXPECT_FALSE(ai().PlanPath(reachable, alternative, true));
    EXPECT_EQ(ai().path.corners, before);
    // A destination that is not a number plans nothing.
    Place({0, 0, 0});
    EXPECT_FALSE(ai().PlanPath({NAN, 0, 0}, alternative, true));
    EXPECT_EQ(ai().path.corners, before);
}

TEST_F(AiPath, SteeringStopsAQuarterMetreShortAndSkipsCornersWithinAMetre) {
    ActorControllerAi& c = ai();
    c.path.corners = {{0, 0, 0}};
    c.moveDirection = {1, 0, 0};
    c.FollowPath();
    EXPECT_EQ(c.moveDirection, Vector3::zero) << "one corner: no movement";
    c.path.corners = {{0, 0, 0}, {2, 0, 0}, {2.5f, 0, 0.5f}, {6, 0, 0}};
    c.cornerIndex = 0;
    Place({2.3f, 0, 0});
    c.FollowPath();
    EXPECT_EQ(c.cornerIndex, 3) << "both corners within a metre are passed";
    EXPECT_NEAR(c.moveDirection.x, 1, 1e-3f);
    Place({5.7f, 0, 0});
    c.FollowPath();
    EXPECT_GT(c.moveDirection.x, 0.9f) << "0.3 m from the end still walks";
    Place({5.8f, 0, 0});
    c.FollowPath();
    EXPECT_EQ(c.moveDirection, Vector3::zero);
    EXPECT_EQ(c.lastPathEnd, Vector3(5.8f, 0, 0));
    // A slope: the direction is flattened after normalising.
    c.path.corners = {{0, 0, 0}, {3, 3, 0}};
    c.cornerIndex = 0;
    Place({0, 0, 0});
    c.FollowPath();
    EXPECT_NEAR(c.moveDirection.x, std::sqrt(0.5f), 1e-3f);
    EXPECT_EQ(c.moveDirection.y, 0);
}

TEST_F(AiPath, InALinkVolumeTheBotJumpsAQuarterSecondLater) {
    GameObject* volume = GameObject::Create("JumpLinkVolume");
    volume->SetLayer(24);
    volume->transform()->SetPosition({0, 0.5f, 0});
    // One volume on each side of the gap: standing in one, the way ahead crosses the other.
    for (float x : {0.0f, 3.0f}) {
        auto* box = volume->AddComponent<engine::BoxCollider>();
        box->SetCenter({x, 0, 0});
        box->SetSize({2, 2, 2});
        box->SetIsTrigger(true);
    }
    engine::Physics::SyncTransforms();
    ActorControllerAi& c = ai();
    c.path.corners = {{0, 0, 0}, {6, 0, 0}};
    c.cornerIndex = 0;
    Place({0.5f, 0.2f, 0});
    c.canJumpLinks = false;
    c.FollowPath();
    EXPECT_FALSE(c.navLinkJumpPending) << "only where the scene lets bots jump";
    c.canJumpLinks = true;
    c.FollowPath();
    ASSERT_TRUE(c.navLinkJumpPending);
    EXPECT_FLOAT_EQ(c.navLinkJumpDelay, 0.25f);
    Place({0.5f, 0, 0});
    ActorMovement& movement = *bot->components->movement;
    bot->components->animationManager->grounded = true;
    for (int i = 0; i < 12; ++i) c.Tick();  // 0.24 s of 0.02 s frames
    EXPECT_TRUE(c.navLinkJumpPending);
    EXPECT_TRUE(movement.grounded);
    c.Tick();
    EXPECT_FALSE(c.navLinkJumpPending);
    EXPECT_FALSE(movement.grounded) << "jumped";
}

TEST(AiCadence, AFreshControllerThinksEveryQuarterSecondThenHalfASecondTimesTheCoefficient) {
    ActorControllerAi fresh;
    EXPECT_FLOAT_EQ(fresh.thinkInterval, 0.25f);
    fresh.SetThinkCoeff(3);
    EXPECT_FLOAT_EQ(fresh.thinkInterval, 1.5f);
}

TEST_F(AiPath, ThinksComeOnTheFirstFramePastTheInterval) {
    Root(*bot).SetEnabled(true);
    ActorControllerAi& c = ai();
    State<StateAi_Patrol>(*bot).thinkCooldownTimeCoeff = 2;
    c.EndActiveState();
    std::vector<int> thinks;
    for (int i = 0; i < 160; ++i) {
        engine::Runtime::Step(kFrame);
        if (c.thinkTimer == 0) thinks.push_back(i);
    }
    ASSERT_GE(thinks.size(), 2u);
    EXPECT_FLOAT_EQ(c.thinkInterval, 1.0f);
    for (size_t i = 1; i < thinks.size(); ++i) {
        const int period = thinks[i] - thinks[i - 1];
        EXPECT_TRUE(period == 50 || period == 51) << period;  // 1 s stretched to the next whole frame
    }
}

TEST_F(AiPath, PausedFramesAndAFullyStoppedBotStayFinite) {
    Root(*bot).SetEnabled(true);
    ActorData* enemy = Spawn("ActorNpcEnemy", {5, 0, 5}, -2000001, 2);
    Frames(40);
    bot->SetAbilitySpeedFactor(0);
    ASSERT_EQ(bot->GetSpeedMax(), 0);
    for (int i = 0; i < 200; ++i) engine::Runtime::Step(i % 3 == 0 ? 0.0 : kFrame);
    ActorControllerAi& c = ai();
    EXPECT_TRUE(Finite(Pos(*bot)) && Finite(Pos(*enemy)));
    EXPECT_TRUE(Finite(c.lookAngles) && Finite(c.aimPoint) && Finite(c.targetVelocity) &&
                Finite(c.moveDirection));
    EXPECT_TRUE(Finite(State<StateAi_Attack>(*bot).interceptPoint));
    for (const Vector3& corner : c.path.corners) EXPECT_TRUE(Finite(corner));
    c.TryEvadeSideStep(1, 0, Pos(*enemy), Pos(*bot));
    EXPECT_TRUE(std::isfinite(c.evadeMoveTimeLeft));
    EXPECT_LE(c.evadeMoveTimeLeft, 3) << "a bot that cannot walk steps for at most 3 s";
}

}  // namespace
}  // namespace aitest

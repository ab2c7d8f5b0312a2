// What both controllers share: the reach and sight tests, who may be a target, the shoot request,
// jump and roll with their remote call, and the aim replicated to a copy on another client.
#include <cmath>

#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/physics/Physics.h"
#include "tests/game/ai/AiTest.h"

namespace aitest {
namespace {

constexpr int kRed = 1, kBlue = 2;

class ControllerBase : public AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        Floor();
    }
    // Two still characters along x, their own ticks off (which also takes them out of the registry).
    void Pair(float gap) {
        a = Spawn("ActorNpcEnemy", {0, 0, 0}, -2000000, kRed);
        b = Spawn("ActorNpcEnemy", {gap, 0, 0}, -2000001, kBlue);
        Frames(3);
        for (ActorData* d : {a, b}) d->actor->SetEnabled(false);
        a->actorTransform->SetPosition({0, 0, 0});
        b->actorTransform->SetPosition({gap, 0, 0});
        engine::Physics::SyncTransforms();
    }
    ActorData* a = nullptr;
    ActorData* b = nullptr;
};

TEST_F(ControllerBase, ReachIsTheRangeExactlyAndAWallAtTheTargetsDistanceBlocks) {
    Pair(8);
    ActorControllerAi& c = Ai(*a);
    c.SetTarget(*b);
    ASSERT_TRUE(c.IsTargetInReach(100));
    const float reach = c.reachDistance;
    EXPECT_EQ(c.lastSeenTargetPoint, c.targetTransform->position());
    EXPECT_TRUE(c.IsTargetInReach(reach));
    EXPECT_FALSE(c.IsTargetInReach(reach - 0.001f));
    EXPECT_FALSE(c.targetInReach);
    // A wall whose face is just where the reach ends blocks; one behind the target does not.
    const Vector3 from = c.aimPivot->position(), to = c.targetTransform->position();
    const Vector3 dir = (to - from).normalized();
    const Vector3 face = from + dir * reach;
    engine::BoxCollider* wall = Box(face + dir * 0.05f, {0.1f, 3, 3});
    engine::Physics::SyncTransforms();
    EXPECT_FALSE(c.IsTargetInReach(100));
    wall->transform()->SetPosition(to + dir * 2);
    engine::Physics::SyncTransforms();
    EXPECT_TRUE(c.IsTargetInReach(100));
    // No target collider: false, and the distance is left alone.
    c.ClearTarget();
    c.reachDistance = 42;
    EXPECT_FALSE(c.IsTargetInReach(100));
    EXPECT_EQ(c.reachDistance, 42);
}

TEST_F(ControllerBase, SightIsNotLimitedByDistanceOnlyByAWallWithinTheRay) {
    Pair(50);
    ActorControllerAi& c = Ai(*a);
    EXPECT_TRUE(c.HasLineOfSight(*b)) << "50 m, nothing within 30 m";
    engine::BoxCollider* wall = Box({40, 1, 0}, {0.4f, 3, 3});
    engine::Physics::SyncTransforms();
    EXPECT_TRUE(c.HasLineOfSight(*b)) << "the wall lies beyond the ray";
    wall->transform()->SetPosition({20, 1, 0});
    engine::Physics::SyncTransforms();
    EXPECT_FALSE(c.HasLineOfSight(*b));
}

TEST_F(ControllerBase, AimingModesDecideWhoMayBeATarget) {
    Pair(4);
    ActorControllerAi& c = Ai(*a);
    a->SetKnocked(true);
    struct Case {
        int mode;
        bool self, enemy;
    };
    for (const Case k : {Case{AimingMode::Enemies, false, true}, Case{AimingMode::Allies, true, false},
                         Case{AimingMode::Anyone, true, true}, Case{AimingMode::KnockedAllies, true, false},
                         Case{7, false, false}}) {
        c.aimingMode = k.mode;
        EXPECT_EQ(c.IsValidTarget(*a), k.self) << k.mode;
        EXPECT_EQ(c.IsValidTarget(*b), k.enemy) << k.mode;
    }
    c.aimingMode = AimingMode::Enemies;
    c.SetTarget(*b);
    c.SetAimingMode(AimingMode::Enemies);
    EXPECT_EQ(c.targetData, b) << "the same mode keeps the target";
    c.SetAimingMode(AimingMode::Anyone);
    EXPECT_EQ(c.targetData, nullptr);
    EXPECT_EQ(c.targetActorId, -1);
    EXPECT_EQ(c.ActorController::GetAimPoint(), Vector3(-10000, 0, 0));
}

TEST_F(ControllerBase, NoShotWhileIncapacitatedAndNoMoveWhileSpecialMovesAreForbidden) {
    Pair(4);
    ActorControllerAi& c = Ai(*a);
    ActorWeaponsManager& weapons = *a->components->weaponsManager;
    ActorAnimationManager& anim = *a->components->animationManager;
    a->specialMovesForbidden = true;
    c.Jump();
    EXPECT_FALSE(c.Roll());
    a->specialMovesForbidden = false;
    anim.grounded = true;
    EXPECT_TRUE(c.Roll());
    c.SetShooting(true);
    EXPECT_TRUE(weapons.attackInput);
    anim.SetStunned(true);
    c.SetShooting(true);
    EXPECT_FALSE(weapons.attackInput);
}

TEST_F(ControllerBase, TheAimOfATarget150DegreesOffReadsBackOnACopy) {
    ActorData* copy = Spawn("ActorNpcEnemy", {0, 0, -20}, -2000000, kRed);
    copy->components->networkAgent.As<ActorNetworkAgent>()->viewIsMine = false;
    Pair(10);
    copy->actor->SetEnabled(false);
    // The simulating side faces 150 degrees away from its target.
    ActorData* target = b;
    target->actor->SetEnabled(true);  // back in the registry, where the copy looks it up
    target->actorTransform->SetPosition({0, 0, 10});
    a->actorTransform->SetRotation(Quaternion::Euler(0, 150, 0));
    ActorControllerAi& writer = Ai(*a);
    writer.SetTarget(*target);
    writer.WriteNetworkState();
    // A copy of the same actor on another client: not simulated there, same place.
    copy->actorTransform->SetPositionAndRotation({0, 0, 0}, Quaternion::identity);
    ActorNetworkAgent& from = *a->components->networkAgent.As<ActorNetworkAgent>();
    ActorNetworkAgent& to = *copy->components->networkAgent.As<ActorNetworkAgent>();
    to.targetActorId = from.targetActorId;
    to.offsetAngleHorizontalCompr = from.offsetAngleHorizontalCompr;
    to.offsetAngleVerticalCompr = from.offsetAngleVerticalCompr;
    to.rotationHorizontalCompr = from.rotationHorizontalCompr;
    ActorControllerAi& reader = Ai(*copy);
    reader.Tick();
    reader.Tick();  // the animation takes the yaw from its second hand-off on
    EXPECT_EQ(reader.targetData, target);
    const float yaw = copy->components->animationManager->yaw;
    EXPECT_LT(std::fabs(engine::Mathf::DeltaAngle(yaw, 150)), 1.5f) << yaw;
    // Without a target the absolute yaw travels, in 1.5 degree steps.
    writer.ClearTarget();
    writer.WriteNetworkState();
    to.targetActorId = from.targetActorId;
    to.rotationHorizontalCompr = from.rotationHorizontalCompr;
    reader.Tick();
    EXPECT_EQ(reader.targetData, nullptr);
    EXPECT_LT(std::fabs(engine::Mathf::DeltaAngle(copy->components->animationManager->yaw, 150)), 1.5f);
}

TEST_F(ControllerBase, AMovementCallForgedByAThirdClientMovesNothing) {
    ActorData* copy = Spawn("ActorNpcEnemy", {0, 0, 0}, -2000000, kRed);
    ActorNetworkAgent& agent = *copy->components->networkAgent.As<ActorNetworkAgent>();
    agent.viewIsMine = false;
    agent.viewOwnerActor = 2;
    Frames(3);
    ActorAnimationManager& anim = *copy->components->animationManager;
    anim.currentActionType = 0;
    net::MessageInfo forged;
    forged.senderActor = 3;
    agent.MovementRPC(0, forged);
    EXPECT_EQ(agent.droppedCalls, 1);
    EXPECT_NE(anim.currentActionType, ActorAnimationManager::kRollAction);
    net::MessageInfo owner;
    owner.senderActor = 2;
    agent.MovementRPC(0, owner);
    EXPECT_EQ(agent.droppedCalls, 1);
    EXPECT_EQ(anim.currentActionType, ActorAnimationManager::kRollAction) << "the owner's roll is replayed";
}

}  // namespace
}  // namespace aitest

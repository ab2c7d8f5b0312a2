// The states' own rules on still bots: the attack state's lead and held destination, the patrol
// circle, the knocked crawl, the guard post and follow anchor without their scene helpers, and the
// state choice.
#include <cmath>

#include "game/actor/ActorMovement.h"
#include "game/actor/ai/StateAi_Attack.h"
#include "game/actor/ai/StateAi_Follow.h"
#include "game/actor/ai/StateAi_Knocked.h"
#include "game/actor/ai/StateAi_Patrol.h"
#include "game/actor/ai/StateAi_Protect.h"
#include "game/scene/ScenePoint.h"
#include "platform/engine/physics/Physics.h"
#include "tests/game/ai/AiTest.h"

namespace aitest {
namespace {

constexpr int kRed = 1, kBlue = 2;

// Bots are spawned through Still, then Freeze ends their ticking, and the test sets the fields of
// a state and calls Tick or ComputeDestination itself. Nothing else then changes the numbers it
// compares.
class AiState : public AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        Floor();
    }
    // Call this before Freeze: a bot added later is not in the list when Freeze walks it, so it
    // goes on ticking.
    ActorData* Still(const Vector3& at, int team, int player = -2000000) {
        ActorData* a = Spawn("ActorNpcEnemy", at, player, team);
        still.push_back({a, at});
        return a;
    }
    // Starts everyone, then their roots stop ticking them; they stay in the registry.
    void Freeze() {
        // The bots are live during these frames and may walk or turn, so each is put back on its
        // recorded place afterwards, facing along +z.
        Frames(3);
        for (const auto& [a, at] : still) {
            a->actor->MarkDead();
            a->actorTransform->SetPositionAndRotation(at, Quaternion::identity);
        }
        // The transforms were just written directly; the sync brings the colliders along, so that
        // physics queries meet the bodies where they now stand.
        engine::Physics::SyncTransforms();
    }
    std::vector<std::pair<ActorData*, Vector3>> still;
};

// The weights in the table fit (1 + approachDot) / 2: a target coming along its approach direction
// at 1 gets the full lead, one at -1 none, and one moving across at 0 half.
TEST_F(AiState, TheAttackLeadsAMovingTargetByItsMotionTimesTheTimeToReachIt) {
    ActorData* bot = Still({0, 0, 0}, kRed);
    ActorData* target = Still({0, 0, 10}, kBlue);
    Freeze();
    ActorControllerAi& ai = Ai(*bot);
    ai.SetTarget(*target);
    StateAi_Attack& attack = State<StateAi_Attack>(*bot);
    const Vector3 p = Pos(*target);
    // The time to reach the target is the distance over the top speed: 10 m at 5 m/s, for example,
    // would give 2 s.
    const float lead = Vector3::Distance(Pos(*bot), p) / bot->GetSpeedMax();
    const Vector3 step{0, 0, 0.02f};  // 1 m/s over one 0.02 s frame
    struct Case {
        float approachDot;
        Vector3 moved;
        float weight;
    };
    for (const Case c :
         {Case{0, Vector3::zero, 0}, Case{1, step, 1}, Case{-1, -step, 0}, Case{0, {0.02f, 0, 0}, 0.5f}}) {
        ai.targetApproachDot = c.approachDot;
        // The target itself never moves. Its remembered position is set one step back instead, so
        // Tick sees a motion of c.moved within the frame: 0.02 m in 0.02 s is 1 m/s.
        attack.trackedPosition = p - c.moved;
        attack.Tick();
        const Vector3 v = c.moved / 0.02f;
        // In the sideways case v is (1, 0, 0) and the weight 0.5, so the point lies half of `lead`
        // metres to the side of the target.
        const Vector3 expected = p + v * (c.weight * lead);
        EXPECT_NEAR(Vector3::Distance(attack.interceptPoint, expected), 0, 1e-3f) << c.approachDot;
        EXPECT_EQ(attack.interceptPoint.y, p.y);
    }
    // A paused frame keeps the last motion; a bot that cannot move leads by nothing.
    attack.trackedVelocity = {0, 0, 1};
    // This makes the frame time zero. A velocity taken from the step would divide by it, so the 1
    // m/s set above has to survive the Tick and still give the lead.
    engine::Runtime::Step(0);
    attack.trackedPosition = p - step;
    ai.targetApproachDot = 1;
    attack.Tick();
    EXPECT_EQ(attack.trackedVelocity, Vector3(0, 0, 1));
    EXPECT_NEAR(Vector3::Distance(attack.interceptPoint, p + Vector3(0, 0, lead)), 0, 1e-3f);
    // A normal frame time comes back first, so that the next check depends on the zero speed
    // alone. Distance over a speed of zero has no finite value, and the point must be exactly the
    // target's place.
    engine::Runtime::Step(0.02);
    bot->SetAbilitySpeedFactor(0);
    attack.trackedPosition = p - step;
    attack.Tick();
    EXPECT_EQ(attack.interceptPoint, p);
}

TEST_F(AiState, OutOfReachTheLastDestinationHoldsForFourThinks) {
    ActorData* bot = Still({0, 0, 0}, kRed);
    ActorData* target = Still({0, 0, 10}, kBlue);
    Freeze();
    StateAi_Attack& attack = State<StateAi_Attack>(*bot);
    attack.engagedTarget = target;
    attack.interceptPoint = {3, 1, 9};
    attack.inReach = false;
    // Each ComputeDestination below uses up one of these thinks: calls one to four give back the
    // destination passed in, and the fifth moves on.
    attack.holdThinks = 4;
    const Vector3 held{5, 0, 5};
    for (int i = 0; i < 4; ++i) {
        // The first argument goes in as well as out: it carries the last destination, which the
        // state may leave as it is.
        Vector3 d = held, alt;
        attack.ComputeDestination(d, alt);
        EXPECT_EQ(d, held);
        EXPECT_EQ(alt, held);
    }
    Vector3 d = held, alt;
    attack.ComputeDestination(d, alt);
    EXPECT_EQ(d, Vector3(3, Pos(*bot).y, 9)) << "the chase point at the bot's height";
    // Once the hold is over the two results differ: the alternative is the target's own place, not
    // the chase point.
    EXPECT_EQ(alt, Pos(*target));
}

TEST_F(AiState, PatrolPointsLieOnTheCircleAroundTheGroundUnderTheBot) {
    ActorData* bot = Still({2, 0.6f, 3}, kRed);
    Freeze();
    StateAi_Patrol& patrol = State<StateAi_Patrol>(*bot);
    patrol.OnEnter();
    EXPECT_NEAR(patrol.patrolHome.y, 0, 1e-3f) << "the floor under it";
    // The radius grows with the body: three times the width of its collider bounds.
    EXPECT_FLOAT_EQ(patrol.patrolRadius, bot->colliderBounds.size().x * 3);
    for (int i = 0; i < 20; ++i) {
        Vector3 d, alt;
        patrol.ComputeDestination(d, alt);
        EXPECT_EQ(d, alt);
        EXPECT_EQ(d.y, patrol.patrolHome.y);
        // The distance is taken in the plane, with both heights set to zero, because the height
        // has its own check above.
        EXPECT_NEAR(Vector3::Distance({d.x, 0, d.z}, {patrol.patrolHome.x, 0, patrol.patrolHome.z}),
                    patrol.patrolRadius, 1e-3f);
    }
}

TEST_F(AiState, AKnockedBotWithoutHelpCrawlsAQuarterOfItsSightAwayFromTheEnemies) {
    ActorData* bot = Still({0, 0, 0}, kRed);
    Freeze();
    ActorControllerAi& ai = Ai(*bot);
    StateAi_Knocked& knocked = State<StateAi_Knocked>(*bot);
    ai.enemyCentroid = {0, 0, 10};
    for (int i = 0; i < 20; ++i) {
        Vector3 d, alt;
        knocked.ComputeDestination(d, alt);
        const Vector3 step = d - Pos(*bot);
        // 7.5 m is a quarter of a 30 m sight range.
        EXPECT_NEAR(step.magnitude(), 7.5f, 1e-3f);
        // The enemies' centre is at +z, so straight away from them is -z; the direction may stray
        // up to 15 degrees from that.
        EXPECT_LE(Vector3::Angle(step, {0, 0, -1}), 15.0f + 1e-3f);
    }
    // With the centre on the bot itself the vector away from it has no length and so no direction
    // to normalise.
    ai.enemyCentroid = Pos(*bot);
    Vector3 d, alt;
    knocked.ComputeDestination(d, alt);
    EXPECT_EQ(d, Pos(*bot)) << "nobody to flee from: it stays";
}

TEST_F(AiState, GuardPostsAndFollowAnchorsNeedTheirSceneHelpersAndKeepNoStaleArea) {
    ActorData* bot = Still({0, 0, 0}, kRed, 9);
    ActorData* leader = Still({6, 0, 0}, kRed, 9);
    leader->actorType = ActorType::Player;
    Freeze();
    ActorControllerAi& ai = Ai(*bot);
    StateAi_Protect& protect = State<StateAi_Protect>(*bot);
    StateAi_Follow& follow = State<StateAi_Follow>(*bot);
    // Role 2 in a scene without scene points: no post, no anchor, nothing called on nothing.
    ai.botRole = 2;
    EXPECT_FALSE(protect.FindGuardPost());
    EXPECT_FALSE(follow.FindFollowAnchor());
    // An ordered point with a box area, then the order goes: the ally is guarded, without the box.
    GameObject* pointObject = GameObject::Create("Point");
    pointObject->transform()->SetPosition({20, 0, 20});
    auto* point = pointObject->AddComponent<ScenePoint>();
    auto* box = pointObject->AddComponent<engine::BoxCollider>();
    // The collider is switched off, yet it still counts as the area of the point: being enabled is
    // no condition for that.
    box->SetEnabled(false);
    point->scenePointArea = engine::Ref<engine::Collider>(box);
    ai.AssignScenePoint(point, 2);
    ASSERT_TRUE(protect.FindGuardPost());
    EXPECT_EQ(protect.guardArea.TryGet(), box);
    ai.assignedScenePoint = nullptr;
    ai.botRole = 3;
    // Only the post is reset here. guardArea still holds the box, so the check below passes only
    // if FindGuardPost clears it itself.
    protect.guardTransform.Reset();
    ASSERT_TRUE(protect.FindGuardPost());
    EXPECT_EQ(protect.guardArea.TryGet(), nullptr);
    EXPECT_EQ(protect.guardTransform.TryGet(), leader->actorTransform.TryGet()) << "no formation: the leader";
    // A destroyed ordered point gives no post; the order stands, so nothing else is taken.
    ai.AssignScenePoint(point, 2);
    protect.guardTransform.Reset();
    // Destroyed at once rather than at the end of a frame, so the very next call already meets the
    // dead point. The leader is still there and must not be taken in its place.
    engine::DestroyImmediate(pointObject);
    EXPECT_FALSE(protect.FindGuardPost());
    follow.followAnchor.Reset();
    EXPECT_FALSE(follow.FindFollowAnchor());
}

TEST_F(AiState, AFollowFallBackWithoutAFollowedActorStepsFromTheAnchor) {
    ActorData* bot = Still({0, 0, 0}, kRed);
    Freeze();
    ActorControllerAi& ai = Ai(*bot);
    StateAi_Follow& follow = State<StateAi_Follow>(*bot);
    GameObject* pointObject = GameObject::Create("FarPoint");
    pointObject->transform()->SetPosition({0, 0, 60});  // 30 m beyond the floor: no mesh within 4 m
    auto* point = pointObject->AddComponent<ScenePoint>();
    ai.AssignScenePoint(point, 2);
    ASSERT_TRUE(follow.FindFollowAnchor());
    // The anchor comes from a scene point, so there is no actor whose position the fall-back could
    // use.
    EXPECT_EQ(follow.followedActor, nullptr);
    follow.useFallbackPoint = true;
    Vector3 d, alt;
    follow.ComputeDestination(d, alt);
    // The fall-back point may lie 2 to 4 m from the anchor. The alternative is half a metre from
    // the anchor on the same line: with the anchor at z = 60 and d at z = 57, it is at z = 59.5.
    EXPECT_NEAR(Vector3::Distance(follow.anchorPosition, d), 3, 1.0f + 1e-3f);
    EXPECT_NEAR(
        Vector3::Distance(alt, follow.anchorPosition + (d - follow.anchorPosition).normalized() * 0.5f), 0,
        1e-4f);
}

TEST_F(AiState, TheChoiceSkipsTheGuardWithATargetCloseInAndFallsThroughWhenNoGuardCanStart) {
    ActorData* bot = Still({0, 0, 0}, kRed);
    ActorData* enemy = Still({0, 0, 8}, kBlue, -2000001);
    Freeze();
    ActorControllerAi& ai = Ai(*bot);
    GameObject* pointObject = GameObject::Create("Point");
    pointObject->transform()->SetPosition({10, 0, 0});
    // The order would give the bot a guard post, so choosing the attack shows that the near target
    // goes first.
    ai.AssignScenePoint(pointObject->AddComponent<ScenePoint>(), 2);
    ai.SetTarget(*enemy);
    ai.ChooseState();
    EXPECT_EQ(Active(*bot), &State<StateAi_Attack>(*bot)) << "8 m is within half the sight range";
    // Role 3 with no one to guard or follow and nothing in sight: patrol.
    ai.EndActiveState();
    // The order is undone by hand in all its parts. The enemy still stands 8 m away, but
    // ChooseState goes by the target the bot holds, and that is cleared.
    ai.assignedScenePoint = nullptr;
    ai.scenePointMode = 0;
    ai.botRole = 3;
    ai.ClearTarget();
    ai.ChooseState();
    EXPECT_EQ(Active(*bot), &State<StateAi_Patrol>(*bot));
}

TEST_F(AiState, EveryShippedBotCarriesItsAttackAndPatrolStatesAndOneWithoutIsReported) {
    for (const char* name : {"ActorBot", "ActorNpcEnemy", "ActorMinion", "ActorMonster", "ActorWaveBoss",
                             "ActorWaveEnemy", "KingRed", "KingBlue", "ActorPlayerWarrior"}) {
        ActorData* a = Spawn(name, {0, 0, 0}, -2000000, kRed);
        ActorControllerAi& ai = Ai(*a);
        EXPECT_TRUE(ai.stateAi_Attack.TryGet() && ai.stateAi_Patrol.TryGet() && ai.stateAi_Follow.TryGet() &&
                    ai.stateAi_Protect.TryGet() && ai.stateAi_Retreat.TryGet() &&
                    ai.stateAi_Knocked.TryGet() && ai.stateAi_Revive.TryGet())
            << name;
        // Each bot goes before the next is spawned, since they share one place and one player
        // number.
        engine::DestroyImmediate(a->gameObject());
    }
    ActorData* broken = Spawn("ActorNpcEnemy", {0, 0, 0}, -2000000, kRed);
    // Taken away before the first frame, so the bot already starts without it and the report comes
    // within the next three frames.
    Ai(*broken).stateAi_Attack = nullptr;
    Frames(3);
    EXPECT_TRUE(Logged("ActorControllerAi.stateAi_Attack is not set")) << ::testing::PrintToString(logs);
    // Another 0.6 s, longer than the quarter second before a fresh controller's first think, so
    // the bot also has to think without its attack state.
    Frames(30);
    EXPECT_TRUE(std::isfinite(Pos(*broken).x));
}

}  // namespace
}  // namespace aitest

// Bots helping each other and holding their ground: knocked and revive, retreat, guarding a king's
// point, and followers taking formation slots.
#include <cmath>

#include "game/actor/ActorFormationManager.h"
#include "game/actor/ai/StateAi_Follow.h"
#include "game/actor/ai/StateAi_Knocked.h"
#include "game/actor/ai/StateAi_Protect.h"
#include "game/actor/ai/StateAi_Retreat.h"
#include "game/actor/ai/StateAi_Revive.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/scene/ScenePoint.h"
#include "game/scene/ScenePointsManager.h"
#include "platform/engine/physics/Physics.h"
#include "tests/game/ai/AiTest.h"

namespace aitest {
namespace {

// Puts characters on a flat floor, sets their health, places and knocked flags by hand, and checks
// which AI state their controller runs and what that state computes. Active() gives the running
// state and State() the state's component, so comparing the two addresses tells whether that state
// is in charge. Some checks follow a call directly, which proves that the call itself did the
// work; others run frames first because they wait for a think. Colliders lag behind transforms
// moved by hand until physics is synced or a frame runs.
constexpr int kRed = 1, kBlue = 2;

class AiSupport : public AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        Floor();
        Knockouts(true);
    }
    // The default player id suits the red side. Tests that add a blue character pass -2000001, so
    // that the two sides differ in player as well as in team.
    static ActorData* Npc(const Vector3& at, int team, int player = -2000000) {
        return Spawn("ActorNpcEnemy", at, player, team);
    }
    static ActorData* Bot(const Vector3& at, int team, int player) {
        return Spawn("ActorBot", at, player, team);
    }
    // Sends the damage through the body's hit box instead of lowering the health directly. The
    // difference matters: the retreat test shows that a bot whose health was merely set does not
    // count as hurt.
    static void Hit(ActorData& target, int attackerTeam, float damage = 1) {
        target.transform()
            ->Find("HitBoxes/Body")
            ->gameObject()
            ->GetComponent<DamageReciever>()
            ->ApplyDamage(VDR::Hit{.attackerActorId = 999,
                                   .attackerPlayerId = -5,
                                   .attackerTeamId = attackerTeam,
                                   .damage = damage,
                                   .direction = {0, 0, -1}});
    }
    // Here f is the share of the upright health, counted above the knocked reserve. With a reserve
    // of 100 and an upright maximum of 400, f = 0.19 sets 176, and f = 0 leaves exactly the
    // reserve.
    static void HealthFraction(ActorData& a, float f) {
        a.SetHealth(a.GetHealthKnockReserve() + f * a.GetHealthUprightMax());
    }
};

TEST_F(AiSupport, AKnockedBotCallsTheNearerAbleAllyWhoComesOverAndRevivesItUntilAHitEndsIt) {
    // Bots, whose player form of the abilities manager gives each one the revive ability.
    ActorData* knocked = Bot({0, 0, 0}, kRed, -1000001);
    // The nearest of the three at 3 m, so a choice by distance alone would take it. The able ones
    // are about 6.3 m and 10.2 m away.
    ActorData* unable = Bot({3, 0, 0}, kRed, -1000002);
    ActorData* near = Bot({6, 0, 2}, kRed, -1000003);
    ActorData* far = Bot({10, 0, -2}, kRed, -1000004);
    unable->canRevive = false;
    near->canRevive = far->canRevive = true;
    Frames(2);
    // Knocked down by a hit, which leaves it in the knocked share of its health.
    knocked->SetHealth(knocked->GetHealthKnockReserve() * 0.5f);
    knocked->SetKnocked(true);
    // No frame has run since SetKnocked, so the call itself must have entered the state, picked
    // the reviver and switched that bot over.
    EXPECT_EQ(Active(*knocked), &State<StateAi_Knocked>(*knocked));
    EXPECT_EQ(State<StateAi_Knocked>(*knocked).reviver, near) << "the unable one is passed over";
    EXPECT_EQ(Active(*near), &State<StateAi_Revive>(*near)) << "asked at once";
    EXPECT_NE(Active(*far), &State<StateAi_Revive>(*far));
    EXPECT_NE(Active(*unable), &State<StateAi_Revive>(*unable));
    StateAi_Revive& revive = State<StateAi_Revive>(*near);
    // The reviver comes into touching distance, its own revive rule starts the revive ability,
    // and the ability lifts the ally up; the knocked bot holds still while the reviver is close.
    const float wait = knocked->colliderRadius + 1.5f + near->colliderRadius;
    ActorAbilitiesManager& reviverAbilities = *near->components->abilitiesManager.TryGet();
    bool heldStill = false, cast = false;
    // RunUntil tests the condition before it steps, so the values are sampled between frames. It
    // gives -1 if the ally is still down after 600 frames.
    const int up = RunUntil(600, [&] {
        // Latched, because the ability may have ended by the time the loop does.
        cast = cast || reviverAbilities.anyAbilityActive;
        StateAi_Knocked& state = State<StateAi_Knocked>(*knocked);
        if (knocked->IsKnocked() && Vector3::Distance(Pos(*near), Pos(*knocked)) < wait) {
            // Recomputed here from the present positions, so that the comparison below does not
            // use a destination left from an earlier think.
            state.ComputeDestination(state.destination, state.alternativeDestination);
            heldStill = heldStill || state.destination == Pos(*knocked);
        }
        return !knocked->IsKnocked();
    });
    ASSERT_GE(up, 0) << "the reviver never revived its ally";
    EXPECT_TRUE(heldStill);
    EXPECT_TRUE(cast) << "the lift came from the reviver's ability";
    EXPECT_TRUE(revive.reviveTargetInSight);
    EXPECT_GT(knocked->GetHealth(), knocked->GetHealthKnockReserve());
    EXPECT_EQ(Active(*knocked), nullptr);
    Frames(30);
    EXPECT_NE(Active(*near), &revive) << "nobody is left to revive";
    EXPECT_FALSE(reviverAbilities.anyAbilityActive);

    // Knocked again and asked again: a hit ends the revive in the same frame.
    knocked->SetKnocked(true);
    ASSERT_EQ(Active(*near), &revive);
    // A single point of damage is enough: being hit is what ends the revive, not the loss of
    // health.
    Hit(*near, kBlue);
    EXPECT_EQ(Active(*near), nullptr);
    // Getting up ends the knocked state.
    knocked->SetKnocked(false);
    EXPECT_EQ(Active(*knocked), nullptr);
}

TEST_F(AiSupport, TheReviverSkipsAnAllyWithAnEnemyBesideItButNotOneBelowABalcony) {
    ActorData* reviver = Npc({0, 0, 0}, kRed);
    // At 3 m this ally would win over the one at 7 m, so the enemy's presence is what turns the
    // choice.
    ActorData* guarded = Npc({3, 0, 0}, kRed);
    ActorData* farther = Npc({0, 0, -7}, kRed);
    Box({3, 1.25f, 3}, {2, 2.5f, 2});  // a balcony whose top is 2.5 m up
    ActorData* enemy = Npc({3, 0, 1.5f}, kBlue, -2000001);
    Frames(2);
    guarded->SetKnocked(true);
    farther->SetKnocked(true);
    StateAi_Revive& revive = State<StateAi_Revive>(*reviver);
    EXPECT_EQ(revive.FindKnockedAlly(), farther) << "an enemy stands 1.5 m from the nearer one";
    // On the balcony the enemy is 3 m away across the floor and 2.5 m up, about 3.9 m in a
    // straight line.
    enemy->actorTransform->SetPosition({3, 2.5f, 3});
    engine::Physics::SyncTransforms();
    EXPECT_EQ(revive.FindKnockedAlly(), guarded) << "2.5 m above is no threat";
    // Back at the spot where it was a threat, so that the knocked flag alone explains the new
    // answer.
    enemy->actorTransform->SetPosition({3, 0, 1.5f});
    engine::Physics::SyncTransforms();
    enemy->SetKnocked(true);
    EXPECT_EQ(revive.FindKnockedAlly(), guarded) << "a knocked enemy is no threat";
}

TEST_F(AiSupport, RetreatGoesByHealthMoraleAndOddsAndEndsAfterSevenSeconds) {
    ActorData* bot = Npc({0, 0, 0}, kRed);
    Frames(2);
    StateAi_Retreat& retreat = State<StateAi_Retreat>(*bot);
    HealthFraction(*bot, 0.19f);
    EXPECT_TRUE(retreat.ShouldRetreat());
    HealthFraction(*bot, 0.21f);
    EXPECT_FALSE(retreat.ShouldRetreat()) << "morale 100, nobody near";
    ActorData* enemy = Npc({2, 0, 0}, kBlue, -2000001);
    Frames(2);
    // The results fit a health limit of 0.2 divided by the odds: 0.2 / 0.25 = 0.8, so 0.79
    // retreats.
    enemy->actorPower = 4 * bot->actorPower;
    HealthFraction(*bot, 0.79f);
    EXPECT_TRUE(retreat.ShouldRetreat()) << "four times the power: odds 0.25";
    // Without a floor the odds would be 0.025 and the limit far above full health, and 0.81 would
    // retreat too. With the floor the limit stays at 0.8.
    enemy->actorPower = 40 * bot->actorPower;
    HealthFraction(*bot, 0.81f);
    EXPECT_FALSE(retreat.ShouldRetreat()) << "the odds never fall below 0.25";
    // Only within one think interval of a hit.
    HealthFraction(*bot, 0.1f);
    EXPECT_FALSE(retreat.CanActivate()) << "not hurt lately";
    Hit(*bot, kBlue);
    EXPECT_TRUE(retreat.CanActivate());
    // No spawn points in this world: the fall-back is the flee point, not the origin.
    ActorControllerAi& ai = Ai(*bot);
    // Called by hand to fill the list of near enemies from the present positions, which the flee
    // point needs.
    ai.FindTarget();
    ASSERT_GT(ai.nearEnemyCount, 0);
    Vector3 d, alt;
    retreat.ComputeDestination(d, alt);
    EXPECT_EQ(alt, d);
    EXPECT_GT(Vector3::Distance(d, Pos(*bot)), 7.0f);
    // Seven seconds, then the first think ends it.
    ai.SwitchState(&retreat);
    const float entered = engine::Time::time();
    ASSERT_GE(RunUntil(500, [&] { return Active(*bot) != &retreat; }), 0);
    const float lasted = engine::Time::time() - entered;
    EXPECT_GT(lasted, 7.0f);
    // The time is checked at a think, so the end can come up to one interval late; 0.05 leaves
    // room for frame steps.
    EXPECT_LT(lasted, 7.0f + ai.thinkInterval + 0.05f);
}

TEST_F(AiSupport, AKingGuardsItsPointAndAttacksOnlyWhatThreatensIt) {
    GameObject* points = GameObject::Create("ScenePoints");
    auto* manager = points->AddComponent<ScenePointsManager>();
    GameObject* pointObject = GameObject::Create("KingPoint");
    pointObject->transform()->SetPosition({0, 0, 0});
    auto* point = pointObject->AddComponent<ScenePoint>();
    point->actorType = 4;
    point->teamId = kRed;
    auto* area = pointObject->AddComponent<engine::BoxCollider>();
    area->SetSize({4, 3, 40});
    area->SetIsTrigger(true);
    point->scenePointArea = engine::Ref<engine::Collider>(area);
    area->SetEnabled(false);  // as the arenas' areas: only measured, never hit
    manager->scenePoints.emplace_back(point);
    ActorData* king = Npc({2, 0, 0}, kRed);
    king->actorType = ActorType::King;
    Ai(*king).SetBotRole(2);
    ActorData* enemy = Npc({0, 0, 18}, kBlue, -2000001);
    Frames(1);
    StateAi_Protect& protect = State<StateAi_Protect>(*king);
    ASSERT_GE(RunUntil(100, [&] { return Active(*king) == &protect; }), 0);
    EXPECT_EQ(protect.guardTransform.TryGet(), pointObject->transform());
    EXPECT_EQ(protect.guardArea.TryGet(), area);
    ActorControllerAi& ai = Ai(*king);
    // Puts the thinks far apart. After the next frame none is run, so the intercept point and area
    // set below stay as written until AllowsAttack reads them.
    ai.baseThinkInterval = 1000;
    Frames(1);
    const float radius = ai.protectRadiusRanged;
    // At exactly the radius without the area: no; inside the radius: yes; in the box far out: yes.
    protect.guardArea.Reset();
    protect.interceptPoint = protect.guardPosition + Vector3(radius, 0, 0);
    EXPECT_FALSE(protect.AllowsAttack());
    protect.interceptPoint = protect.guardPosition + Vector3(radius - 0.01f, 0, 0);
    EXPECT_TRUE(protect.AllowsAttack());
    // The box is 40 m long and centred on the point, so it reaches 20 m along z and covers 18,
    // which lies outside the radius.
    protect.interceptPoint = protect.guardPosition + Vector3(0, 0, 18);
    EXPECT_FALSE(protect.AllowsAttack());
    protect.guardArea = area;
    EXPECT_TRUE(protect.AllowsAttack()) << "the target stands inside the box";
    // The box is 4 m wide, so x = 3 is past its edge at 2. The intercept point is unchanged, which
    // shows that the area test goes by where the target stands.
    enemy->actorTransform->SetPosition({3, 0, 18});
    EXPECT_FALSE(protect.AllowsAttack()) << "beside the box";
}

TEST_F(AiSupport, FourFollowersShareThreeFormationSlotsAndTheFourthFollowsTheLeader) {
    ActorData* leader = Spawn("ActorBot", {0, 0, 0}, 77, kRed);
    auto* formation = leader->components->formationManager.Get();
    formation->formationTransforms.pop_back();
    // Run again because the slot list has just become shorter.
    formation->Initialize();
    ASSERT_EQ(formation->formationTransforms.size(), 3u);
    std::vector<ActorData*> followers;
    for (int i = 0; i < 4; ++i) {
        // Same player id and team as the leader. The row runs from x = -4 to -10, so the last one
        // spawned is also the farthest away.
        followers.push_back(Npc({-4.0f - 2 * i, 0, 6}, kRed, 77));
        Ai(*followers.back()).SetBotRole(3);  // as the spawn data gives it
    }
    Frames(30);  // up to the first think, which plans
    int inSlots = 0;
    for (ActorData* f : followers) {
        StateAi_Follow& follow = State<StateAi_Follow>(*f);
        ASSERT_EQ(Active(*f), &follow);
        EXPECT_EQ(follow.followedActor, leader);
        if (follow.anchorIsFormationSlot) {
            ++inSlots;
            EXPECT_EQ(follow.destination, follow.anchorPosition) << "a slot is walked to exactly";
        } else {
            EXPECT_EQ(follow.followAnchor.TryGet(), leader->actorTransform.TryGet());
        }
    }
    EXPECT_EQ(inSlots, 3);
    EXPECT_FALSE(State<StateAi_Follow>(*followers[3]).anchorIsFormationSlot) << "slots go in ask order";
    EXPECT_FALSE(Ai(*followers[0]).controlSprintIntention);
}

}  // namespace
}  // namespace aitest

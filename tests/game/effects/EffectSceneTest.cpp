// Damage, swarm and slow-down effects on characters from their templates, on a floor with real
// physics, through the actor core's hit volumes and damage entry.
#include <vector>

#include "game/actor/ActorMovement.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/effects/ActorEffectDataDamage.h"
#include "game/combat/effects/ActorEffectDataHold.h"
#include "game/core/EventsManager.h"
#include "platform/engine/input/VirtualInput.h"
#include "tests/game/effects/EffectsTest.h"

namespace effectstest {
namespace {

// Runs effects on spawned characters and checks what reaches them: damage events, health, walking
// speed and stun flags. A test registers its records, spawns targets, applies activators and steps
// frames of 0.02 s, so 50 frames are one second. Records must exist before the first Apply, which
// copies the list into the registry once. The stun test never calls Apply and so reads the shipped
// records. Damaged collects events in order from its construction to the end of its scope,
// whichever actor they concern.
struct Damaged {
    std::vector<float> amounts;
    std::vector<int> killers;
    Damaged() {
        // The destructor names the same object and method to unregister, so an instance must stay
        // at one address and not be copied.
        EventsManager::AddActorDamagedListener({this, &Damaged::OnDamaged});
        EventsManager::AddActorKilledListener({this, &Damaged::OnKilled});
    }
    ~Damaged() {
        EventsManager::RemoveActorDamagedListener({this, &Damaged::OnDamaged});
        EventsManager::RemoveActorKilledListener({this, &Damaged::OnKilled});
    }
    void OnDamaged(int, int, int, float amount) { amounts.push_back(amount); }
    void OnKilled(ActorData&, int killer) { killers.push_back(killer); }
};

class EffectScene : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        Floor();
    }
};

TEST_F(EffectScene, InstantDamageHitsAtEveryActivationAndNeverAtTicks) {
    Record<ActorEffectDataDamageInstant>(1, [](auto& r) {
        r.damageType = DamageType::Fire;
        r.updateType = EffectUpdateType::Continuous;
    });
    ActorData& target = Target();
    // Fire damage lands half as fire and half as physical, each half under its own factor. With
    // factors of 0.8 and 0.6, say, 50 would arrive as 35.
    const float fire = 0.5f * target.GetIncomingDamageFactor(DamageType::Fire) +
                       0.5f * target.GetIncomingDamageFactor(DamageType::Physical);
    Damaged events;
    Apply(target, Act(1, 50, 2));
    Frames(25);
    // Half a second into a 2 s effect, so this is a refresh. It hits with its own 30, which makes
    // 80 with the first 50.
    Apply(target, Act(1, 30, 2));
    Frames(10);
    // 35 frames of a Continuous record have gone by, so a damaging tick would show up here as an
    // extra event.
    ASSERT_EQ(events.amounts.size(), 2u);
    EXPECT_FLOAT_EQ(events.amounts[0], 50 * fire);
    EXPECT_FLOAT_EQ(events.amounts[1], 30 * fire);
    EXPECT_NEAR(target.GetHealth(), target.GetHealthMax() - 80 * fire, 1e-3);
}

TEST_F(EffectScene, DamageOverTimeHandsItsShareEveryTickAndRespectsSides) {
    Record<ActorEffectDataDamageOverTime>(1, [](auto& r) { r.updateType = EffectUpdateType::Continuous; });
    ActorData& target = Target();
    const float physical = target.GetIncomingDamageFactor(DamageType::Physical);
    {
        Damaged events;
        Apply(target, Act(1, 20, 1));
        EXPECT_TRUE(events.amounts.empty());  // nothing at the activation
        Frames(1);
        ASSERT_EQ(events.amounts.size(), 1u);  // the first tick in the first update
        Frames(50);
        // The 1 s effect ticks about every 0.1 s. The range allows one tick either way, since
        // summed frame times need not meet the interval exactly.
        EXPECT_GE(events.amounts.size(), 9u);
        EXPECT_LE(events.amounts.size(), 11u);
        // Power counts per second: 20 over a 0.1 s tick gives 2, before the target's physical
        // factor.
        for (float a : events.amounts) EXPECT_FLOAT_EQ(a, 2 * physical);
        EXPECT_EQ(Running(target, 1), nullptr);
    }
    // A team-mate that is another player: every tick refused. Its own player: it hurts.
    const float before = target.GetHealth();
    Damaged events;
    Apply(target, Act(1, 20, 1), 55, kLocal, target.teamId);
    Frames(30);
    EXPECT_FLOAT_EQ(target.GetHealth(), before);
    EXPECT_TRUE(events.amounts.empty());
    // With the 30 frames before, 1.2 s pass and the refused 1 s effect runs out. The next Apply
    // then starts a fresh effect instead of refreshing that one.
    Frames(30);
    Apply(target, Act(1, 20, 0.5f), 55, target.playerId, target.teamId);
    Frames(3);
    EXPECT_LT(target.GetHealth(), before);
}

TEST_F(EffectScene, ATickKillIsCreditedToTheLastRefresherAndDeadActorsTakeNoTicks) {
    Record<ActorEffectDataDamageOverTime>(1, [](auto& r) { r.updateType = EffectUpdateType::Continuous; });
    ActorData& target = Target(kEnemy, kEnemyTeam);
    // Leaves room for 30 points of raw physical damage. The first source's ticks of 1 (10 per
    // second over 0.1 s) cannot use that up in 10 frames; after the refresh, ticks of 10 need
    // about three.
    target.SetHealth(30 * target.GetIncomingDamageFactor(DamageType::Physical));
    Damaged events;
    Apply(target, Act(1, 10, 5), 51, kLocal, 0);
    Frames(10);
    Apply(target, Act(1, 100, 5), 52, kOther, 0);
    ASSERT_EQ(Running(target, 1)->SourcePlayerId(), kOther);
    Frames(40);
    // One entry only: the kill is reported once, and the first source gets no credit for the
    // damage it dealt earlier.
    ASSERT_EQ(events.killers, std::vector<int>{kOther});
    const size_t hits = events.amounts.size();
    Frames(20);
    // The refresh gave the effect 5 s and only 60 frames, 1.2 s, have passed. The ticks stopped
    // because the target died, not because time ran out.
    EXPECT_EQ(events.amounts.size(), hits);
}

TEST_F(EffectScene, TheSwarmSparesATargetRunningAboveItsInitialTopSpeed) {
    Record<ActorEffectDataDamageOverTimeWasps>(1, [](auto& r) {
        r.updateType = EffectUpdateType::Periodic;
        r.updateCooldown = 0.5f;
    });
    ActorData& standing = Target(kOther, 0, {0, 0, 0});
    ActorData& running = Target(kOther + 1, 0, {10, 0, 0});
    running.speedMaxInitial = 1;  // it walks at 2.6 m/s
    // Walked by the stick, under a controller that takes no decisions of its own.
    Root(running).SetPlayerControlled(true);
    engine::VirtualInput::CreateAxis("v")->Update(1);
    // Gets the walker up to speed before the effect starts, because the first tick comes in the
    // first update and must already find it moving.
    Frames(60);
    ASSERT_GT(running.components->movement->GetSpeed(), 1);
    const float standingHealth = standing.GetHealth(), runningHealth = running.GetHealth();
    Apply(standing, Act(1, 20, 2));
    Apply(running, Act(1, 20, 2));
    Frames(100);
    // Over 2 s a tick every 0.5 s makes four, each worth 20 x 0.5 = 10 before the physical factor.
    EXPECT_NEAR(standingHealth - standing.GetHealth(),
                4 * 10 * standing.GetIncomingDamageFactor(DamageType::Physical), 1e-3);
    EXPECT_FLOAT_EQ(running.GetHealth(), runningHealth);
    engine::VirtualInput::UnRegisterVirtualAxis("v");
}

TEST_F(EffectScene, SlowDownScalesTheVelocityAskedAndTheFirstEndLiftsIt) {
    Record<ActorEffectDataSlowDown>(1);
    Record<ActorEffectDataSlowDown>(2);
    ActorData& a = Target();
    ActorMovement& m = *a.components->movement;
    // Walked by the stick, under a controller that takes no decisions of its own.
    Root(a).SetPlayerControlled(true);
    engine::VirtualInput::CreateAxis("v")->Update(1);
    // The first 75 frames let the speed settle after a change. The next 50 last one second, so the
    // distance covered is the speed in metres per second.
    auto speed = [&] {
        Frames(75);
        const Vector3 from = a.actorTransform->position();
        Frames(50);
        return (a.actorTransform->position() - from).magnitude();
    };
    const float full = speed();
    ASSERT_GT(full, 2);
    Apply(a, Act(1, 0.4f, 10));
    EXPECT_NEAR(speed(), 0.6f * full, 0.05f);
    // speed() already took 125 frames, so this makes 525, or 10.5 s, just past the effect's 10 s.
    Frames(400);
    EXPECT_FLOAT_EQ(a.GetSlowDownFactor(), 1);
    EXPECT_NEAR(speed(), full, 0.05f);
    (void)m;

    // The last one written holds; the first to end writes 1 although the other runs on.
    Apply(a, Act(1, 0.5f, 2));
    Apply(a, Act(2, 0.3f, 5));
    // Factors replace each other and do not multiply: 1 - 0.3 = 0.7, not 0.5 x 0.7 = 0.35.
    EXPECT_FLOAT_EQ(a.GetSlowDownFactor(), 0.7f);
    Frames(99);
    EXPECT_FLOAT_EQ(a.GetSlowDownFactor(), 0.7f);
    // Moves from 1.98 s to 2.02 s, across the end of the first effect's 2 s, while the second
    // still has about 3 s left.
    Frames(2);
    EXPECT_FLOAT_EQ(a.GetSlowDownFactor(), 1);
    EXPECT_NE(Running(a, 2), nullptr);
    engine::VirtualInput::UnRegisterVirtualAxis("v");
}

TEST_F(EffectScene, TheShippedStunArrivesWithAHitAndHoldsTheTarget) {
    // No records of the test's own: the registry reads the shipped ones.
    ActorData& target = Target();
    // Goes in through the damage receiver, since the Apply helper would put the test's own
    // registry in place of the shipped records. The hit holds a pointer to this vector, which must
    // outlive the call.
    const std::vector<ActorEffectActivator> bash = {Act(3, 1, 1.5f)};
    target.components->mainDamageReceiver->ApplyDamage(VDR::Hit{.attackerActorId = 5,
                                                                .attackerPlayerId = kEnemy,
                                                                .attackerTeamId = kEnemyTeam,
                                                                .damage = 10,
                                                                .direction = {0, 0, -1},
                                                                .effects = &bash});
    ASSERT_NE(Running(target, 3), nullptr);
    EXPECT_TRUE(target.components->animationManager->stunned);
    EXPECT_TRUE(target.IsAttackForbidden());
    EXPECT_NE(Running(target, 3)->Visual(), nullptr);
    // 76 frames are 1.52 s, one frame more than the 1.5 s stun.
    Frames(76);
    EXPECT_FALSE(target.components->animationManager->stunned);
    EXPECT_FALSE(target.IsAttackForbidden());
}

}  // namespace
}  // namespace effectstest

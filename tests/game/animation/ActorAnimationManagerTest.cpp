// The animation manager on real physics and a real animator, one physics step per frame.
#include <cmath>

#include "game/actor/ActorMovement.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/network/ActorNetworkAgent.h"
#include "tests/game/animation/AnimationTest.h"

namespace animtest {
namespace {

using Mode = AnimationActionMode;

using engine::Finite;

// Adds no set-up of its own, so each test on this fixture calls Floor() before Bot(), whose
// settling frames need ground to stand on.
class AnimationManagerScene : public AnimationTest {};

TEST_F(AnimationManagerScene, WalkingRightDrivesDirectionXAndADampedSpeed) {
    Floor();
    ActorData& a = Bot();
    Animator& an = AnimatorOf(a);
    Anim(a).SetMoveInput(false, {1, 0, 0}, 0, 0);
    Frames(2);
    // Read after only two frames, while the damped parameter is still climbing; it has to lie
    // strictly between zero and the real ratio.
    const float early = an.GetFloat("MovementSpeed_f");
    EXPECT_GT(early, 0);
    EXPECT_LT(early, Anim(a).movementSpeedRatio);  // damped: behind the real ratio
    // Sixty more frames give the damping time to close the gap, so the parameter and the ratio
    // must then agree within 0.05.
    for (int i = 0; i < 60; ++i) {
        Anim(a).SetMoveInput(false, {1, 0, 0}, 0, 0);
        Frames(1);
    }
    EXPECT_NEAR(Anim(a).movementSpeedRatio, 1, 0.05f);  // full speed over the initial maximum
    EXPECT_NEAR(an.GetFloat("MovementSpeed_f"), Anim(a).movementSpeedRatio, 0.05f);
    EXPECT_NEAR(an.GetFloat("DirectionX_f"), 1, 0.08f);
    EXPECT_NEAR(an.GetFloat("DirectionY_f"), 0, 0.08f);
    EXPECT_TRUE(an.GetBool("OnGround_b"));
}

TEST_F(AnimationManagerScene, AFullBodyActionMovesByRootMotionAndEndsOnTheSecondIdleUpdate) {
    Floor();
    ActorData& a = Bot();
    ActorAnimationManager& m = Anim(a);
    m.rootAnimationSpeedCoeff = 0.5f;
    const Vector3 from = a.transform()->position();
    // The first flag picks the full-body layer over the masked one, false in the second locks jump
    // and roll, and the last flag ends up in Repeat_Root_Action_b.
    m.EnterAction(true, true, ActionIkPolicy::Keep, false, kDash, false);
    EXPECT_EQ(m.mode, Mode::None);  // starts at the next animator update
    Frames(1);
    EXPECT_EQ(m.mode, Mode::FullBody);
    Frames(8);
    // 1 m over 0.5 s, halved.
    EXPECT_NEAR(m.rootMotionVelocity.z, 1.0f, 0.05f);
    int idleUpdates = 0;
    // The cap of 40 frames makes an action that never ends fail the mode check below instead of
    // hanging the run.
    for (int i = 0; i < 40 && m.mode == Mode::FullBody; ++i) {
        Frames(1);
        // Layer 2 is ActionsFullBody. Frames still blending into idle are left out, so the count
        // holds just the idle updates: one that arms the end and one that brings the mode back to
        // None.
        if (FullBodyState(a) == "ActionsFullBody.FullBodyIdle" && !AnimatorOf(a).IsInTransition(2))
            ++idleUpdates;
    }
    EXPECT_EQ(m.mode, Mode::None);
    EXPECT_EQ(idleUpdates, 2);  // the first idle update only arms the end
    Frames(50);
    // The clip travels 1 m and the coefficient of 0.5 halves it. The 50 frames before this let any
    // remaining movement finish, and the wide tolerance leaves room for the physics.
    EXPECT_NEAR(a.transform()->position().z - from.z, 0.5f, 0.15f);
}

TEST_F(AnimationManagerScene, LeavingTheGroundEndsAFullBodyAction) {
    Floor();
    ActorData& a = Bot();
    ActorAnimationManager& m = Anim(a);
    m.EnterAction(true, true, ActionIkPolicy::Keep, false, kDash, false);
    Frames(3);
    ASSERT_EQ(m.mode, Mode::FullBody);
    // The dash keeps the actor busy, which refuses an ordinary jump, so this one is forced. ASSERT
    // stops the test here because without a jump the mode check would prove nothing.
    ASSERT_TRUE(m.TryJump({0, 5, 0}, true));
    Frames(2);
    EXPECT_EQ(m.mode, Mode::None);
}

TEST_F(AnimationManagerScene, OfTwoActionsInAFrameOnlyTheSecondStarts) {
    Floor();
    ActorData& a = Bot();
    ActorAnimationManager& m = Anim(a);
    m.EnterAction(true, true, ActionIkPolicy::Keep, false, kDash, false);
    // Both calls come before any frame, and an action starts only at the next animator update, so
    // this request replaces the dash. Its repeat flag differs from the first call's, which shows
    // that the arguments were replaced along with the id.
    m.EnterAction(true, true, ActionIkPolicy::Keep, false, kLunge, true);
    Frames(2);
    EXPECT_EQ(m.currentActionType, kLunge);
    EXPECT_EQ(AnimatorOf(a).GetInteger("ActionType_i"), kLunge);
    EXPECT_TRUE(AnimatorOf(a).GetBool("Repeat_Root_Action_b"));
    // Lunge plays the same clip as Dash but in a state of its own, so the state name tells which
    // of the two started.
    EXPECT_EQ(FullBodyState(a), "ActionsFullBody.Lunge");
}

TEST_F(AnimationManagerScene, AMaskedActionDuringAFullBodyOneResetsBothLayers) {
    Floor();
    ActorData& a = Bot();
    ActorAnimationManager& m = Anim(a);
    m.EnterAction(true, true, ActionIkPolicy::Keep, false, kDash, false);
    Frames(2);
    ASSERT_EQ(FullBodyState(a), "ActionsFullBody.Dash");
    m.EnterAction(false, true, ActionIkPolicy::Keep, false, kWave, false);
    EXPECT_EQ(m.mode, Mode::None);
    // Checked before the next frame, because a trigger is cleared once a transition uses it. The
    // mode falls to None at once, while the layers catch up in the frames that follow.
    EXPECT_TRUE(AnimatorOf(a).GetBool("Reset_Root_t"));
    Frames(2);
    EXPECT_EQ(m.mode, Mode::Masked);
    EXPECT_EQ(FullBodyState(a), "ActionsFullBody.FullBodyIdle");
    EXPECT_TRUE(AnimatorOf(a).GetCurrentAnimatorStateInfo(1).IsName("ActionsMasked.Wave"));
}

TEST_F(AnimationManagerScene, AFrameOfNoTimeKeepsTheLastRootMotionVelocity) {
    Floor();
    ActorData& a = Bot();
    ActorAnimationManager& m = Anim(a);
    m.EnterAction(true, true, ActionIkPolicy::Keep, false, kDash, false);
    Frames(5);
    const Vector3 before = m.rootMotionVelocity;
    // Velocity is distance over time, so a step of zero seconds would divide by zero. The stored
    // value must come through exactly unchanged.
    engine::Runtime::Step(0);
    EXPECT_TRUE(Finite(m.rootMotionVelocity));
    EXPECT_EQ(m.rootMotionVelocity.z, before.z);
    Frames(2);
    EXPECT_TRUE(Finite(a.transform()->position()));
    // Turning a vector by the rotation gives a bad quaternion component a way to show up in a
    // value that Finite can test.
    EXPECT_TRUE(Finite(a.transform()->rotation() * Vector3::forward));
}

// ---- actions -----------------------------------------------------------------------------------

class AnimationManagerActions : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        Floor();
    }
};

// Forcing a jump skips the busy-layer test and the stamina cost, but not the ground, lock or crawl
// tests. The table pairs the same obstacles with and without force to show the difference.
TEST_F(AnimationManagerActions, JumpPaysStaminaOnlyWhenEveryOtherTestPasses) {
    struct Case {
        const char* what;
        bool forced;
        bool airborne, masked, locked, crawling;
        bool jumps;
    } cases[] = {
        {"free", false, false, false, false, false, true},
        {"forced", true, false, false, false, false, true},
        {"airborne", false, true, false, false, false, false},
        {"airborne, forced", true, true, false, false, false, false},
        {"busy layer", false, false, true, false, false, false},
        {"busy layer, forced", true, false, true, false, false, true},
        {"locked, forced", true, false, false, true, false, false},
        {"crawling, forced", true, false, false, false, true, false},
    };
    float x = 0;
    for (const Case& c : cases) {
        // Every case gets a fresh bot 4 m from the last, the first at x = 4, so neither stamina
        // nor a collision carries over from one case to the next.
        ActorData& a = Bot({x += 4, 0, 0});
        ActorAnimationManager& m = Anim(a);
        // The obstacles are set by hand after Bot() has settled, and no frame runs before TryJump,
        // so no update can overwrite them.
        if (c.airborne) a.components->movement->grounded = false;
        if (c.masked) m.mode = Mode::Masked;
        m.jumpRollLocked = c.locked;
        m.crawling = c.crawling;
        const float stamina = a.GetStamina();
        EXPECT_EQ(m.TryJump({0, 5, 0}, c.forced), c.jumps) << c.what;
        // The free jump pays, the forced ones leave stamina as it was, and a refused jump must
        // cost nothing.
        const bool paid = c.jumps && !c.forced;
        EXPECT_EQ(a.GetStamina() < stamina, paid) << c.what;
    }
}

TEST_F(AnimationManagerActions, RollIsRefusedInANonInterruptibleActionButAlwaysGrantedToARemoteCopy) {
    ActorData& a = Bot();
    ActorAnimationManager& m = Anim(a);
    m.EnterAction(true, false, ActionIkPolicy::Keep, false, kDash, false);
    // The lock is in place as soon as the action is requested, before any frame has started it.
    EXPECT_TRUE(m.jumpRollLocked);
    const float stamina = a.GetStamina();
    EXPECT_FALSE(m.TryRoll());
    EXPECT_EQ(a.GetStamina(), stamina);

    ActorData& remote = Bot({5, 0, 0});
    remote.isMine = false;
    // This is the lock that stopped the local roll, with crawling added; a remote copy has to roll
    // in spite of both.
    Anim(remote).jumpRollLocked = true;
    Anim(remote).crawling = true;
    Anim(remote).SetMoveInput(false, {1, 0, 0}, 0, 0);
    EXPECT_TRUE(Anim(remote).TryRoll());
    EXPECT_EQ(Anim(remote).currentActionType, ActorAnimationManager::kRollAction);
    // A remote roll faces its replicated move direction.
    EXPECT_NEAR(Vector3::Angle(Anim(remote).targetRotation * Vector3::forward, Vector3::right), 0, 0.5f);
}

TEST_F(AnimationManagerActions, ABlockAskedDuringAnAttackIsDropped) {
    ActorData& a = Bot();
    ActorAnimationManager& m = Anim(a);
    m.EnterAction(true, true, ActionIkPolicy::Keep, false, kDash, false);
    Frames(1);
    m.SetBlocking(true);
    // The request is not kept for later. If it were, the block would rise when the dash ended, and
    // the check for mode None after 40 frames would fail.
    EXPECT_FALSE(m.blockRequested);
    Frames(40);
    ASSERT_EQ(m.mode, Mode::None);
    m.SetBlocking(true);
    EXPECT_EQ(m.mode, Mode::Block);
    EXPECT_TRUE(AnimatorOf(a).GetBool("Block_b"));
    m.SetBlocking(false);
    EXPECT_EQ(m.mode, Mode::None);
}

TEST_F(AnimationManagerActions, StunAndFreezeTogetherHoldUntilBothEnd) {
    ActorData& a = Bot();
    ActorAnimationManager& m = Anim(a);
    m.SetStunned(true);
    m.SetFrozen(true);
    Frames(10);
    m.SetStunned(false);
    Frames(60);
    EXPECT_EQ(m.mode, Mode::FullBody);  // the freeze still holds its pose
    EXPECT_EQ(m.currentActionType, ActorAnimationManager::kFrozenAction);
    // Held loops and has no exit of its own, so the layer leaves it only by Reset_Root_t or
    // another action. After 60 frames it is still there, so the hold is not timed by the clip.
    EXPECT_EQ(FullBodyState(a), "ActionsFullBody.Held");
    m.SetFrozen(false);
    Frames(10);
    EXPECT_EQ(m.mode, Mode::None);
    // The freeze must leave normal playback speed behind it.
    EXPECT_EQ(AnimatorOf(a).speed(), 1);

    // The other way round: the stun outlasts the freeze.
    m.SetFrozen(true);
    m.SetStunned(true);
    Frames(5);
    m.SetFrozen(false);
    Frames(60);
    EXPECT_EQ(m.mode, Mode::FullBody);
    EXPECT_EQ(m.currentActionType, ActorAnimationManager::kStunAction);
    m.SetStunned(false);
    Frames(10);
    EXPECT_EQ(m.mode, Mode::None);
}

TEST_F(AnimationManagerActions, PitchIsClampedOnlyInALocalFullBodyActionAndTheFirstYawIsIgnored) {
    ActorData& a = Bot();
    ActorAnimationManager& m = Anim(a);
    const float startYaw = m.yaw;
    m.SetMoveInput(false, Vector3::zero, 0, 50);
    EXPECT_EQ(m.pitch, 50);
    m.SetMoveInput(false, Vector3::zero, 90, 50);
    // Even after the call above with yaw 0, this first yaw of 90 is not taken; the same call
    // repeated sets it.
    EXPECT_EQ(m.yaw, startYaw);  // the first yaw only arms the look
    m.SetMoveInput(false, Vector3::zero, 90, 50);
    EXPECT_EQ(m.yaw, 90);
    m.SetMoveInput(false, Vector3::zero, 270, 50);
    // Yaw is kept as a signed angle: 270 - 360 = -90.
    EXPECT_EQ(m.yaw, -90);

    m.mode = Mode::FullBody;
    m.SetMoveInput(false, Vector3::zero, 0, 50);
    // In a local full-body action pitch is held within 30 degrees either way, so 50 becomes 30 and
    // -70 becomes -30.
    EXPECT_EQ(m.pitch, 30);
    m.SetMoveInput(false, Vector3::zero, 0, -70);
    EXPECT_EQ(m.pitch, -30);
    // The full-body mode stays set, so ownership is the only difference: the remote copy takes the
    // pitch of 50 as given.
    a.isMine = false;
    m.SetMoveInput(false, Vector3::zero, 0, 50);
    EXPECT_EQ(m.pitch, 50);
}

TEST_F(AnimationManagerActions, HitReactionsWaitForAFreeActorAndNoActiveAbility) {
    ActorData& a = Bot();
    ActorAnimationManager& m = Anim(a);
    Animator& an = AnimatorOf(a);
    a.components->abilitiesManager->anyAbilityActive = true;
    m.PlayHitReaction(false);
    EXPECT_FALSE(an.GetBool("Hit_t"));
    a.components->abilitiesManager->anyAbilityActive = false;
    // No frame runs in this test, so a trigger once set stays readable, and Hit_t is still set
    // when the block hit is tried next. That is why the later checks read BlockHit_t.
    m.PlayHitReaction(false);
    EXPECT_TRUE(an.GetBool("Hit_t"));
    m.PlayHitReaction(true);  // not blocking
    EXPECT_FALSE(an.GetBool("BlockHit_t"));
    m.SetBlocking(true);
    m.PlayHitReaction(true);
    EXPECT_TRUE(an.GetBool("BlockHit_t"));
}

}  // namespace
}  // namespace animtest

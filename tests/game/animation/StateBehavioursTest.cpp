// The animator state behaviours called as the animator calls them, on a real character.
#include <set>

#include "game/actor/animation/AnimationTimeSetter.h"
#include "game/actor/animation/MaskedAnimationEventHandler.h"
#include "game/actor/animation/RootAnimationEventHandler.h"
#include "game/actor/animation/RootAnimationEventHandlerLite.h"
#include "game/animation/RandomIdleStateMachine.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/Weapon.h"
#include "platform/engine/math/Random.h"
#include "tests/game/abilities/AbilityKit.h"
#include "tests/game/animation/AnimationTest.h"
#include "tests/game/animation/HandWeapon.h"

namespace animtest {
namespace {

// Fixture that calls the animator's enter, update and exit hooks by hand with a made-up state, so
// each behaviour is tested without waiting for a transition. What a call did is read back from a
// real character: the fitted speed from its ActionsSpeed_f parameter, the action from its
// animation manager, the bow from its weapons manager. Only the last test lets a controller run
// the behaviours itself, frame by frame.
class StateBehaviours : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        Floor();
        actor = &Bot();
    }
    // A weapon in hand with this attack time; 0 leaves the hand empty.
    RecordingWeapon* Arm(float attackSeconds) {
        // The hand takes a rate per minute, so the time is turned over: 0.5 s per attack becomes
        // 60 / 0.5 = 120.
        if (attackSeconds <= 0) {
            hand.Empty(*actor);
            return nullptr;
        }
        return hand.Draw(*actor, 60 / attackSeconds);
    }
    Animator& An() { return AnimatorOf(*actor); }
    float Speed() { return An().GetFloat("ActionsSpeed_f"); }
    static engine::AnimatorStateInfo State(float length, float multiplier = 1) {
        engine::AnimatorStateInfo s;
        s.length = length;
        s.speedMultiplier = multiplier;
        return s;
    }
    // A use of an ability running on the character, as its owner's remote start begins one.
    Ability& RunningUse() {
        // The use is checked to be active before it is handed out, so a later false can only mean
        // that something ended it.
        Ability& a = kit.Give(*actor, 901);
        actor->components->abilitiesManager->StartAbilityRemote(901);
        EXPECT_TRUE(a.isActive);
        return a;
    }
    ActorData* actor = nullptr;
    HandWeapons hand;
    abilitytest::AbilityKit kit;
};

TEST_F(StateBehaviours, RootHandlerFitsTheStateToTheWeaponsAttackTime) {
    RootAnimationEventHandler h;
    h.setActionSpeedByWeaponOnEnter = true;
    struct Case {
        float attackSeconds;
        float speed;
    } cases[] = {{1, 1.2f}, {0.5f, 2.4f}, {20, 0.1f}, {0.1f, 12}};  // floor 0.1, no ceiling
    // The speed is the state's length over the attack time: 1.2 / 1 = 1.2, 1.2 / 0.5 = 2.4 and 1.2
    // / 0.1 = 12. For 20 s the quotient is 0.06, which the floor lifts to 0.1.
    for (const Case c : cases) {
        Arm(c.attackSeconds);
        h.OnStateEnter(An(), State(1.2f), 2);
        EXPECT_NEAR(Speed(), c.speed, 1e-4f) << c.attackSeconds;
    }
    // No weapon in hand, or a target time of 0: the speed stays what it was.
    An().SetFloat("ActionsSpeed_f", 0.7f);
    // 0.7 is a speed that no case above produces, so finding it again shows that nothing was
    // written.
    Arm(0);
    h.OnStateEnter(An(), State(1.2f), 2);
    EXPECT_FLOAT_EQ(Speed(), 0.7f);
    Arm(1);
    // The weapon is back in the hand, which leaves the zero multiplier as the only reason not to
    // fit.
    h.forcedAnimationTimeMultiplyer = 0;
    h.OnStateEnter(An(), State(1.2f), 2);
    EXPECT_FLOAT_EQ(Speed(), 0.7f);
    // Not weapon-timed: exactly 1 on every entry.
    h.setActionSpeedByWeaponOnEnter = false;
    // The speed still stands at 0.7 here, so reading 1 proves that the entry wrote it.
    h.OnStateEnter(An(), State(1.2f), 2);
    EXPECT_EQ(Speed(), 1.0f);
}

TEST_F(StateBehaviours, RootHandlerCurveShapesTheFittedSpeedAndNeverStopsAnUnfittedState) {
    RootAnimationEventHandler h;
    h.applyCurveMultiplier = true;
    h.OnStateUpdate(An(), State(1), 2);
    EXPECT_EQ(Speed(), 1.0f);  // no fit yet: natural speed times the curve's 1
    h.setActionSpeedByWeaponOnEnter = true;
    Arm(0.5f);
    h.OnStateEnter(An(), State(1.2f), 2);
    // The update writes the fitted speed times the curve; with the curve at 1, the 1.2 / 0.5 = 2.4
    // from the entry has to survive it.
    h.OnStateUpdate(An(), State(1.2f), 2);
    EXPECT_NEAR(Speed(), 2.4f, 1e-4f);
}

TEST_F(StateBehaviours, RootHandlersEndTheFullBodyActionAndResetTheTrigger) {
    ActorAnimationManager& m = Anim(*actor);
    // Both handlers must pass the same checks. The first pass ends the action, so each pass enters
    // a new one.
    for (int lite = 0; lite < 2; ++lite) {
        m.EnterAction(true, true, ActionIkPolicy::Keep, false, kDash, false);
        Frames(2);
        ASSERT_EQ(m.mode, AnimationActionMode::FullBody);
        // Set by hand so that the handler has something to reset; GetBool below reads the trigger
        // without consuming it.
        An().SetTrigger("Execute_t");
        if (lite) {
            RootAnimationEventHandlerLite h;
            h.rootAnimationEndOnEnter = true;
            h.OnStateEnter(An(), State(1), 2);
        } else {
            RootAnimationEventHandler h;
            h.rootAnimationEndOnEnter = true;
            h.OnStateEnter(An(), State(1), 2);
        }
        EXPECT_EQ(m.mode, AnimationActionMode::None) << lite;
        EXPECT_FALSE(An().GetBool("Execute_t")) << lite;
    }
    Ability& use = RunningUse();
    RootAnimationEventHandlerLite exitOnly;
    // Only the exit flag is set here, so the use must end through OnStateExit, and the manager
    // must also let go of its current ability.
    exitOnly.abilityResetOnExit = true;
    exitOnly.OnStateEnter(An(), State(1), 2);
    exitOnly.OnStateExit(An(), State(1), 2);
    EXPECT_FALSE(use.isActive);
    EXPECT_EQ(actor->components->abilitiesManager->currentAbility, nullptr);
}

TEST_F(StateBehaviours, TimeSetterFitsAShareOfTheAttackTimeAndAlwaysResetsTheBowOnExit) {
    AnimationTimeSetter t;
    // The target time is the share times the attack time, 0.5 * 1 s = 0.5 s, and 1.2 / 0.5 gives
    // 2.4.
    t.actionTimeProportion = 0.5f;
    RecordingWeapon* bow = Arm(1);
    t.OnStateEnter(An(), State(1.2f), 1);
    EXPECT_NEAR(Speed(), 2.4f, 1e-4f);  // half of the 1 s attack
    // A reference time takes the place of the state's own length: 0.3 / 0.5 = 0.6, although the
    // state still says 1.2.
    t.referenceAnimationTime = 0.3f;
    t.OnStateEnter(An(), State(1.2f), 1);
    EXPECT_NEAR(Speed(), 0.6f, 1e-4f);
    // A share of 0 leaves the speed alone.
    t.actionTimeProportion = 0;
    t.OnStateEnter(An(), State(1.2f), 1);
    EXPECT_NEAR(Speed(), 0.6f, 1e-4f);

    // The bow is drawn first so that the exit has something to undo. No option of the setter asks
    // for the reset, and the weapon itself must hear of it as state -1.
    actor->components->weaponsManager->BowAnimationEvent(1);
    ASSERT_TRUE(actor->components->weaponsManager->bowDrawn);
    t.OnStateExit(An(), State(1.2f), 1);
    EXPECT_FALSE(actor->components->weaponsManager->bowDrawn);
    EXPECT_EQ(bow->bowState, -1);

    // IK on entry, the weapon's IK mode back on exit.
    AnimationTimeSetter ik;
    // With the timing switched off, this second setter touches the IK alone.
    ik.setActionTime = false;
    ik.forceLookAtMode = IkTargetMode::Aim;
    ik.setIkMode = true;
    ik.ikMode = IkMode::LookAtAndHands;
    ik.OnStateEnter(An(), State(1), 1);
    EXPECT_EQ(Ik(*actor).targetMode, IkTargetMode::Aim);
    EXPECT_EQ(Ik(*actor).ikMode, IkMode::LookAtAndHands);
    ik.OnStateExit(An(), State(1), 1);
    EXPECT_EQ(Ik(*actor).ikMode, IkMode::None);  // no weapon type yet
}

TEST_F(StateBehaviours, MaskedHandlerResetsTheBowEndsTheActionAndTheAbility) {
    ActorAnimationManager& m = Anim(*actor);
    MaskedAnimationEventHandler h;
    h.resetAbilityOnExit = true;
    Ability& use = RunningUse();
    // The exit works on what OnStateEnter cached. Without an entry the use stays active, even
    // though resetAbilityOnExit is already set.
    h.OnStateExit(An(), State(1), 1);  // nothing cached yet: nothing happens
    EXPECT_TRUE(use.isActive);
    m.EnterAction(false, true, ActionIkPolicy::Keep, false, kWave, false);
    Frames(2);
    ASSERT_EQ(m.mode, AnimationActionMode::Masked);
    actor->components->weaponsManager->BowAnimationEvent(1);
    // One entry has two jobs here, ending the masked action and letting the bow go; the ability is
    // left for the exit below.
    h.endMaskedAnimationOnEnter = true;
    h.resetBowAnimationEventOnEnter = true;
    h.OnStateEnter(An(), State(1), 1);
    EXPECT_EQ(m.mode, AnimationActionMode::None);
    EXPECT_FALSE(actor->components->weaponsManager->bowDrawn);
    h.OnStateExit(An(), State(1), 1);
    EXPECT_FALSE(use.isActive);
}

TEST_F(StateBehaviours, RandomIdleDrawsBelowTheCount) {
    // A fixed seed makes the 200 draws the same on every run, enough for each of the three ids to
    // turn up.
    engine::Random::InitState(7);
    RandomIdleStateMachine idle;
    idle.actionsCount = 3;
    idle.OnEnable();
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        idle.OnStateMachineEnter(An(), 0);
        seen.insert(An().GetInteger("RandomActionId_i"));
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    // The draw runs from 0 up to but not including the count, so a count of 1 leaves only 0.
    idle.actionsCount = 1;
    idle.OnStateMachineEnter(An(), 0);
    EXPECT_EQ(An().GetInteger("RandomActionId_i"), 0);
}

TEST_F(StateBehaviours, ShippedControllerRunsABehaviourDrivenRoll) {
    // The shipped humanoid: a roll ends through its state's exit handler.
    ActorData* a = Spawn("ActorBot", {6, 0, 0}, 2, 2);
    Frames(5);
    ActorAnimationManager& m = Anim(*a);
    ASSERT_TRUE(m.TryRoll());
    Frames(2);
    EXPECT_EQ(m.mode, AnimationActionMode::FullBody);
    // Attacks are held back for as long as the roll lasts; the same flag must be clear again once
    // the mode returns to None.
    EXPECT_TRUE(a->components->weaponsManager->attackSuppressed);
    // 60 frames are 1.2 s, long enough for the roll's state to exit.
    Frames(60);
    EXPECT_EQ(m.mode, AnimationActionMode::None);
    EXPECT_FALSE(a->components->weaponsManager->attackSuppressed);
    EXPECT_GT(a->transform()->position().z, 2.0f);  // the roll's root motion carried it forward
}

}  // namespace
}  // namespace animtest

// IK weights and modes on a real character and animator, the bow's string and stretch, and the
// hit records of weapon-fire events.
#include <cmath>

#include "game/animation/AnimationEventData.h"
#include "game/animation/BowAnimator.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/Weapon.h"
#include "game/combat/weapons/WeaponTypeData.h"
#include "platform/engine/render/LineRenderer.h"
#include "tests/game/animation/AnimationTest.h"
#include "tests/game/animation/HandWeapon.h"

namespace animtest {
namespace {

using engine::AvatarIKGoal;

// Holds one settled bot for the whole test. Most tests drive its IK component directly, setting
// the mode by hand, so that weights can be checked apart from the manager's own choices.
class IkTargetingTest : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        Floor();
        actor = &Bot();
    }
    IKTargeting& ik() { return Ik(*actor); }
    ActorData* actor = nullptr;
};

TEST_F(IkTargetingTest, OffAfterAimFadesBothWeightsOutAndSwitchesTheComponentOff) {
    ik().SetTargetMode(IkTargetMode::Aim);
    Frames(60);
    EXPECT_NEAR(ik().lookWeight, 1, 0.01f);
    EXPECT_TRUE(ik().enabled());
    ik().SetTargetMode(IkTargetMode::Off);
    EXPECT_EQ(ik().blendSpeed, 5);
    int frames = 0;
    // The cap of 200 frames ends the loop if the component never switches itself off, and the next
    // check then reports it.
    while (ik().enabled() && frames < 200) {
        Frames(1);
        ++frames;
    }
    EXPECT_FALSE(ik().enabled());
    // Switching off happens once the weights are small, not exactly zero, so a remainder below 0.1
    // is allowed here.
    EXPECT_LT(ik().lookWeight, 0.1f);
    EXPECT_LT(ik().handWeight, 0.1f);
    EXPECT_GT(frames, 10);  // a fade, not a cut
    // Any mode but Off switches it on again; the fade goes on from the kept weights.
    const float kept = ik().lookWeight;
    ik().SetTargetMode(IkTargetMode::Look);
    EXPECT_TRUE(ik().enabled());
    // Compared exactly, since no frame has run: turning the component on must not reset the
    // weight, or the aim would jump.
    EXPECT_EQ(ik().lookWeight, kept);
}

TEST_F(IkTargetingTest, IdleHoldRaisesOnlyTheHandWeightAndPutsTheRightHandOnThePivot) {
    // Both look-at and hands are permitted here, so the missing look weight below is due to the
    // IdleHold target mode and not to the IK mode.
    ik().ikMode = IkMode::LookAtAndHands;
    ik().SetTargetMode(IkTargetMode::IdleHold);
    Frames(60);
    EXPECT_NEAR(ik().handWeight, 1, 0.01f);
    EXPECT_LT(ik().lookWeight, 0.01f);
    Animator& an = AnimatorOf(*actor);
    EXPECT_NEAR(an.GetIKPositionWeight(AvatarIKGoal::RightHand), ik().handWeight, 0.02f);
    EXPECT_EQ(an.GetIKPositionWeight(AvatarIKGoal::LeftHand), 0);
    EXPECT_EQ(an.lookAt().weight, 0);
    const Vector3 pivot = actor->components->holdPivot->position();
    EXPECT_LT(Vector3::Distance(an.GetIKPosition(AvatarIKGoal::RightHand), pivot), 1e-4f);
}

TEST_F(IkTargetingTest, AimingWorksBeforeAnyWeaponTypeAndHandsFollowTheirTargetsWithAWeapon) {
    // Aiming has to cope with a null weapon type, since the mode can be set before one is known.
    ik().activeWeaponTypeData = nullptr;  // as before the weapons manager draws a typed weapon
    ik().ikMode = IkMode::LookAt;
    ik().SetTargetMode(IkTargetMode::Aim);
    Frames(60);
    Animator& an = AnimatorOf(*actor);
    EXPECT_NEAR(an.lookAt().weight, 1, 0.02f);
    EXPECT_EQ(an.GetIKPositionWeight(AvatarIKGoal::LeftHand), 0);  // look-at only
    engine::Transform* spine = an.GetBoneTransform(engine::HumanBodyBones::Spine);
    ASSERT_NE(spine, nullptr);
    const Vector3 toTarget = actor->components->lookTarget->position() - spine->position();
    // Aiming turns the spine bone itself, so its forward axis must point at the look target within
    // one degree.
    EXPECT_LT(Vector3::Angle(spine->forward(), toTarget), 1.0f);

    // Static, so that the record outlives the actor that is handed its address.
    static WeaponTypeData twoHanded{.id = 9, .ikMode = IkMode::LookAtAndHands};
    // The type brings its own IK mode, which takes over from the look-at-only mode set by hand
    // above, so the left hand now gains weight.
    Anim(*actor).SetWeaponType(&twoHanded);
    Anim(*actor).SetIkTargetMode(IkTargetMode::Aim);
    Frames(5);
    EXPECT_GT(an.GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.9f);
    EXPECT_LT(Vector3::Distance(an.GetIKPosition(AvatarIKGoal::RightHand),
                                actor->components->rightHandIkTarget->position()),
              1e-4f);
}

TEST_F(IkTargetingTest, DeathSuspendsTheIkForGood) {
    ik().SetTargetMode(IkTargetMode::Aim);
    Frames(5);
    ik().suspended = true;
    Frames(1);
    // The component must be off after a single frame, where the Off mode was given time to fade.
    EXPECT_FALSE(ik().enabled());
}

// ---- bow -----------------------------------------------------------------------------------------

class BowTest : public enginetest::EngineTest {
protected:
    // A bow whose string object rests `rest` metres along the base's x.
    BowAnimator& MakeBow(float rest) {
        GameObject* bowGo = GameObject::Create("Bow");
        GameObject* base = GameObject::Create("Base");
        base->transform()->SetParent(bowGo->transform(), false);
        GameObject* string = GameObject::Create("String");
        string->transform()->SetParent(base->transform(), false);
        string->transform()->SetLocalPosition({rest, 0, 0});
        line = string->AddComponent<engine::LineRenderer>();
        // The outer points are the string's tips; the middle one, index 1, is the point the hand
        // pulls, and the tests read the draw from it.
        line->SetPositions({{0, 0.6f, 0}, {0, 0, 0}, {0, -0.6f, 0}});
        arrow = GameObject::Create("Arrow");
        auto* bow = bowGo->AddComponent<BowAnimator>();
        bow->bowAnimatedBase = base->transform();
        bow->stringLineRenderer = line;
        bow->fakeArrow = arrow->transform();
        // The references must be assigned before this step: it is where the component measures its
        // rest distance and hides the arrow.
        engine::Runtime::Step(0.02);
        return *bow;
    }
    engine::LineRenderer* line = nullptr;
    GameObject* arrow = nullptr;
};

TEST_F(BowTest, PullFollowsTheHandWithinItsLimitsAndResetRestsTheBow) {
    BowAnimator& bow = MakeBow(0.25f);
    EXPECT_NEAR(bow.startStringDistance, 0.25f, 1e-5f);
    EXPECT_FALSE(arrow->activeSelf());
    // A hand in front of the rest position: no pull, unit scale.
    bow.UpdatePosition({0.1f, 0.05f, 0.02f});
    // The hand at x = 0.1 is short of the rest distance of 0.25, so the difference of -0.15 is
    // held at zero pull.
    EXPECT_EQ(line->GetPosition(1).x, 0);
    EXPECT_EQ(bow.newScale, Vector3::one);
    EXPECT_TRUE(bow.animationRunnig);
    EXPECT_TRUE(arrow->activeSelf());
    // A hand pulled back and far above: pull 0.5, the height held within 0.15.
    bow.UpdatePosition({0.75f, 2, 0});
    // 0.75 - 0.25 gives the pull of 0.5, while the height of 2 is cut to 0.15.
    EXPECT_NEAR(line->GetPosition(1).x, 0.5f, 1e-5f);
    EXPECT_EQ(line->GetPosition(1).y, 0.15f);
    // At this pull the bow stretches to 1.4 along x and narrows to 0.8 along z.
    EXPECT_NEAR(bow.scaleFactorX, 1 + 0.2f / 0.5f, 1e-5f);
    EXPECT_NEAR(bow.scaleFactorZ, 1 - 0.2f / 1.0f, 1e-5f);
    // The arrow goes to the hand's real position; the height limit applies to the string alone.
    EXPECT_LT(Vector3::Distance(arrow->transform()->position(), {0.75f, 2, 0}), 1e-5f);
    // A hand at the bow's own origin is ignored.
    bow.UpdatePosition({0.01f, 0, 0});
    // The pull stays at the earlier 0.5. Had the hand at x = 0.01 been accepted, the string would
    // have dropped back to zero.
    EXPECT_NEAR(line->GetPosition(1).x, 0.5f, 1e-5f);
    bow.Reset();
    EXPECT_EQ(line->GetPosition(1), Vector3::zero);
    EXPECT_EQ(bow.bowAnimatedBase->localScale(), Vector3::one);
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_FALSE(bow.animationRunnig);
    bow.Reset();  // at rest: nothing
    EXPECT_FALSE(bow.animationRunnig);
}

TEST_F(BowTest, AStringAtTheBaseStaysFinite) {
    BowAnimator& bow = MakeBow(0);
    // With a rest distance of zero, any ratio taken over that distance would divide by zero. The
    // scale must stay at one, while the pull is still measured as 0.5 - 0 = 0.5.
    bow.UpdatePosition({0.5f, 0, 0});
    EXPECT_TRUE(std::isfinite(bow.scaleFactorX) && std::isfinite(bow.scaleFactorZ));
    EXPECT_EQ(bow.bowAnimatedBase->localScale(), Vector3::one);
    EXPECT_NEAR(line->GetPosition(1).x, 0.5f, 1e-5f);
}

// ---- hit records ---------------------------------------------------------------------------------

class HitRecords : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        Floor();
        actor = &Bot();
        // Drawn at 60 attacks a minute, which is one attack a second.
        weapon = hand.Draw(*actor, 60);
    }
    ActorWeaponsManager& Weapons() { return *actor->components->weaponsManager; }
    static engine::AnimationEvent Event(std::string text, std::string object = {}, float time = 0.5f) {
        engine::AnimationEvent e;
        e.functionName = "OnWeaponFire";
        e.stringParameter = std::move(text);
        e.objectReferenceParameter = std::move(object);
        e.time = time;
        return e;
    }
    ActorData* actor = nullptr;
    // Owns the item records whose addresses the drawn weapons are given, so it has to last as long
    // as they are in use.
    HandWeapons hand;
    RecordingWeapon* weapon = nullptr;
};

TEST_F(HitRecords, TextGivesItsKeysOverTheDefaultsAndABareEventStillFires) {
    // The keys m, d and a set the fire mode, damage and slash arc. The other fields keep their
    // defaults, such as 1.21 for force and 0.2 for slash time.
    Weapons().OnAnimationEvent(Event(R"({"m": 1, "d": 1.5, "a": 120})"));
    const RecordingWeapon::Hit& h = weapon->hit;
    EXPECT_EQ(weapon->shots, 1);
    EXPECT_EQ(h.slot, 0);
    EXPECT_EQ(h.fireMode, 1);
    EXPECT_EQ(h.forceDirectionMode, 0);
    EXPECT_FLOAT_EQ(h.damageCoefficient, 1.5f);
    EXPECT_FLOAT_EQ(h.blockPierceCoefficient, 0);
    EXPECT_FLOAT_EQ(h.forceCoefficient, 1.21f);
    EXPECT_FLOAT_EQ(h.slashTime, 0.2f);
    EXPECT_FLOAT_EQ(h.slashArcAngle, 120);
    EXPECT_FLOAT_EQ(h.slashRoll, 0);

    // The bow state is raised first so that the bare event can be seen to clear bowDrawn as well
    // as pay a shot.
    Weapons().BowAnimationEvent(1);
    Weapons().OnAnimationEvent(Event(""));
    EXPECT_EQ(weapon->shots, 2);
    EXPECT_EQ(weapon->hits, 1);  // no record, no set-up
    EXPECT_FALSE(Weapons().bowDrawn);

    // An empty object still counts as a record, unlike empty text, so the weapon is set up with
    // all defaults: damage 1.2 and arc 90.
    Weapons().OnAnimationEvent(Event("{}"));
    EXPECT_FLOAT_EQ(weapon->hit.damageCoefficient, 1.2f);
    EXPECT_FLOAT_EQ(weapon->hit.slashArcAngle, 90);
}

TEST_F(HitRecords, AnAssetRecordWinsAndAnotherKindOfObjectFallsBackToTheText) {
    // Static because its address goes into a registry that outlasts this test body. Events find
    // the record by its name.
    static AnimationEventData heavy{
        .name = "HeavyHit", .slot = 2, .damageCoefficient = 3, .blockPierceCoefficient = 0.5f};
    AnimationEventData::Register(&heavy);
    // The text asks for damage 9, so reading 3 proves that the registered record was used instead.
    Weapons().OnAnimationEvent(Event(R"({"d": 9})", "HeavyHit"));
    EXPECT_FLOAT_EQ(weapon->hit.damageCoefficient, 3);
    EXPECT_FLOAT_EQ(weapon->hit.blockPierceCoefficient, 0.5f);
    EXPECT_EQ(weapon->hit.slot, 2);
    // No hit record is registered under this name, so the text's 9 applies.
    Weapons().OnAnimationEvent(Event(R"({"d": 9})", "SomeMaterial"));
    EXPECT_FLOAT_EQ(weapon->hit.damageCoefficient, 9);
}

TEST_F(HitRecords, MalformedTextIsLoggedAndTheWeaponFiresWithoutARecord) {
    // In turn: text cut short, an array where an object is needed, a string where a number is
    // needed, and a number too large for a float, whose limit is about 3.4e38.
    for (const char* bad : {"{\"d\": ", "[1, 2]", "{\"d\": \"heavy\"}", "{\"d\": 1e300}"}) {
        logs.clear();
        // Counts are taken anew for each text, so a case is judged by its own event: one more shot
        // and no further record.
        const int shots = weapon->shots, setups = weapon->hits;
        Weapons().OnAnimationEvent(Event(bad));
        EXPECT_EQ(weapon->shots, shots + 1) << bad;
        EXPECT_EQ(weapon->hits, setups) << bad;
        ASSERT_FALSE(logs.empty()) << bad;
        EXPECT_NE(logs.back().find("bad hit text"), std::string::npos) << logs.back();
    }
    // Release play switches the log off; broken content is still reported.
    engine::Debug::SetEnabled(false);
    logs.clear();
    Weapons().OnAnimationEvent(Event("{\"d\": "));
    // Logging is switched back on before the assertions, because a failing ASSERT leaves the test
    // at once and would otherwise leave it off.
    engine::Debug::SetEnabled(true);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs.back().find("bad hit text"), std::string::npos) << logs.back();
    // Without a weapon in hand nothing happens.
    hand.Empty(*actor);
    Weapons().OnAnimationEvent(Event(R"({"d": 2})"));
    // Four malformed texts in the loop and one with the log off make five shots; the event sent to
    // the empty slot adds none.
    EXPECT_EQ(weapon->shots, 5);
}

}  // namespace
}  // namespace animtest

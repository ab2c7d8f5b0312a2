// Close-combat weapons on real characters: a swing driven by the animator that strikes at its
// fire event, the warnings to the defenders in front, the advanced weapon's sweep and windows, the
// forms' effects, misbuilt weapons, and the owner's hit boxes around a strike that fails.
#include <cmath>
#include <stdexcept>

#include "game/actor/ActorControllerPlayer.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/actor/animation/IKTargeting.h"
#include "game/animation/AnimationEventData.h"
#include "game/combat/bullets/melee/BulletMeleeAdvanced.h"
#include "game/combat/bullets/melee/BulletMeleeRayFan.h"
#include "game/combat/bullets/melee/BulletMeleeRayShield.h"
#include "game/combat/bullets/melee/BulletMeleeSimple.h"
#include "game/combat/weapons/melee/WeaponMeleeAdvanced.h"
#include "game/combat/weapons/melee/WeaponMeleeRayFan.h"
#include "game/combat/weapons/melee/WeaponMeleeRayShield.h"
#include "game/combat/weapons/melee/WeaponMeleeSimple.h"
#include "game/localization/ContentError.h"
#include "platform/engine/anim/AnimationEvent.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/render/ParticleSystem.h"
#include "tests/game/melee/MeleeRig.h"

namespace meleetest {
namespace {

// A simple hit volume whose strike fails half-way.
class ThrowingCapsule : public BulletMeleeSimple {
public:
    // It derives from the simple volume so that the axe takes it as its own when InitTransform
    // runs.
    void Strike() override { throw std::runtime_error("strike failed"); }
};

// The fixture arms bots through their weapons manager and, in most tests, raises the fire events
// by hand, so a hit's values are chosen by the test and no clip has to play.
class MeleeWeapons : public MeleeTest {
protected:
    // The event goes through the manager, so it reaches the weapon that is drawn at that moment:
    // after another Arm the same call drives the new weapon. The hit is given as JSON text, where
    // "d" is the damage coefficient.
    static void Fire(ActorData& a, const std::string& hitText) {
        engine::AnimationEvent e;
        e.functionName = "OnWeaponFire";
        e.stringParameter = hitText;
        a.components->weaponsManager->OnWeaponFire(e);
    }
    // A bot with an AI controller that keeps its warnings, driving it here.
    SpyAi& Defender(const Vector3& at, int player, int team, float yaw) {
        // The spy takes the place of the bot's AI controller and is initialised by hand. It
        // records a warning and declines it, so the bot does not evade. Both switches start on, so
        // a defender qualifies unless its test turns one off.
        ActorData* d = Fighter(at, player, team, yaw);
        auto* spy = d->gameObject()->AddComponent<SpyAi>();
        d->components->controllerAi = spy;
        spy->Init(*d->components);
        spy->aiEnabled = true;
        d->isMine = true;
        return *spy;
    }
};

TEST_F(MeleeWeapons, AnAnimatedSwingStrikesAtItsFireEventOnceWithItemTimesStatTimesCoefficient) {
    ActorData* bot = Fighter({0, 0, 0}, kAttacker, kTeamA);
    ActorData* target = Fighter({0, 0, 1.4f}, kEnemy, kTeamB, 180);
    Frames(2);
    auto& sword = Arm<WeaponMeleeRayFan>(*bot, "Weapon_IronSword", 50);
    Frames(1);
    bot->SetAttackMultiplierStrength(1.2f);
    // 1000 health keeps the target standing after a hit of 90, so the loss can be measured and the
    // later block can be tested on the same fighter.
    target->SetHealthMax(1000);
    target->SetHealth(1000);
    const float health = target->GetHealth();
    // The Slash action (the sword's attack) fires its hit at 0.45 of its length: damage 1.5.
    bot->components->animationManager->EnterAction(true, true, ActionIkPolicy::Keep, false,
                                                   sword.attackAnimationIndex, false);
    // The swing is run a frame at a time until the clip's event lands the hit; the bound of 100
    // turns a swing that never strikes into a failure and not an endless loop.
    int frames = 0;
    while (Hits(*target) == 0 && frames++ < 100) Frames(1);
    ASSERT_EQ(Hits(*target), 1) << "struck within " << frames << " frames";
    // The shot carries 50 * 1.2 = 60, and the hit's 1.5 then makes 90 on the bullet. The health
    // lost is that 90 times the factor the target's own stats report.
    EXPECT_FLOAT_EQ(sword.shotDamage, 60);
    EXPECT_FLOAT_EQ(sword.rayFanBullet->damage, 90);
    EXPECT_FLOAT_EQ(health - target->GetHealth(), 90 * Stats(*target).GetLastTotalFactor());
    // The extra frames let the rest of the swing pass, so a late second hit would show up in the
    // count.
    Frames(40);
    EXPECT_EQ(Hits(*target), 1) << "three hit boxes, one hit per swing";
    EXPECT_TRUE(HitCollidersOn(*bot));
    EXPECT_EQ(Hits(*bot), 0);

    // A blocking target (back in reach after its knock-back): the blocked clip of the sound set.
    target->transform()->SetPosition({0, 0, 1.4f});
    target->SetBlockPower(0.5f);
    // Under a controller with no input of its own, only the test's wish keeps the guard up (as
    // if it held a weapon that can block).
    target->components->weaponsManager->canBlock = true;
    Root(*target).SetPlayerControlled(true);
    target->components->controllerPlayer->blockingIntentionManual = true;
    Frames(2);
    // The guard is checked before the blow; otherwise a guard that failed to rise would show up
    // only as a wrong hit result.
    ASSERT_TRUE(target->components->animationManager->IsBlocking());
    Fire(*bot, R"({"d":1.0,"a":0})");
    Frames(2);
    EXPECT_EQ(sword.rayFanBullet->lastHitResult, HitResult::Blocked);
    ASSERT_NE(sword.rayFanBullet->lastHitClip(), nullptr);
    EXPECT_EQ(sword.rayFanBullet->lastHitClip()->name, "blade_blocked_01");
}

TEST_F(MeleeWeapons, AStrikeThatFailsLeavesTheOwnersHitBoxesAsTheyWere) {
    ActorData* bot = Fighter({0, 0, 0}, kAttacker, kTeamA);
    Frames(2);
    auto& axe = Arm<WeaponMeleeSimple>(*bot, "Weapon_BattleAxe", 20);
    GameObject* volume = axe.simpleBullet->gameObject();
    // The axe's own volume is replaced on the same object. Only `meleeBullet` is assigned;
    // InitTransform has to find the simple form in it again, which the assertion below confirms.
    engine::DestroyImmediate(axe.simpleBullet.Get());
    axe.meleeBullet = volume->AddComponent<ThrowingCapsule>();
    axe.InitTransform();
    ASSERT_NE(axe.simpleBullet.TryGet(), nullptr);
    // Both starting states are needed: a weapon that simply switched the boxes on after its strike
    // would pass with `true` and fail with `false`.
    for (bool before : {true, false}) {
        SCOPED_TRACE(before);
        Stats(*bot).SetHitCollidersEnabled(before);
        EXPECT_THROW(axe.ConsumeShot(), std::runtime_error);
        // The colliders themselves and the flag kept by the stats are compared separately, since
        // the two must not drift apart when the strike throws.
        EXPECT_EQ(HitCollidersOn(*bot), before);
        EXPECT_EQ(Stats(*bot).HitCollidersEnabled(), before);
    }
}

TEST_F(MeleeWeapons, TheWarningReachesFacingEnemyBotsRunHereInTheSphereAtMostFive) {
    ActorData* bot = Fighter({0, 0, 0}, kAttacker, kTeamA);
    Frames(2);
    auto& mace = Arm<WeaponMeleeRayShield>(*bot, "Weapon_SteelMace", 20);
    // A reach of 2 makes a sphere of radius 1 centred 1 ahead, so it starts at the attacker and
    // ends at the reach.
    mace.fireRange = 2;
    struct Case {
        const char* what;
        float yaw;
        int team;
        bool mine, aiOn, warned;
    };
    std::vector<std::pair<const Case*, SpyAi*>> spies;
    // The attacker looks along yaw 0, so a defender at 180 looks straight back at it. 120 degrees
    // still counts as facing and 90 no longer does. The cases after those keep the head-on yaw and
    // change one condition each.
    static const Case cases[] = {{"head-on", 180, kTeamB, true, true, true},
                                 {"120 degrees", 120, kTeamB, true, true, true},
                                 {"from the side", 90, kTeamB, true, true, false},
                                 {"from behind", 0, kTeamB, true, true, false},
                                 {"an ally", 180, kTeamA, true, true, false},
                                 {"a human", 180, kTeamB, true, false, false},
                                 {"run on another client", 180, kTeamB, false, true, false}};
    int i = 0;
    for (const Case& c : cases) {
        // Steps of 0.9 rad end at 5.4, short of a full turn, so the seven places differ. The ring
        // of 0.45 around z 1 keeps them all well inside the sphere, leaving facing, team and the
        // two switches to decide.
        const float a = static_cast<float>(i) * 0.9f;
        SpyAi& spy =
            Defender({0.45f * std::cos(a), 0, 1 + 0.45f * std::sin(a)}, kEnemy + 10 + i, c.team, c.yaw);
        ++i;
        spies.emplace_back(&c, &spy);
    }
    Frames(1);
    // Defender turned both switches on; the case's own values go in here, with no frame between
    // them and the warning.
    for (auto& [c, spy] : spies) {
        auto* d = spy->gameObject()->GetComponent<ActorData>();
        d->isMine = c->mine;
        spy->aiEnabled = c->aiOn;
    }
    // Fewer than five in range: every qualifying defender is seen.
    mace.WarnDefenders();
    const engine::Transform& at = *mace.transform();
    EXPECT_LT(engine::Vector3::Distance(mace.warningCenter, at.position() + at.forward()), 1e-5f)
        << "reach 2: centre 1 ahead";
    for (auto& [c, spy] : spies) {
        SCOPED_TRACE(c->what);
        EXPECT_EQ(spy->warnings.size(), c->warned ? 1u : 0u);
    }
    // The first entry is the head-on defender. The warning carries the attacker's team, half the
    // reach as radius, and the item's 20 damage, as no strength multiplier was set.
    const SpyAi::Warning& w = spies[0].second->warnings.at(0);
    EXPECT_TRUE(w.parry);
    EXPECT_EQ(w.team, kTeamA);
    EXPECT_FLOAT_EQ(w.radius, 1);
    EXPECT_FLOAT_EQ(w.damage, 20);
    EXPECT_FLOAT_EQ(w.duration, mace.GetAttackDuration());
}

TEST_F(MeleeWeapons, OfSixBotsInTheSphereAtMostFiveAreWarned) {
    ActorData* bot = Fighter({0, 0, 0}, kAttacker, kTeamA);
    Frames(2);
    auto& mace = Arm<WeaponMeleeRayShield>(*bot, "Weapon_SteelMace", 20);
    // The sphere is now centred 1.5 ahead with a radius of 1.5. The six bots stand 0.8 from that
    // centre, about 60 degrees apart, so all of them are in range.
    mace.fireRange = 3;
    bot->collider->SetEnabled(false);  // its own body would take one of the five places
    std::vector<SpyAi*> spies;
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * 1.047f;
        spies.push_back(
            &Defender({0.8f * std::cos(a), 0, 1.5f + 0.8f * std::sin(a)}, kEnemy + 10 + i, kTeamB, 180));
    }
    Frames(1);
    mace.WarnDefenders();
    // Only the total is compared, because which bot is left out is not part of the rule.
    size_t warned = 0;
    for (SpyAi* s : spies) warned += s->warnings.size();
    EXPECT_EQ(warned, 5u);
}

TEST_F(MeleeWeapons, TheAdvancedSweepSamplesByRotationOnlyInsideItsWindowOncePerTargetPerAttack) {
    ActorData* bot = Fighter({0, 0, 0}, kAttacker, kTeamA);
    ActorData* target = Fighter({0.35f, 0, 1.5f}, kEnemy, kTeamB, 180);
    Frames(2);
    auto& sword = Arm<WeaponMeleeAdvanced>(*bot, "Weapon_Greatsword", 50);
    Frames(1);
    bot->SetAttackMultiplierStrength(1.2f);
    // The hilt is turned by hand in place of an animation, so the angle between two sweeps is
    // known exactly.
    engine::Transform& hilt = *sword.hiltTransform;
    auto turn = [&](float yaw) { hilt.SetLocalEulerAngles({0, yaw, 0}); };
    turn(60);
    sword.BeginShot();
    sword.Sweep();
    EXPECT_EQ(sword.lastSampleCount(), 0) << "cold before the first fire event";
    // A coefficient of 0.5 is just enough to open the window, and it also scales the blow: 50 *
    // 1.2 * 0.5 = 30.
    Fire(*bot, R"({"d":0.5})");
    EXPECT_FLOAT_EQ(sword.advancedBullet->damage, 50 * 1.2f * 0.5f);
    EXPECT_EQ(sword.advancedBullet->teamId, kTeamA);
    struct Step {
        float yaw;
        int samples;
    };
    // The counts fit one sample for each whole 10 degrees turned since the last sweep, and at
    // least one: 60 to 75 gives 1, 75 to 100 gives 2, 100 to 10 gives 9, and a still blade gives
    // 1. A fast blade thus leaves no wide gap between rays.
    for (const Step s : {Step{60, 1}, Step{75, 1}, Step{100, 2}, Step{10, 9}, Step{10, 1}}) {
        SCOPED_TRACE(s.yaw);
        turn(s.yaw);
        sword.Sweep();
        EXPECT_EQ(sword.lastSampleCount(), s.samples);
    }
    // The blade swept across the target: struck once for this attack.
    EXPECT_EQ(Hits(*target), 1);
    // 0.49 lies just under the opening value, so this event closes the window and the turn to -40
    // is not sampled.
    Fire(*bot, R"({"d":0.49})");
    turn(-40);
    sword.Sweep();
    EXPECT_EQ(sword.lastSampleCount(), 0) << "closed below 0.5";
    // The window opens again without a BeginShot, so the target struck earlier is still remembered
    // and the count stays at 1.
    Fire(*bot, R"({"d":1.0})");
    turn(0);
    sword.Sweep();
    EXPECT_GT(sword.lastSampleCount(), 0);
    EXPECT_EQ(Hits(*target), 1) << "a second window of the same attack";
    // BeginShot forgets the struck targets but leaves the window as the last event set it, so this
    // sweep strikes without another fire event.
    sword.BeginShot();
    sword.Sweep();
    EXPECT_EQ(Hits(*target), 2) << "the next attack strikes again";
    EXPECT_TRUE(HitCollidersOn(*bot));
}

TEST_F(MeleeWeapons, TheFormsShapeTheirEffectsFromTheFireEvents) {
    ActorData* bot = Fighter({0, 0, 0}, kAttacker, kTeamA);
    Frames(2);
    auto& sword = Arm<WeaponMeleeRayFan>(*bot, "Weapon_IronSword", 20);
    Fire(*bot, R"({"a":90,"t":0.5,"fm":1})");
    EXPECT_TRUE(sword.applyHitDirectionAsBladeDirection);
    // The expected size is 2.2 * 1.1 = 2.42; the plain 2.2 returns for the thrust below.
    EXPECT_FLOAT_EQ(sword.slashEffect->localScale().x, 2.2f * 1.1f);
    EXPECT_FLOAT_EQ(sword.slashEffectParticles->main.startLifetime.constant(), 1.5f);
    EXPECT_FLOAT_EQ(sword.slashEffectParticles->rotationOverLifetime.z.constant(), 1.0f);
    // Euler angles are read back between 0 and 360, so a turn of -75 is compared as 285.
    EXPECT_NEAR(sword.slashEffectParticles->transform()->localEulerAngles().y, 360 - 75, 1e-3f);
    EXPECT_TRUE(sword.slashEffectParticles->isPlaying());
    Fire(*bot, R"({"a":30.9,"fm":2})");
    EXPECT_FALSE(sword.applyHitDirectionAsBladeDirection);
    EXPECT_FLOAT_EQ(sword.thrustEffect->localScale().x, 2.2f);
    EXPECT_TRUE(sword.thrustEffectParticles->isPlaying());
    // The mode is changed after an event that left the flag off, so the flag coming on at an angle
    // of 31 is the work of this setting.
    sword.bladeHitDirectionMode = BladeHitDirectionMode::Always;
    Fire(*bot, R"({"a":31})");
    EXPECT_TRUE(sword.applyHitDirectionAsBladeDirection);
    // The fan opens 0.1 to the body's right of its centre and hangs on the body.
    const engine::Transform& center = *bot->components->centerPoint;
    EXPECT_LT(engine::Vector3::Distance(sword.rayFanBullet->transform()->position(),
                                        center.position() + center.right() * 0.1f),
              1e-4f);
    // The fan is a child of the body's model and not of the weapon, so it does not go away with
    // the weapon by parentage alone; the test of recreated weapons below covers that.
    EXPECT_EQ(sword.rayFanBullet->transform()->parent(), bot->components->modelTransform.Get());

    auto& mace = Arm<WeaponMeleeRayShield>(*bot, "Weapon_SteelMace", 20);
    // The tip is placed by hand so that the expected effect size does not hang on the template's
    // blade length.
    mace.bladeTip->SetLocalPosition({0, 0, 1.2f});
    Fire(*bot, R"({"a":120,"r":45})");
    EXPECT_FLOAT_EQ(mace.slashEffect->localScale().x, 1.7f);

    auto& axe = Arm<WeaponMeleeSimple>(*bot, "Weapon_BattleAxe", 20);
    // The effect is first moved off its place, so finding it at zero shows that the fire event put
    // it back.
    axe.slashEffect->SetLocalPosition({1, 2, 3});
    Fire(*bot, R"({"r":90})");
    EXPECT_EQ(axe.slashEffect->localPosition(), engine::Vector3::zero);
    EXPECT_NEAR(axe.slashEffect->localEulerAngles().z, 90, 1e-3f);
    EXPECT_LT(engine::Vector3::Distance(axe.simpleBullet->transform()->position(), center.position()), 1e-4f);
}

TEST_F(MeleeWeapons, ARecreatedRayFanWeaponLeavesNoHitVolumeOnTheBody) {
    ActorData* bot = Fighter({0, 0, 0}, kAttacker, kTeamA);
    Frames(2);
    // Only active fans are counted, so one that is kept but switched off does not add to the
    // number.
    auto count = [] {
        int live = 0;
        for (auto* b : engine::FindObjectsOfType<BulletMeleeRayFan>())
            live += b->isActiveAndEnabled() ? 1 : 0;
        return live;
    };
    const int before = count();
    for (int i = 0; i < 3; ++i) {
        Arm<WeaponMeleeRayFan>(*bot, "Weapon_IronSword", 20);
        Frames(1);
    }
    EXPECT_EQ(count(), before) << "the old weapons' fans went back with them";
    // The loop dropped the references Arm returned, so the sword now drawn is fetched from the
    // manager.
    auto& sword = *dynamic_cast<WeaponMeleeRayFan*>(bot->components->weaponsManager->primaryWeapon());
    BulletMeleeRayFan* fan = sword.rayFanBullet.Get();
    // The Ref is taken while the fan is alive. After the destruction it can still be asked whether
    // its object lives, which the raw pointer could not.
    engine::Ref<BulletMeleeRayFan> fanRef(fan);
    engine::Destroy(sword.gameObject());
    Frames(1);
    EXPECT_FALSE(fanRef.IsLive()) << "destroyed with its weapon";
}

TEST_F(MeleeWeapons, AMisbuiltWeaponSaysSoOnceAndNeverStrikes) {
    ActorData* bot = Fighter({0, 0, 0}, kAttacker, kTeamA);
    ActorData* target = Fighter({0, 0, 1.2f}, kEnemy, kTeamB, 180);
    Frames(2);
    auto& mace = Arm<WeaponMeleeRayShield>(*bot, "Weapon_SteelMace", 20);
    GameObject* volume = mace.rayShieldBullet->gameObject();
    engine::DestroyImmediate(mace.rayShieldBullet.Get());
    // A simple volume is put where the mace expects its ray shield, and InitTransform is run again
    // to make the weapon look at it.
    mace.meleeBullet = volume->AddComponent<BulletMeleeSimple>();
    // Clearing here limits the count to messages from InitTransform and the three events after it.
    // One message in all means that the later events do not repeat it.
    logs.clear();
    mace.InitTransform();
    for (int i = 0; i < 3; ++i) Fire(*bot, R"({"d":1})");
    EXPECT_EQ(Hits(*target), 0);
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& l) {
                                return l.find("Wrong bullet type attached to weapon ") != std::string::npos;
                            }),
              1);
    // No hit volume at all: the swing still costs, warns and strikes nothing.
    mace.meleeBullet.Reset();
    EXPECT_FALSE(mace.PrepareBullet());
    EXPECT_NO_THROW(Fire(*bot, R"({"d":1})"));
}

TEST_F(MeleeWeapons, DrawingATwoHandedMeleeWeaponPutsTheSecondHandOnItsGrip) {
    ActorData* bot = Fighter({0, 0, 0}, kAttacker, kTeamA);
    Frames(2);
    engine::Transform& pivot = *bot->components->holdPivot;
    // The resting place is read before a weapon is drawn, as drawing the two-handed one moves the
    // pivot.
    const Vector3 rest = pivot.localPosition();
    auto& sword = Arm<WeaponMeleeAdvanced>(*bot, "Weapon_Greatsword", 20);
    ASSERT_TRUE(sword.type()->twoHanded);
    EXPECT_EQ(pivot.localPosition(), Vector3(-sword.twoHandedGripOffset, 0, 0));
    // The pivot is put back by hand, so any difference after the axe is drawn would be the axe's
    // doing.
    pivot.SetLocalPosition(rest);
    Arm<WeaponMeleeSimple>(*bot, "Weapon_BattleAxe", 20);
    EXPECT_EQ(pivot.localPosition(), rest) << "one-handed: left alone";
}

TEST_F(MeleeWeapons, FireEventsNameTheContentsHitRecordsAndBrokenRecordsAreRefused) {
    ActorData* bot = Fighter({0, 0, 0}, kAttacker, kTeamA);
    Frames(2);
    auto& sword = Arm<WeaponMeleeAdvanced>(*bot, "Weapon_Greatsword", 20);
    engine::AnimationEvent e;
    e.functionName = "OnWeaponFire";
    // Here the event names a hit record of the content and carries no hit text of its own.
    e.objectReferenceParameter = "HeavySmashOpen";
    bot->components->weaponsManager->OnWeaponFire(e);
    EXPECT_FLOAT_EQ(sword.damageCoefficient, 2);
    EXPECT_FLOAT_EQ(sword.blockPierceCoefficient, 0.5f);
    // The record's block pierce value reaches the bullet as its hit parameter.
    EXPECT_FLOAT_EQ(sword.advancedBullet->hitParameter, 0.5f);
    e.objectReferenceParameter = "HeavySmashClose";
    bot->components->weaponsManager->OnWeaponFire(e);
    // The closing record works by the same rule as the 0.49 above: its coefficient lies under the
    // opening value, so the sweep stops.
    EXPECT_LT(sword.damageCoefficient, WeaponMeleeAdvanced::kWindowOpen);

    struct Case {
        const char* text;
        const char* says;
    };
    // The cases are a coefficient out of range, a name used twice, a negative angle, an unknown
    // field and a missing list. Each is paired with a piece of text its message must contain.
    for (const Case& c :
         {Case{R"({"hitRecords": [{"name": "Bad", "damageCoefficient": 1e9}]})",
               "hits.json: hitRecords[0]: field damageCoefficient"},
          Case{R"({"hitRecords": [{"name": "Bad"}, {"name": "Bad"}]})", "used twice"},
          Case{R"({"hitRecords": [{"name": "Bad", "slashEffectArkAngle": -5}]})", "slashEffectArkAngle"},
          Case{R"({"hitRecords": [{"name": "Bad", "colour": 3}]})", "colour"},
          Case{R"({"records": []})", "hitRecords must be a list"}}) {
        SCOPED_TRACE(c.text);
        // The error is caught by hand because its text is examined too, so that a maintainer of
        // the content is told which field is wrong.
        try {
            AnimationEventData::ParseRecords(c.text, "hits.json");
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& err) {
            EXPECT_NE(std::string(err.what()).find(c.says), std::string::npos) << err.what();
        }
        // A refused text leaves nothing behind, even where part of it was good: in the second case
        // the first "Bad" is valid by itself and still must not be found.
        EXPECT_EQ(AnimationEventData::Find("Bad"), nullptr) << "nothing registered";
    }
}

TEST_F(MeleeWeapons, WithoutAnEffectsManagerTheShotCarriesTheEmptyList) {
    ActorData* bot = Fighter({0, 0, 0}, kAttacker, kTeamA);
    Frames(2);
    auto& axe = Arm<WeaponMeleeSimple>(*bot, "Weapon_BattleAxe", 20);
    axe.weaponEffectsManager.Reset();
    // A leftover effect is planted first, so the empty list afterwards shows that PrepareBullet
    // cleared it and did not merely find it empty. The shot is still prepared, and the bullet
    // receives the emptied list.
    axe.shotEffects = {ActorEffectActivator{}};
    ASSERT_TRUE(axe.PrepareBullet());
    EXPECT_TRUE(axe.shotEffects.empty());
    EXPECT_TRUE(axe.simpleBullet->effects.empty());
}

}  // namespace
}  // namespace meleetest

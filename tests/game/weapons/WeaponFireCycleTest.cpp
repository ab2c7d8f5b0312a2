// The weapon's fire cycle frame by frame at 0.02 s: start delay, bursts, heat, ammunition and
// the shot announcement threshold.
#include <cmath>

#include "tests/game/weapons/WeaponRig.h"

namespace weapontest {
namespace {

// The tests step the rig by whole frames of kFrame and then read the shot times that its weapon
// recorded.
class FireCycle : public enginetest::EngineTest {
protected:
    Rig rig;
};

TEST_F(FireCycle, StartDelayHoldsTheFirstShotAndARePressRestartsIt) {
    rig.Build(true, false, 600, [](Weapon& w) { w.startFireDelay = 0.5f; });
    rig.Run(1);
    rig.weapon->SetTriggerHeld(true);  // a second press while held starts nothing new
    // 1 + 20 frames make 0.42 s, still short of the 0.5 s delay.
    rig.Run(20);
    ASSERT_TRUE(rig.weapon->shots.empty());
    rig.Run(10, false);  // released at 0.42 s: the delay starts over at the next press
    rig.Run(20);
    EXPECT_TRUE(rig.weapon->shots.empty()) << "0.4 s after the re-press";
    // 28 frames after the re-press make 0.56 s, enough for the delay plus the frames allowed
    // below.
    rig.Run(8);
    ASSERT_FALSE(rig.weapon->shots.empty());
    // The second press comes after 1 + 20 + 10 frames.
    const float pressedAt = 31 * kFrame;
    EXPECT_GE(rig.weapon->shots.front() - pressedAt, 0.5f - 1e-4f);
    // A shot can only leave on a frame, so up to two frames beyond the exact delay are accepted.
    EXPECT_LE(rig.weapon->shots.front() - pressedAt, 0.5f + 2 * kFrame + 1e-4f);
}

TEST_F(FireCycle, BurstsOfThreeAfterTheFirstShotStartsThePause) {
    rig.Build(true, false, 600, [](Weapon& w) {
        w.burstSize = 3;
        w.burstCooldownTime = 0.5f;
        w.infiniteAmmo = false;
        w.startAmmo = 100;
    });
    rig.Run(150);  // 3 s
    const auto& s = rig.weapon->shots;
    // The table below goes up to the gap after shot 6, which reads shot 7, so eight shots are the
    // least that keeps the indexes in range.
    ASSERT_GE(s.size(), 8u);
    // Gaps: the first shot alone, then groups of three at the 0.1 s interval, each group after a
    // pause of about half a second.
    struct Gap {
        size_t after;
        bool pause;
    };
    for (const Gap g : {Gap{0, true}, Gap{1, false}, Gap{2, false}, Gap{3, true}, Gap{4, false},
                        Gap{5, false}, Gap{6, true}}) {
        const float gap = s[g.after + 1] - s[g.after];
        if (g.pause)
            EXPECT_GT(gap, 0.5f) << "gap after shot " << g.after;
        else
            EXPECT_NEAR(gap, 0.1f, kFrame + 1e-4) << "gap after shot " << g.after;
    }
}

TEST_F(FireCycle, OverheatJumpsTo125AndBlocksForFiveSixthsOfASecondOnlyForTheLocalPlayer) {
    struct Case {
        bool localPlayer;
        bool blocks;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.localPlayer ? "local player" : "other actor");
        // Each case starts from an empty runtime and a new rig, so heat and shots of the previous
        // case cannot leak in.
        engine::Runtime::Reset();
        rig = Rig{};
        rig.Build(true, c.localPlayer, 600, [](Weapon& w) {
            w.heatPerShot = 0.3f;
            w.infiniteAmmo = false;  // a weapon that counts nothing and has no bursts never heats
            w.startAmmo = 1000;
        });
        float peak = 0, blockedFor = 0;
        for (int i = 0; i < 100; ++i) {
            rig.Run(1);
            if (rig.weapon->isOverheated()) {
                // blockedFor is still 0 only on the first overheated frame, so later frames,
                // already cooling, do not overwrite the peak.
                if (blockedFor == 0) peak = rig.weapon->currentHeat();  // the frame it tipped over
                blockedFor += kFrame;
            }
        }
        if (c.blocks) {
            EXPECT_FLOAT_EQ(peak, 1.25f);
            // Cooling 0.3/s from 1.25 to 1 is 0.8333 s, counted in whole frames per overheat.
            const auto& s = rig.weapon->shots;
            // At least one shot must follow a block, otherwise the longest gap would be an
            // ordinary 0.1 s one.
            ASSERT_GE(s.size(), 5u);
            float longest = 0;
            for (size_t i = 1; i < s.size(); ++i) longest = std::max(longest, s[i] - s[i - 1]);
            // The block is measured as the longest pause between shots and not from blockedFor,
            // which adds up every overheat within the 2 s.
            EXPECT_NEAR(longest, 0.8333f, 2 * kFrame);
        } else {
            EXPECT_EQ(blockedFor, 0);
            EXPECT_EQ(rig.weapon->shots.size(), 20u);  // one every 0.1 s for 2 s
        }
    }
}

TEST_F(FireCycle, AmmunitionPickUpsStopAtTwiceTheStartAndAnEmptyWeaponAsksForAnotherChoice) {
    rig.Build(true, false, 600, [](Weapon& w) {
        w.infiniteAmmo = false;
        w.startAmmo = 10;
    });
    EXPECT_EQ(rig.weapon->GetAmmo(), 10);
    rig.weapon->AddAmmo(15);
    // 10 + 15 would be 25, but the cap is twice the starting 10.
    EXPECT_EQ(rig.weapon->GetAmmo(), 20);
    rig.weapon->AddAmmo(5);
    EXPECT_EQ(rig.weapon->GetAmmo(), 20);
    rig.weapon->SetAmmo(-1);
    EXPECT_EQ(rig.weapon->GetAmmo(), 0) << "network states stay within 0..maxAmmo";
    rig.weapon->SetAmmo(300);
    EXPECT_EQ(rig.weapon->GetAmmo(), 20);
    // Two rounds at 0.1 s apart are gone well within the 30 frames, or 0.6 s, that follow.
    rig.weapon->SetAmmo(2);
    rig.Run(30);
    EXPECT_EQ(rig.weapon->shots.size(), 2u);
    EXPECT_EQ(rig.weapon->GetAmmo(), 0);
    // The weapon has already been asking since it ran empty, so only the increase over the next
    // five frames is compared.
    const int before = rig.manager->weaponChoiceRequests();
    rig.Run(5);
    EXPECT_EQ(rig.manager->weaponChoiceRequests() - before, 5) << "every frame while held and empty";
    rig.weapon->AddAmmo(-3);
    EXPECT_EQ(rig.weapon->GetAmmo(), 0) << "never below 0";
}

TEST_F(FireCycle, InfiniteAmmunitionWithoutBurstsNeitherCountsNorHeats) {
    rig.Build(true, true, 600, [](Weapon& w) { w.heatPerShot = 0.5f; });
    const int before = rig.weapon->GetAmmo();
    // Spending and picking up are both tried, since either one could move a count that is meant to
    // stand still.
    rig.weapon->AddAmmo(-1);
    rig.weapon->AddAmmo(5);
    EXPECT_EQ(rig.weapon->GetAmmo(), before);
    EXPECT_EQ(rig.weapon->currentHeat(), 0);
}

TEST_F(FireCycle, ARemoteCopyFollowsTheTriggerAndItsAmmunitionNeverGoesBelowZero) {
    // Each setting here would hold back an owner's weapon: one round, bursts of two with a 1 s
    // pause, and full heat after one shot.
    rig.Build(false, false, 600, [](Weapon& w) {
        w.infiniteAmmo = false;
        w.startAmmo = 1;
        w.burstSize = 2;
        w.burstCooldownTime = 1;
        w.heatPerShot = 1;
    });
    rig.Run(50);
    // 50 frames are 1 s, which gives ten shots at 0.1 s apart. They spend ten times the one round
    // available, and the count stops at 0.
    EXPECT_EQ(rig.weapon->shots.size(), 10u) << "no bursts, heat or ammunition gate on a copy";
    EXPECT_EQ(rig.weapon->GetAmmo(), 0);
    EXPECT_FALSE(rig.weapon->isOverheated());
}

TEST_F(FireCycle, OnlyWeaponsSlowerThan120ShotsAMinuteAnnounceTheirShots) {
    struct Case {
        float speed;
        bool announces;
    };
    // 120 shots a minute is one every 0.5 s. The limit itself no longer announces, so 119 and 120
    // lie on either side of it.
    for (const Case c : {Case{119, true}, Case{120, false}, Case{60, true}}) {
        SCOPED_TRACE(c.speed);
        engine::Runtime::Reset();
        rig = Rig{};
        rig.Build(true, false, c.speed, [](Weapon& w) { w.sendShootRPC = true; });
        rig.agent->inRoom = true;
        // 0.2 s is shorter than the interval at any of these speeds, so exactly one shot is fired
        // and at most one announcement can follow.
        rig.Run(10);
        EXPECT_EQ(rig.weapon->syncsShots(), c.announces);
        EXPECT_EQ(rig.weapon->shots.size(), 1u);
        EXPECT_EQ(rig.agent->sentShootAnims.size(), c.announces ? 1u : 0u);
        if (c.announces) {
            EXPECT_EQ(rig.agent->sentShootAnims.front(), 7);
        }
    }
}

TEST_F(FireCycle, AnAttackSpeedNotAboveZeroIsRefusedNamingTheItem) {
    // The time between shots is 60 divided by the speed, which has no usable value at 0 and is
    // negative below it.
    for (const float speed : {0.0f, -30.0f}) {
        engine::Runtime::Reset();
        // Emptied for each speed, so the last entry checked below belongs to this case.
        logs.clear();
        rig = Rig{};
        rig.Build(true, false, speed, [](Weapon&) {});
        rig.Run(20);
        EXPECT_TRUE(rig.weapon->isRefused());
        EXPECT_TRUE(rig.weapon->shots.empty());
        ASSERT_FALSE(logs.empty());
        EXPECT_NE(logs.back().find("Test Gun"), std::string::npos) << logs.back();
    }
}

}  // namespace
}  // namespace weapontest

// Warnings to AI actors on a shot's path: the facing rule, the team rule, walls ending the path
// and the shooter's own barriers not ending it, and actors simulated elsewhere left alone.
#include <vector>

#include "game/actor/ActorControllerAi.h"
#include "tests/game/bullets/BulletRig.h"

namespace bullettest {
namespace {

// An AI controller that records the warnings it gets.
class WarnedAi : public VDR::ActorControllerAi {
public:
    struct Warning {
        bool melee;
        int team;
        Vector3 from, to;
        float radius, damage, duration;
    };
    std::vector<Warning> warnings;
    bool TryEvadeIncomingAttack(bool melee, int team, const Vector3& from, const Vector3& to, float radius,
                                float damage, float duration) override {
        warnings.push_back({melee, team, from, to, radius, damage, duration});
        return false;
    }
};

class Warnings : public BulletTest {
protected:
    // An AI actor at `position` facing along `facing` degrees of yaw (0: +z).
    WarnedAi& Bot(const Vector3& position, float facing, int team = 1) {
        ActorData& a =
            Character(position, 50 + static_cast<int>(bots.size()), team, Quaternion::Euler(0, facing, 0));
        auto* ai = a.gameObject()->AddComponent<WarnedAi>();
        ai->aiEnabled = true;
        a.components->controllerAi = ai;
        bots.push_back(&a);
        return *ai;
    }
    std::vector<ActorData*> bots;
};

TEST_F(Warnings, OnlyEnemiesFacingTheShotWithinSixtyDegreesAreWarned) {
    WarnedAi& facing = Bot({0, 0, 6}, 180);
    WarnedAi& aside = Bot({1.2f, 0, 10}, 125);  // 125 degrees from the shot: warned
    WarnedAi& away = Bot({-1.2f, 0, 10}, 60);   // looking the way the shot flies
    WarnedAi& mate = Bot({0, 0, 14}, 180, 0);
    ProbeBullet& b = Shot({0, 1, 0}, 99, 9, 0, 25);
    b.range = 20;
    b.WarnAlongLine();
    ASSERT_EQ(facing.warnings.size(), 1u);
    EXPECT_EQ(aside.warnings.size(), 1u);
    EXPECT_TRUE(away.warnings.empty());
    EXPECT_TRUE(mate.warnings.empty()) << "the shooter's team";
    const auto& w = facing.warnings[0];
    EXPECT_TRUE(w.melee) << "blockable shots may be parried";
    EXPECT_EQ(w.team, 0);
    EXPECT_FLOAT_EQ(w.damage, 25);
    EXPECT_FLOAT_EQ(w.duration, 2);
    EXPECT_NEAR(w.from.z, 1, 1e-5) << "the sweep starts one radius down the path";
    EXPECT_NEAR(w.to.z, 20, 1e-4);

    // Chance 0 warns only when the draw is exactly 0.
    b.damageWarningChance = 0;
    b.warningPathReady = false;
    b.WarnAlongLine();
    EXPECT_EQ(facing.warnings.size(), 1u);
}

TEST_F(Warnings, AWallEndsThePathAndTheShootersOwnBarrierDoesNot) {
    WarnedAi& behindWall = Bot({0, 0, 10}, 180);
    WarnedAi& behindBarrier = Bot({4, 0, 10}, 180);
    Wall({0, 1, 6}, {1.5f, 4, 0.5f});
    MakeBarrier({4, 1, 6}, {1.5f, 4, 0.5f}, 0);
    Frames(1);
    ProbeBullet& b = Shot({0, 1, 0}, 99, 9, 0);
    b.range = 20;
    b.WarnAlongLine();
    EXPECT_TRUE(behindWall.warnings.empty());
    EXPECT_NEAR(b.warningPathEnd.z, 5.75f, 1e-3);
    ProbeBullet& c = Shot({4, 1, 0}, 99, 9, 0);
    c.range = 20;
    c.WarnAlongLine();
    EXPECT_EQ(behindBarrier.warnings.size(), 1u);
    for (const auto& ref : VDR::Barrier::AllBarriers()) EXPECT_TRUE(ref->barrierCollider->enabled());

    // An arc that meets the wall in its second segment warns along two segments and stops.
    c.transform()->SetPosition({0, 1, 0});
    c.speed = 10;
    c.gravityFactor = 0.1f;
    const float before = static_cast<float>(behindWall.warnings.size());
    c.WarnAlongArc(Vector3(0, 0, 10), 15, 3);
    EXPECT_NEAR(c.warningPathEnd.z, 5.75f, 0.05f);
    EXPECT_EQ(static_cast<float>(behindWall.warnings.size()), before);
}

TEST_F(Warnings, ActorsSimulatedOnAnotherClientAreNotWarnedHere) {
    WarnedAi& remote = Bot({0, 0, 6}, 180);
    bots.back()->isMine = false;
    WarnedAi& local = Bot({2, 0, 6}, 180);
    ProbeBullet& b = Shot({1, 1, 0}, 99, 9, 0);
    b.WarnTargetsOnPath({1, 1, 0}, {1, 1, 12}, 1.5f, false);
    EXPECT_TRUE(remote.warnings.empty());
    ASSERT_EQ(local.warnings.size(), 1u);
    EXPECT_FALSE(local.warnings[0].melee);
    // A segment shorter than its radius is swept from its true start.
    b.WarnTargetsOnPath({2, 1, 5}, {2, 1, 5.5f}, 1, true);
    ASSERT_EQ(local.warnings.size(), 2u);
    EXPECT_NEAR(local.warnings[1].from.z, 5, 1e-5);
}

TEST_F(Warnings, AProjectileWarnsAtLaunchWithThisShotsTeamAndAgainEachSecond) {
    WarnedAi& bot = Bot({0, 0, 15}, 180);
    GameObject* proto = Prototype<VDR::BulletProjectileVisible>(
        [](GameObject&, VDR::BulletProjectileVisible& p) { p.speed = 5; });
    // The pooled copy's last shot was of the bot's own team: this one's team decides.
    auto& first = Fire<VDR::BulletProjectileVisible>(proto, {0, 1.2f, 0}, Quaternion::identity, 99, 1, 20);
    EXPECT_TRUE(bot.warnings.empty());
    VDR::ObjectPoolExtensions::Recycle(first.gameObject());
    auto& second = Fire<VDR::BulletProjectileVisible>(proto, {0, 1.2f, 0}, Quaternion::identity, 99, 0, 20);
    ASSERT_EQ(&second, &first) << "the same pooled copy";
    ASSERT_EQ(bot.warnings.size(), 1u);
    EXPECT_NEAR(bot.warnings[0].to.z, 20, 1e-3) << "this shot's range";
    Frames(50);
    EXPECT_EQ(bot.warnings.size(), 1u) << "a full second has not passed";
    Frames(2);
    EXPECT_EQ(bot.warnings.size(), 2u);
}

}  // namespace
}  // namespace bullettest

// Team barriers: registration a frame after they appear, with the team of the bullet they belong
// to, and the scope that switches a team's barriers off and puts back exactly what it changed.
#include <stdexcept>

#include "tests/game/bullets/BulletRig.h"

namespace bullettest {
namespace {

using VDR::Barrier;
using VDR::BarrierScope;

bool On(Barrier& b) {
    return b.barrierCollider->enabled();
}

TEST_F(BulletTest, BarriersRegisterAFrameLaterWithTheTeamOfTheirBullet) {
    ProbeBullet& shot = Shot({0, 1, 0}, 1, 1, 1);
    Barrier& wall = MakeBarrier({0, 1, 3}, {4, 4, 0.2f}, 7);
    wall.transform()->SetParent(shot.transform());
    EXPECT_FALSE(wall.registered());
    EXPECT_FALSE(Barrier::IsTeamBarrier(wall.barrierCollider.Get(), 7));
    Frames(1);
    EXPECT_TRUE(Barrier::IsTeamBarrier(wall.barrierCollider.Get(), 1)) << "the bullet's team";
    EXPECT_FALSE(Barrier::IsTeamBarrier(&Wall({9, 1, 9}, {1, 1, 1}), 1)) << "not a barrier";

    // Enabled and disabled in one frame: never registered.
    Barrier& brief = MakeBarrier({5, 1, 0}, {1, 1, 1}, 2);
    brief.SetEnabled(false);
    Frames(2);
    EXPECT_FALSE(brief.registered());
    wall.gameObject()->SetActive(false);
    EXPECT_EQ(Barrier::AllBarriers().size(), 0u);
}

TEST_F(BulletTest, TheScopeRestoresExactlyWhatItSwitchedOffAfterFailuresAndNesting) {
    Barrier& red = MakeBarrier({0, 1, 3}, {1, 1, 1}, 0);
    Barrier& red2 = MakeBarrier({3, 1, 3}, {1, 1, 1}, 0);
    Barrier& blue = MakeBarrier({-3, 1, 3}, {1, 1, 1}, 1);
    Frames(1);

    Barrier::DisableTeamBarriers(0);
    EXPECT_FALSE(On(red));
    EXPECT_TRUE(On(blue));
    Barrier::EnableAllBarriers();
    EXPECT_TRUE(On(red) && On(red2));

    try {
        BarrierScope off(0);
        EXPECT_FALSE(On(red) || On(red2));
        throw std::runtime_error("query failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(On(red) && On(red2)) << "a failure inside never leaves them off";

    {
        BarrierScope outer(0);
        {
            BarrierScope inner(1);
            BarrierScope again(0);  // nothing left to switch off
            EXPECT_FALSE(On(blue));
        }
        EXPECT_TRUE(On(blue));
        EXPECT_FALSE(On(red)) << "the inner scopes leave the outer one's barriers off";
    }
    EXPECT_TRUE(On(red));

    // A barrier something else switched off stays off.
    red2.barrierCollider->SetEnabled(false);
    { BarrierScope off(0); }
    EXPECT_FALSE(On(red2));
}

TEST_F(BulletTest, AThrowingHitHookLeavesTheBarriersOfAnExplosionOn) {
    Character({3, 0, 0}, 5, 1);
    Barrier& own = MakeBarrier({-3, 1, 0}, {1, 2, 1}, 0);
    Frames(1);
    ProbeBullet& b = Shot({0, 1, 0}, 99, 9, 0);
    b.throwOnHit = true;
    EXPECT_THROW(b.Explode(nullptr, {0, 1, 0}, Quaternion::identity, 6, false, 0, false), std::runtime_error);
    EXPECT_TRUE(On(own));
}

}  // namespace
}  // namespace bullettest

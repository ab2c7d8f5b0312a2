// The rain, fan and capsule strikes on real physics: what shelters and what does not, the five
// the rain's query holds, the fan's angles and the ally that shields, the capsule's far end and
// the wall at its target, and hand-offs that throw or fill the shared buffer.
#include <cmath>

#include "game/actor/ActorStatsManager.h"
#include "game/combat/bullets/deferred/DeferredStrike.h"
#include "game/core/GameUtils.h"
#include "platform/engine/physics/Physics.h"
#include "tests/game/bullets/deferred/DeferredRig.h"

namespace deferredtest {
namespace {

constexpr float kDeg = 3.14159265f / 180;

class StrikeTest : public DeferredTest {
protected:
    // Where the actor's main receiver is, the point its strikes aim at.
    static Vector3 Target(ActorData& a) { return VDR::AimPoint(*a.damageReceiver); }
    static float ReceiverHeight() {
        ActorData& probe = Character({50, 0, 50}, 999, 7);
        const float h = Target(probe).y - probe.transform()->position().y;
        probe.gameObject()->SetActive(false);
        return h;
    }
    static ProbeRain& Rain(const Vector3& at, float planeHeight, int owner = kNobody, int team = 99) {
        GameObject* proto = Prototype<ProbeRain>([=](GameObject& go, ProbeRain& b) {
            b.warmUpTime = 0;
            b.overlapCapsuleRadius = 1.5f;
            b.overlapCapsulePoint0 = Child(go, "P0", {-4, 1, 0});
            b.overlapCapsulePoint1 = Child(go, "P1", {4, 1, 0});
            b.raycastPoint = Child(go, "Sky", {0, planeHeight, 0});
            b.raycastPoint->SetLocalRotation(Quaternion::Euler(90, 0, 0));  // facing down
        });
        return Launch<ProbeRain>(proto, at, 0, 0, owner, team, 10, 5);
    }
    static ProbePlane& Fan(const Vector3& at, int owner = kNobody, int team = 99, float activeTime = 0) {
        GameObject* proto = Prototype<ProbePlane>([](GameObject&, ProbePlane& b) { b.warmUpTime = 0; });
        return Launch<ProbePlane>(proto, at, 0, activeTime, owner, team, 10, 8);
    }
    static GameObject* CapsulePrototype() {
        return Prototype<ProbeCapsule>([](GameObject& go, ProbeCapsule& b) {
            b.warmUpTime = 0;
            b.overlapCapsuleRadius = 0.75f;
            b.overlapCapsulePoint_0 = Child(go, "Near");
            b.overlapCapsulePoint_1 = Child(go, "Far");
        });
    }
    static ProbeCapsule& Capsule(const Vector3& at, float range, int owner = kNobody, int team = 99,
                                 float activeTime = 0) {
        return Launch<ProbeCapsule>(CapsulePrototype(), at, 0, activeTime, owner, team, 10, range);
    }
    static bool Damaged(ActorData& a) { return Health(a) < a.GetHealthMax(); }
};

TEST_F(StrikeTest, TheRainSparesWhatARoofShelters) {
    const float h = ReceiverHeight();
    ActorData& open = Character({-3, 0, 0}, 11, 1);
    ActorData& roofed = Character({0, 0, 0}, 12, 1);
    ActorData& atTheWall = Character({3, 0, 0}, 13, 1);
    Wall({0, 5, 0}, {1.5f, 0.2f, 1.5f});  // a roof over the middle one
    // A slab whose top is exactly at the receiver: met at the receiver's own distance.
    Wall({3, h - 0.5f, 1.5f}, {0.1f, 1, 4});
    Frames(1);
    auto& b = Rain({0, 0, 0}, h + 8);
    Step(2);
    EXPECT_EQ(b.actions, 1);
    EXPECT_TRUE(Damaged(open));
    EXPECT_FALSE(Damaged(roofed));
    EXPECT_TRUE(Damaged(atTheWall)) << "a hit at exactly the distance does not shelter";
    // Struck along the fall direction.
    EXPECT_NEAR(open.transform()->position().x, -3, 0.5f);
}

TEST_F(StrikeTest, TheRainStrikesTheFiveItsQueryHolds) {
    for (int i = 0; i < 6; ++i) Character({-3.5f + 1.4f * static_cast<float>(i), 0, 0}, 10 + i, 1);
    Frames(1);
    auto& b = Rain({0, 0, 0}, 12);
    b.onHit = [] { engine::Physics::OverlapSphereNonAlloc({0, -50, 0}, 1, VDR::GameUtils::colliderBuffer); };
    Step(2);
    EXPECT_EQ(b.applied.size(), 5u);
}

TEST_F(StrikeTest, TheFanTakesWhatIsInsideItsArcAndInView) {
    struct Case {
        float yaw, pitch;
        bool hit;
    };
    // ark 30: 15 degrees to each side, 7.5 up or down.
    const Case cases[] = {{14, 0, true}, {16, 0, false}, {0, 7, true},
                          {0, 8, false}, {0, -8, false}, {10, 7, true}};
    int player = 10;
    for (const Case& c : cases) {
        const float d = 5;
        ActorData& enemy =
            Character({d * std::sin(c.yaw * kDeg), 0, d * std::cos(c.yaw * kDeg)}, ++player, 1);
        Frames(1);
        // Aimed along +z, below or above the target by the pitch, and struck at once: the hit box
        // moves as the actor breathes.
        const Vector3 t = Target(enemy);
        auto& b = Fan({t.x - std::hypot(t.x, t.z) * std::sin(c.yaw * kDeg),
                       t.y - std::hypot(t.x, t.z) * std::tan(c.pitch * kDeg),
                       t.z - std::hypot(t.x, t.z) * std::cos(c.yaw * kDeg)},
                      kNobody, 99, 10);
        b.DeferredAction();
        EXPECT_EQ(Damaged(enemy), c.hit) << c.yaw << " / " << c.pitch;
        enemy.gameObject()->SetActive(false);
    }
}

TEST_F(StrikeTest, AnAllyInFrontOfTheFanShieldsTheEnemyBehind) {
    const float h = ReceiverHeight();
    ActorData& ally = Character({0, 0, 2}, 11, 99);
    ActorData& enemy = Character({0, 0, 5}, 12, 1);
    Frames(1);
    auto& b = Fan({0, h, 0});
    Step(2);
    EXPECT_FALSE(Damaged(enemy));
    EXPECT_FALSE(Damaged(ally));
    ASSERT_EQ(b.applied.size(), 1u);
    EXPECT_EQ(b.applied[0], HitResult::Friendly);
}

TEST_F(StrikeTest, TheCapsuleReachesItsRangeAndAWallAtTheTargetBlocks) {
    const float h = ReceiverHeight();
    auto& far = Capsule({0, h, 0}, 6);
    const Vector3 end = far.overlapCapsulePoint_1->localPosition();
    EXPECT_FLOAT_EQ(end.z, 6 - 0.75f);
    EXPECT_EQ(end.x, 0);
    EXPECT_EQ(end.y, 0);

    struct Case {
        float wallFace;  // how far beyond the target the wall's near face is
        bool hit;
    };
    const Case cases[] = {{0, false}, {0.5f, true}};
    int player = 10;
    for (const Case& c : cases) {
        ActorData& enemy = Character({0, 0, 4}, ++player, 1);
        // Struck at once, with the wall placed where the target is now (its hit box moves as it
        // breathes).
        auto& b = Capsule({0, Target(enemy).y, 0}, 6, kNobody, 99, 10);
        const float at = Target(enemy).z;
        auto* wall = Wall({0, 1, at + c.wallFace + 0.5f}, {3, 4, 1}).gameObject();
        b.DeferredAction();
        EXPECT_EQ(Damaged(enemy), c.hit) << c.wallFace;
        enemy.gameObject()->SetActive(false);
        wall->SetActive(false);
    }
}

TEST_F(StrikeTest, HandOffsThatThrowOrQueryLeaveBarriersAndTheShootersBodyAsTheyWere) {
    const float h = ReceiverHeight();
    ActorData& shooter = Character({0, 0, -0.5f}, 1, 99);
    for (int i = 0; i < 3; ++i) Character({-1.0f + static_cast<float>(i), 0, 4}, 10 + i, 1);
    auto& own = MakeBarrier({0, 1, 6}, {8, 3, 0.2f}, 99);
    auto& other = MakeBarrier({0, 1, -3}, {8, 3, 0.2f}, 1);
    Frames(1);
    other.barrierCollider->SetEnabled(false);
    auto& querying = Capsule({0, h, 0}, 8, shooter.actorId);
    querying.onHit = [] {
        engine::Physics::OverlapSphereNonAlloc({0, -50, 0}, 1, VDR::GameUtils::colliderBuffer);
    };
    Step(2);
    EXPECT_EQ(querying.applied.size(), 3u) << "every enemy of the query, the buffer refilled or not";
    auto& throwing = Fan({0, h, 0}, shooter.actorId);
    throwing.onHit = [] { throw std::runtime_error("death routine failed"); };
    Step(2);
    EXPECT_EQ(throwing.actions, 1);
    EXPECT_TRUE(own.barrierCollider->enabled());
    auto& raining = Rain({0, 0, 4}, h + 8, shooter.actorId, 99);
    raining.onHit = [] { throw std::runtime_error("death routine failed"); };
    Step(2);
    EXPECT_EQ(raining.actions, 1);
    EXPECT_TRUE(own.barrierCollider->enabled());
    EXPECT_FALSE(other.barrierCollider->enabled()) << "a barrier that was off stays off";
    EXPECT_TRUE(shooter.collider->enabled());
}

}  // namespace
}  // namespace deferredtest

// Mines on one client: when the owner's query comes and whom it answers, the owner's limit and
// the replacement of overlapped mines, what each team sees, a detonation after the mine acted,
// and the animated mine's delayed blast.
#include <memory>

#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/core/Session.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "tests/game/bullets/deferred/DeferredRig.h"

namespace deferredtest {
namespace {

using VDR::GameConstants;

class MineTest : public DeferredTest {
protected:
    std::shared_ptr<engine::Material> visible = std::make_shared<engine::Material>("visible");
    std::shared_ptr<engine::Material> hidden = std::make_shared<engine::Material>("hidden");

    template <class P>
    GameObject* MinePrototype(float warmUp, const std::function<void(P&)>& more = nullptr) {
        return Prototype<P>([&](GameObject& go, P& m) {
            go.SetLayer(21);
            auto* overlap = go.AddComponent<engine::SphereCollider>();
            overlap->SetRadius(1.5f);
            overlap->SetIsTrigger(true);
            go.AddComponent<VDR::BulletNetworkAgent>();
            m.warmUpTime = warmUp;
            m.callLifetimeEventEveryFrame = true;
            m.detectionRange = 1;
            m.checkEnemiesInRangeTime = 0.5f;
            m.overlapingCollider = overlap;
            GameObject* body = Child(go, "Body")->gameObject();
            m.mineRenderers = {body->AddComponent<engine::MeshRenderer>()};
            m.visibleMaterial = visible;
            m.invisibleMaterial = hidden;
            // A networked copy is destroyed, not pooled: its effects keep it for the test.
            m.particleSystems = {System(go, "Glow", 5)};
            if (more) more(m);
        });
    }
    template <class P = ProbeMine>
    static P& Lay(GameObject* proto, const Vector3& at, int player, int team, float activeTime = 60) {
        return Launch<P>(proto, at, 0, activeTime, player, team);
    }
    static std::shared_ptr<engine::Material> Shown(const VDR::BulletStaticDeferredMine& m) {
        return m.mineRenderers[0]->sharedMaterial();
    }
};

TEST_F(MineTest, TheOwnersQueryComesInTheFifthActiveFrameOfAnEighthAndAnswersOnlyEnemies) {
    GameObject* proto = MinePrototype<ProbeMine>(0);
    Character({0, 0, 0}, 5, 1);                                // an enemy of team 2's mines
    Character({10, 0, 0}, 6, 2);                               // the owner's own team
    Character({20, 0, 0}, 7, GameConstants::NEUTRAL_TEAM_ID);  // neutral
    auto& onEnemy = Lay(proto, {0, 0, 0}, 9, 2);
    auto& onFriend = Lay(proto, {10, 0, 0}, 9, 2);
    auto& onNeutral = Lay(proto, {20, 0, 0}, 9, 2);
    int detonatedAt = -1;
    for (int f = 1; f <= 20; ++f) {
        StepBy(0.125);
        if (detonatedAt < 0 && onEnemy.actions > 0) detonatedAt = f;
    }
    // 0.5 summed is not past the period; 0.625 is.
    EXPECT_EQ(detonatedAt, 5);
    EXPECT_EQ(onFriend.actions, 0);
    EXPECT_EQ(onNeutral.actions, 0);
    EXPECT_EQ(onFriend.phase, Phase::Active);
}

TEST_F(MineTest, AMineInItsWarmUpWaitsForItsActivePhase) {
    GameObject* proto = MinePrototype<ProbeMine>(1);
    Character({0, 0, 0}, 5, 1);
    auto& m = Lay(proto, {0, 0, 0}, 9, 2);
    StepBy(0.125, 8);
    EXPECT_EQ(m.actions, 0);
    StepBy(0.125, 8);
    EXPECT_EQ(m.actions, 1);
}

TEST_F(MineTest, AFifthMineDetonatesTheOwnersOldestAndAnOverlappedMineGoesOnlyIfItIsTheOwners) {
    GameObject* proto = MinePrototype<ProbeMine>(0);
    std::vector<ProbeMine*> mines;
    for (int i = 0; i < 5; ++i) {
        mines.push_back(&Lay(proto, {10.0f * static_cast<float>(i), 0, 0}, 9, 2));
        Step();
    }
    EXPECT_EQ(mines[0]->actions, 1) << "the oldest";
    for (int i = 1; i < 5; ++i) EXPECT_EQ(mines[static_cast<size_t>(i)]->actions, 0) << i;
    // Beside another owner's mine and a neutral one of the same player: both are left.
    auto& other = Lay(proto, {0, 0, 30}, 8, 1);
    auto& neutral = Lay(proto, {0, 0, 40}, 9, GameConstants::NEUTRAL_TEAM_ID);
    Step();
    auto& beside = Lay(proto, {0.5f, 0, 30}, 9, 2);
    auto& besideNeutral = Lay(proto, {0.5f, 0, 40}, 9, 2);
    EXPECT_EQ(other.actions, 0);
    EXPECT_EQ(neutral.actions, 0);
    // The owner's own: it goes at once, even under the limit.
    auto& onTop = Lay(proto, {10.5f, 0, 0}, 9, 2);
    EXPECT_EQ(mines[1]->actions, 1);
    EXPECT_EQ(onTop.actions, 0);
    EXPECT_EQ(beside.actions + besideNeutral.actions, 0) << "the newest are kept";
    EXPECT_TRUE(onTop.overlapingCollider->enabled());
}

TEST_F(MineTest, TheOwnersTeamSeesItOthersDoNotUntilItGoesOff) {
    GameObject* proto = MinePrototype<ProbeMine>(0);
    VDR::Session::SetLocalTeamId(2);
    auto& own = Lay(proto, {0, 0, 0}, 9, 2);
    auto& foreign = Lay(proto, {10, 0, 0}, 8, 1);
    EXPECT_EQ(Shown(own), visible);
    EXPECT_EQ(Shown(foreign), hidden);
    foreign.networkAgent->NetworkDetonate(Quaternion::identity, true);
    EXPECT_EQ(Shown(foreign), visible);
    EXPECT_EQ(foreign.phase, Phase::FadeOut);
}

TEST_F(MineTest, ADetonationAfterTheMineActedChangesNothing) {
    GameObject* proto = MinePrototype<ProbeMine>(0);
    auto& timedOut = Lay(proto, {0, 0, 0}, 9, 2, 0.2f);
    StepBy(0.125, 3);
    ASSERT_EQ(timedOut.actions, 1);
    const float life = timedOut.lifetimeLeft;
    timedOut.OnPoseHook(Vector3::zero, Quaternion::identity, true);  // a late "DetonateRPC"
    EXPECT_EQ(timedOut.actions, 1);
    EXPECT_FLOAT_EQ(timedOut.lifetimeLeft, life);
    auto& detonated = Lay(proto, {10, 0, 0}, 9, 2);
    detonated.networkAgent->NetworkDetonate(Quaternion::identity, true);
    detonated.OnPoseHook(Vector3::zero, Quaternion::identity, true);
    EXPECT_EQ(detonated.actions, 1);
}

TEST_F(MineTest, TheAnimatedMineTriggersItsAnimationAndBlastsAfterItsDelay) {
    GameObject* proto = MinePrototype<ProbeMineAnimated>(0, [](ProbeMineAnimated& m) {
        m.detonationDelayTime = 0.5f;
        m.destroyDelayTime = 2;
        m.animator = m.gameObject()->AddComponent<engine::Animator>();
    });
    ActorData& enemy = Character({0, 0, 3}, 5, 1);
    // Off the floor: a blast from its surface would have its sight rays meet it at once.
    auto& m = Lay<ProbeMineAnimated>(proto, {0, 0.3f, 0}, 9, 2);
    EXPECT_FLOAT_EQ(m.particlesLifetime, 2) << "it stays destroyDelayTime after going off";
    StepBy(0.2);
    m.networkAgent->NetworkDetonate(Quaternion::identity, true);
    EXPECT_FLOAT_EQ(m.lifetimeLeft, 2);
    // The routine sums 0.2 as it starts and at each resume: 0.2, 0.4, 0.6.
    for (int resume = 1; resume <= 3; ++resume) {
        EXPECT_EQ(m.applied.size(), 0u) << "before resume " << resume;
        StepBy(0.2);
    }
    ASSERT_EQ(m.applied.size(), 1u) << "the third resume";
    EXPECT_EQ(m.hitActors[0], enemy.actorId);
    m.OnPoseHook(Vector3::zero, Quaternion::identity, true);
    StepBy(0.2, 5);
    EXPECT_EQ(m.applied.size(), 1u) << "one blast";
    // No delay: the blast in the detonation's own call.
    auto& instant = Lay<ProbeMineAnimated>(proto, {0, 0.3f, 0}, 9, 2);
    instant.detonationDelayTime = 0;
    instant.networkAgent->NetworkDetonate(Quaternion::identity, true);
    EXPECT_EQ(instant.applied.size(), 1u);
}

}  // namespace
}  // namespace deferredtest

// The chain bullet's hops over real characters, and the multiplying bullet's fan of children,
// both from the shipped templates.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/bullets/projectiles/BulletChainNetworked.h"
#include "game/combat/bullets/projectiles/BulletMultiplyer.h"
#include "game/match/ScoreCounter.h"
#include "platform/engine/Resources.h"
#include "platform/engine/audio/AudioSource.h"
#include "tests/game/bullets/BulletRig.h"

namespace bullettest {
namespace {

using VDR::BulletChainNetworked;
using VDR::BulletMultiplyer;

// Spawns each bullet from its template, calls Setup and reads the outcome straight away, since
// both kinds do their work inside that call. A chain strikes the target it was given, then hops
// from link to link and leaves ids and damage factors in its lists. A multiplier divides the
// shot's damage and force among its children, turns them across the spread and goes back to its
// pool. The fixture helpers write the tuning fields before Setup, because Setup is what uses them;
// the chain's removal is what still needs frames afterwards.
class Chains : public BulletTest {
protected:
    // The shot belongs to actor 99 of team 0 and starts at (0, 1, 0). maxHits has to be in place
    // before Setup, which runs the hops.
    BulletChainNetworked& Chain(int maxHits, int firstTarget, float range = 20) {
        auto t = engine::Resources::LoadOrThrow("Bullet_ChainLightning");
        GameObject* go = engine::Instantiate(*t, Vector3(0, 1, 0), Quaternion::identity);
        auto& c = *go->GetComponent<BulletChainNetworked>();
        c.maxHits = maxHits;
        c.ApplySpawnTimeOffset(0, 0);
        c.Setup(14, 0, 3, 99, 9, 0, 40, 1, 0, 2, range, firstTarget, DamageType::Arcane, nullptr, nullptr);
        return c;
    }
    static std::vector<int> Ids(const BulletChainNetworked& c) {
        std::vector<int> ids;
        for (const auto& link : c.chain) ids.push_back(link.first);
        return ids;
    }
};

TEST_F(Chains, HopsMeasureFromThePreviousLinkWithFallingDamage) {
    ActorData& first = Character({0, 0, 5}, 1, 1);
    ActorData& a = Character({0, 0, 9}, 2, 1);
    ActorData& b = Character({0, 0, 13}, 3, 1);
    ActorData& c = Character({0, 0, 17}, 4, 1);
    Character({1.5f, 0, 5}, 5, 0);  // the shooter's team, nearer than any: never chosen
    BulletChainNetworked& chain = Chain(4, first.actorId);
    EXPECT_EQ(Ids(chain), (std::vector<int>{first.actorId, a.actorId, b.actorId, c.actorId}))
        << "12 units from the first target, but 4 from the link before";
    ASSERT_EQ(chain.appliedFactors.size(), 4u);
    // Each link multiplies by 0.75 and the first already counts: 0.75, then 0.75 x 0.75 = 0.5625,
    // down to a little under a third at the fourth.
    const float factors[] = {0.75f, 0.5625f, 0.421875f, 0.31640625f};
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(chain.appliedFactors[i], factors[i]);
    EXPECT_LT(Health(c), c.GetHealthMax());
    EXPECT_FALSE(chain.audioSource->isPlaying()) << "no game camera, nobody hears it";

    // A later shot from the same object starts a fresh chain.
    for (const int hits : {0, 1, 2}) {
        chain.maxHits = hits;
        chain.Setup(14, 0, 3, 99, 9, 0, 40, 1, 0, 2, 20, first.actorId, DamageType::Arcane, nullptr, nullptr);
        // A maxHits of 0 still strikes the first target, the same as 1; a hop follows at 2.
        EXPECT_EQ(chain.chain.size(), hits < 2 ? 1u : 2u) << hits;
    }
    chain.Setup(14, 0, 3, 99, 9, 0, 40, 1, 0, 2, 20, 12345, DamageType::Arcane, nullptr, nullptr);
    EXPECT_TRUE(chain.chain.empty()) << "no such target: no chain, not the last one";
}

TEST_F(Chains, WallsBlockHopsAndOwnBarriersBlockOnlyTheFirstStrike) {
    ActorData& first = Character({0, 0, 5}, 1, 1);
    ActorData& walled = Character({3, 0, 5}, 2, 1);
    ActorData& open = Character({-5, 0, 5}, 3, 1);
    // Stands between the first target and the one 3 units from it, which leaves the open one, 5
    // units away, as the nearest in sight.
    Wall({1.5f, 1, 5}, {0.3f, 4, 3});
    BulletChainNetworked& chain = Chain(3, first.actorId);
    EXPECT_EQ(Ids(chain), (std::vector<int>{first.actorId, open.actorId}))
        << "the nearer one is behind a wall";
    (void)walled;

    // Behind the shooter's own barrier: reachable by a hop, not as the first target.
    ActorData& shielded = Character({-5, 0, 9}, 4, 1);
    // This barrier lies between the open target and the shielded one, the next between the bullet
    // and the first target.
    MakeBarrier({-5, 1, 7}, {3, 4, 0.3f}, 0);
    MakeBarrier({0, 1, 3}, {3, 4, 0.3f}, 0);
    // Barriers register a frame late, and a hop can pass only those already known by their team.
    Frames(1);
    chain.Setup(14, 0, 3, 99, 9, 0, 40, 1, 0, 2, 20, first.actorId, DamageType::Arcane, nullptr, nullptr);
    EXPECT_TRUE(chain.chain.empty()) << "the first strike meets every barrier";
    // From z = 4 nothing stands before the open target at z = 5, so the first strike lands and the
    // barrier at z = 7 is met by the hop alone. The shielded target is 4 from the open one, nearer
    // than the first target at 5.
    chain.transform()->SetPosition({-5, 1, 4});
    chain.Setup(14, 0, 3, 99, 9, 0, 40, 1, 0, 2, 20, open.actorId, DamageType::Arcane, nullptr, nullptr);
    ASSERT_GE(chain.chain.size(), 2u);
    EXPECT_EQ(chain.chain[1].first, shielded.actorId);
    for (const auto& ref : VDR::Barrier::AllBarriers()) EXPECT_TRUE(ref->barrierCollider->enabled());
}

TEST_F(Chains, TheOwnerRemovesItOnceAfterItsLifetime) {
    ActorData& first = Character({0, 0, 5}, 1, 1);
    BulletChainNetworked& chain = Chain(1, first.actorId);
    engine::Ref<engine::GameObject> go(chain.gameObject());
    ASSERT_NE(chain.GetComponent<VDR::BulletNetworkAgent>(), nullptr);
    // Still there after 49 frames and gone after 52; the gap leaves room for rounding in the
    // summed frame times.
    Frames(49);
    EXPECT_TRUE(go.IsLive());
    Frames(3);
    EXPECT_FALSE(go.IsLive());
}

// Fans from a pooled multiplier turned 30 degrees about the vertical, so the children's angles are
// measured from that heading and not from world forward.
class Multipliers : public BulletTest {
protected:
    // The multiplier may be one that was used before, so each setting is written on every call.
    BulletMultiplyer& Fan(int count, float spreadY, bool chaotic, float spreadX = 0) {
        prototype = engine::Resources::LoadOrThrow("Bullet_ArrowFan");
        VDR::ObjectPoolExtensions::CreatePool(VDR::PoolTemplate(prototype), 0);
        GameObject* go = VDR::ObjectPoolExtensions::Spawn(VDR::PoolTemplate(prototype), Vector3(0, 2, 0),
                                                          Quaternion::Euler(0, 30, 0));
        auto& m = *go->GetComponent<BulletMultiplyer>();
        m.childBulletsCount = count;
        m.spreadY = spreadY;
        m.spreadX = spreadX;
        m.chaoticSpread = chaotic;
        return m;
    }
    static std::vector<VDR::Bullet*> Children() {
        std::vector<VDR::Bullet*> out;
        for (auto* b : engine::FindObjectsOfType<VDR::BulletProjectileVisible>()) out.push_back(b);
        return out;
    }
    engine::TemplateRef prototype;
};

TEST_F(Multipliers, AFanSharesTheShotEvenlyAndTheMultiplierIsBackInThePoolAtOnce) {
    BulletMultiplyer& m = Fan(3, 2, false);
    m.ApplySpawnTimeOffset(0, 0);
    // Damage 30 and force 3 over three children give 10 and 1 each.
    m.Setup(13, 2, 7, 99, 9, 0, 30, 0, 0, 3, 20, -1, DamageType::Fire, nullptr, nullptr);
    EXPECT_TRUE(Pooled(m));
    std::vector<float> yaws;
    for (auto* c : Children()) {
        yaws.push_back(Vector3::SignedAngle(Quaternion::Euler(0, 30, 0) * Vector3::forward,
                                            c->transform()->forward(), Vector3::up));
        EXPECT_FLOAT_EQ(c->damage, 10);
        EXPECT_FLOAT_EQ(c->force, 1);
        EXPECT_EQ(c->weaponId, 7);
        EXPECT_EQ(c->damageType, DamageType::Fire);
        EXPECT_NEAR(c->transform()->forward().y, 0, 1e-5);
    }
    // The search for children promises no order, so the angles are sorted before they are compared
    // by position.
    std::sort(yaws.begin(), yaws.end());
    ASSERT_EQ(yaws.size(), 3u);
    // A spread of 2 runs from -1 to 1 about the heading, in two gaps of 1.
    EXPECT_NEAR(yaws[0], -1, 1e-3);
    EXPECT_NEAR(yaws[1], 0, 1e-3);
    EXPECT_NEAR(yaws[2], 1, 1e-3);

    // Fired again: the same multiplier comes out of the pool.
    BulletMultiplyer& again = Fan(1, 30, false);
    EXPECT_EQ(&again, &m);
    ScoreCounter::activeCount = 3;
    // The child gets the unscaled 20 and raises it to 30 itself; handing on an already raised 30
    // would end at 45.
    again.Setup(13, 2, 7, 99, -2000000, GameConstants::ENEMY_TEAM_ID, 20, 0, 0, 3, 20, -1, DamageType::Fire,
                nullptr, nullptr);
    // Reset before the ASSERT below, which may leave the test early and would carry the count into
    // later ones.
    ScoreCounter::activeCount = 0;
    VDR::Bullet* lone = again.spawnedChildBullet.TryGet();
    ASSERT_NE(lone, nullptr);
    EXPECT_FLOAT_EQ(lone->effectiveDamage, 30) << "the child scales its share for three players";
    EXPECT_NEAR(Vector3::Angle(lone->transform()->forward(), Quaternion::Euler(0, 30, 0) * Vector3::forward),
                0, 1e-3)
        << "a fan of one flies straight";
}

TEST_F(Multipliers, AChaoticSpreadStaysInItsBoundsAndNoChildrenStillRecycles) {
    BulletMultiplyer& m = Fan(6, 10, true, 0);
    m.Setup(13, 2, 7, 99, 9, 0, 30, 0, 0, 3, 20, -1, DamageType::Fire, nullptr, nullptr);
    for (auto* c : Children()) {
        EXPECT_NEAR(c->transform()->forward().y, 0, 1e-5) << "spreadX 0 keeps the children level";
        EXPECT_LE(Vector3::Angle(Quaternion::Euler(0, 30, 0) * Vector3::forward, c->transform()->forward()),
                  10.001f);
    }
    // With no children there is nothing to divide the shot by, and the multiplier must still reach
    // its pool or it would stay out of use.
    BulletMultiplyer& none = Fan(0, 10, true);
    none.Setup(13, 2, 7, 99, 9, 0, 30, 0, 0, 3, 20, -1, DamageType::Fire, nullptr, nullptr);
    EXPECT_TRUE(Pooled(none));
}

TEST_F(Multipliers, AChildThatMultipliesIntoItselfMakesOneGenerationAndIsReported) {
    // A content pack of one broken template.
    const auto dir = dataDir / "loop-content";
    std::filesystem::create_directories(dir / "templates");
    std::ofstream(dir / "templates" / "Bullet_Loop.json")
        << R"({"components": {"BulletMultiplyer": {"childBulletsCount": 2, "childBulletPrefab": "Bullet_Loop"}}})";
    // Content now comes from the broken pack until Setup has run; then the shipped content is put
    // back for later tests.
    setenv("VDR_CONTENT_DIR", dir.c_str(), 1);
    auto loop = engine::Resources::LoadOrThrow("Bullet_Loop");
    VDR::ObjectPoolExtensions::CreatePool(VDR::PoolTemplate(loop), 0);
    GameObject* go =
        VDR::ObjectPoolExtensions::Spawn(VDR::PoolTemplate(loop), Vector3(0, 1, 0), Quaternion::identity);
    auto* m = go->GetComponent<BulletMultiplyer>();
    m->Setup(13, 0, 1, 99, 9, 0, 30, 0, 0, 3, 20, -1, DamageType::Fire, nullptr, nullptr);
    setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
    EXPECT_TRUE(Pooled(*m));
    int reported = 0;
    for (const auto& l : logs) reported += l.find("multiplies back into itself") != std::string::npos;
    EXPECT_GE(reported, 1);
    // The shot and its two children make 3, within the limit; a second generation would add four
    // more and make 7.
    EXPECT_LE(VDR::ObjectPool::CountPooled(VDR::PoolTemplate(loop)) +
                  VDR::ObjectPool::CountSpawned(VDR::PoolTemplate(loop)),
              4)
        << "the shot and at most one generation";
}

}  // namespace
}  // namespace bullettest

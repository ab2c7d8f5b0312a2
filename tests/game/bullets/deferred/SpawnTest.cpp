// The spawner on one client: it acts as its warm-up ends whatever its active time, its local
// child, the creation data it writes for a networked child and a summoned bot, and where the bot
// stands.
#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/weapons/ProjectileSpawnData.h"
#include "platform/engine/nav/NavMesh.h"
#include "tests/game/bullets/deferred/DeferredRig.h"

namespace deferredtest {
namespace {

using Mode = VDR::BulletStaticDeferredSpawn::SpawnMode;

// Tests build their spawners as prototypes and launch them with Launch. The spawn mode, the data
// written for a child and the bot's position are then read straight from the component, and time
// advances only where a test calls Step.
class SpawnTest : public DeferredTest {
protected:
    // A null child leaves objectToSpawn unset, which the mode test expects to give Mode::Nothing.
    // The agent is added only when networked is true, so a test that reads networkAgent has to ask
    // for it.
    static GameObject* Spawner(const char* child, bool networked, float warmUp = 1) {
        return Prototype<ProbeSpawn>([=](GameObject& go, ProbeSpawn& b) {
            if (networked) go.AddComponent<VDR::BulletNetworkAgent>();
            b.warmUpTime = warmUp;
            if (child) b.objectToSpawn = engine::Resources::LoadOrThrow(child);
            // Two units along z from the spawner. A spawner launched at the origin should
            // therefore put its child at (0, 0, 2).
            b.spawnPoint = Child(go, "SpawnPoint", {0, 0, 2});
        });
    }
};

TEST_F(SpawnTest, ItActsAsItsWarmUpEndsWhateverItsActiveTimeAndItsChildGetsNone) {
    GameObject* proto = Spawner("Bullet_FireCharge", false);
    auto& b = Launch<ProbeSpawn>(proto, {0, 0, 0}, 0, 3, kNobody, 1, 40, 8);
    EXPECT_EQ(b.spawnMode, Mode::LocalBullet);
    EXPECT_FLOAT_EQ(b.childActiveTime, 3);
    int frames = 0;
    // The cap of 100 frames ends the loop if the spawner never acts, and the checks below then
    // fail instead of the test hanging.
    while (b.actions == 0 && frames < 100) {
        Step();
        ++frames;
    }
    // Accepts 0.999 to 1.101 seconds. A spawner that also waited out its active time of 3 would
    // act at about 4 and fail.
    EXPECT_NEAR(frames * kAreaFrame, 1.05, 0.051) << "about a second, not four";
    auto* child = b.spawnedChildBullet.TryGet();
    ASSERT_NE(child, nullptr);
    auto* charge = dynamic_cast<VDR::BulletStaticDeferred*>(child);
    ASSERT_NE(charge, nullptr);
    // The spawner still holds the 3 in childActiveTime, but a local child starts with none of it.
    EXPECT_EQ(charge->activeTimeLeft, 0);
    EXPECT_FLOAT_EQ(child->damage, 40);
    EXPECT_EQ(child->ownerActorId, kNobody);
    EXPECT_EQ(child->transform()->position(), Vector3(0, 0, 2));
}

TEST_F(SpawnTest, TheModeFollowsTheTemplateAndTheSpawnersAgent) {
    struct Case {
        const char* child;
        bool networked;
        Mode mode;
    };
    const Case cases[] = {
        {nullptr, true, Mode::Nothing},
        {"Bullet_SpikeMine", false, Mode::LocalBullet},  // a networked bullet from a local spawner
        {"Bullet_SpikeMine", true, Mode::NetworkBullet},
        {"Bullet_FireCharge", true, Mode::LocalBullet},
        {"ActorNpcEnemy", true, Mode::NetworkObject},
        {"ActorNpcEnemy", false, Mode::NetworkObject},
    };
    for (const Case& c : cases) {
        // No Step runs between the launch and the check, so the mode has to be settled by then,
        // well before the warm-up of 1 ends.
        auto& b = Launch<ProbeSpawn>(Spawner(c.child, c.networked), {0, 0, 0}, 0, 0, kNobody, 1);
        EXPECT_EQ(b.spawnMode, c.mode) << (c.child ? c.child : "none") << " " << c.networked;
    }
    // A bot spawner without an agent of its own creates nothing.
    auto& orphan = Launch<ProbeSpawn>(Spawner("ActorNpcEnemy", false, 0), {0, 0, 0}, 0, 0, kNobody, 1);
    const size_t before = engine::Runtime::AllObjects().size();
    Step(3);
    EXPECT_EQ(orphan.actions, 1);
    // A lower count passes, since objects may go away during the steps; only a net gain fails.
    EXPECT_LE(engine::Runtime::AllObjects().size(), before);
}

TEST_F(SpawnTest, ItsCreationDataSaturatesAndReadsBackAsTheChildsSetUp) {
    auto& b = Launch<ProbeSpawn>(Spawner("Bullet_SpikeMine", true), {0, 0, 0}, 0, 999, 7, 1, 7.9f, 12.34f);
    b.force = 0.25f;
    net::ValueArray data = b.BulletSpawnData();
    ASSERT_EQ(data.size(), VDR::ProjectileSpawnData::kSize);
    // The force goes out in tenths: 0.25 becomes 2 and reads back as 0.2. The range does the same,
    // 12.34 becoming 123 and then 12.3.
    EXPECT_EQ(*data[8].TryGet<std::int16_t>(), 2);
    EXPECT_EQ(*data[9].TryGet<std::int16_t>(), 123);
    EXPECT_EQ(*data[6].TryGet<std::int16_t>(), 7);
    // The active time goes out in hundredths: 999 would be 99900, beyond a 16-bit integer, so it
    // is held at 32767 and reads back as 327.67.
    EXPECT_EQ(*data[13].TryGet<std::int16_t>(), 32767) << "999 s saturates";
    const auto read = VDR::ProjectileSpawnData::Read(data);
    ASSERT_TRUE(read);
    EXPECT_FLOAT_EQ(read->stopForce, 0.2f);
    EXPECT_FLOAT_EQ(read->range, 12.3f);
    EXPECT_FLOAT_EQ(read->launchParameter, 327.67f);
    EXPECT_EQ(read->ownerActorId, 7);

    b.ownerPlayerId = 4;
    b.teamId = 1;
    b.networkAgent->ownerLevel = 12;
    const net::ValueArray bot = b.BotSpawnData();
    ASSERT_EQ(bot.size(), 7u);
    EXPECT_EQ(*bot[0].TryGet<bool>(), true);
    EXPECT_EQ(*bot[1].TryGet<std::string>(), "");
    EXPECT_EQ(*bot[2].TryGet<std::uint8_t>(), 12);
    EXPECT_EQ(*bot[3].TryGet<std::uint8_t>(), 0);
    EXPECT_EQ(*bot[4].TryGet<std::int32_t>(), 4);
    EXPECT_EQ(*bot[5].TryGet<std::int32_t>(), 1);
    EXPECT_EQ(*bot[6].TryGet<std::uint8_t>(), 3);
}

TEST_F(SpawnTest, TheBotIsSnappedToTheMeshFromThreeAboveButNotFromHalfAMetre) {
    engine::NavMeshBuildSettings settings;
    // The mesh is built from the colliders present at this moment, so it has to come before
    // BotPosition is asked for a snapped point.
    ASSERT_TRUE(engine::NavMesh::BuildFromPhysics(settings));
    auto& b = Launch<ProbeSpawn>(Spawner("ActorNpcEnemy", true), {0, 0, 0}, 0, 0, kNobody, 1);
    b.spawnOnNavMeshOnly = true;
    struct Case {
        float height;
        bool snapped;
    };
    for (const Case& c : {Case{0.5f, false}, Case{3, true}, Case{6, false}}) {
        // One spawner serves all three heights, because BotPosition is asked again after each move
        // of the spawn point.
        b.spawnPoint->SetPosition({4, c.height, 4});
        const Vector3 at = b.BotPosition();
        // A snapped point may lie up to 0.3 off the ground, while an unsnapped one must come back
        // exactly as placed.
        if (c.snapped)
            EXPECT_NEAR(at.y, 0, 0.3f) << c.height;
        else
            EXPECT_EQ(at, Vector3(4, c.height, 4)) << c.height;
    }
}

}  // namespace
}  // namespace deferredtest

// The static bullet base: where a late copy enters its phases, how long it lives, its particle
// tail, its place in the update loop, and the templates refused when they wake.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "game/combat/bullets/BulletNetworkAgent.h"
#include "platform/engine/system/Paths.h"
#include "tests/game/bullets/area/AreaRig.h"
#include "tests/support/TemplateRefusal.h"

namespace areatest {
namespace {

class BulletStaticTest : public AreaTest {};

TEST_F(BulletStaticTest, ALateCopyEntersThePhaseTheShotHasReached) {
    struct Case {
        float warmUp, active, elapsed;
        Phase phase;
        float lifetime;  // particlesLifetime 0.1 plus what is left of warm-up and active time
    };
    const Case cases[] = {
        {2, 3, 2.5f, Phase::Active, 0.1f + 2.5f},         // the warm-up and half a second have passed
        {2, 0.01f, 2.03f, Phase::FadeOut, 0.1f - 0.02f},  // 0.01 is not instantaneous: its time is gone
        {2, 1, 3.005f, Phase::Active, 0.1f - 0.005f},     // within the 0.01 grace
        {2, 1, 3.5f, Phase::FadeOut, 0.1f - 0.5f},        // active time spent: silent until it ends
        {2, 0, 5, Phase::Active, 0.1f},                   // an instantaneous act never lost to lateness
        {0, 1, 0, Phase::Active, 1.1f},                   // no warm-up: straight in
        {2, 3, 2, Phase::Active, 3.1f},                   // exactly at the end of the warm-up
        {2, 3, 0.5f, Phase::WarmUp, 4.6f},
    };
    for (const Case& c : cases) {
        auto* b = GameObject::Create("Static")->AddComponent<BulletStatic>();
        b->warmUpTime = c.warmUp;
        b->ApplySpawnTimeOffset(c.elapsed, c.active);
        b->OnLaunchedHook();
        EXPECT_EQ(b->phase, c.phase) << c.active << " at +" << c.elapsed;
        EXPECT_NEAR(b->lifetimeLeft, c.lifetime, 1e-5f) << c.active << " at +" << c.elapsed;
    }
    // A fresh object launched without an offset warms up for 1 s and has no active share.
    auto* fresh = GameObject::Create("Fresh")->AddComponent<BulletStatic>();
    fresh->OnLaunchedHook();
    EXPECT_EQ(fresh->phase, Phase::WarmUp);
    EXPECT_FLOAT_EQ(fresh->lifetimeLeft, 1.1f);
}

TEST_F(BulletStaticTest, TheTailIsTheLongestActiveParticleLifetimeAndAtLeastATenth) {
    GameObject* go = GameObject::CreateDormant("Static");
    auto* b = go->AddComponent<BulletStatic>();
    b->particleSystems = {System(*go, "A", 0.5f), System(*go, "B", 2)};
    b->particleSystemsWarmUp = {System(*go, "W", 4)};
    go->Wake();
    EXPECT_FLOAT_EQ(b->GetParticlesLifetime(), 2);  // warm-up systems count only without active ones
    b->particleSystems.clear();
    EXPECT_FLOAT_EQ(b->GetParticlesLifetime(), 4);
    b->particleSystemsWarmUp = {System(*go, "Short", 0.05f)};
    EXPECT_FLOAT_EQ(b->GetParticlesLifetime(), 0.1f);
    b->particleSystemsWarmUp.clear();
    EXPECT_FLOAT_EQ(b->GetParticlesLifetime(), 0.1f);
}

TEST_F(BulletStaticTest, ItIsListedInTheUpdateLoopExactlyWhileEnabled) {
    const int before = UpdateListed();
    auto* b = GameObject::Create("Static")->AddComponent<BulletStatic>();
    EXPECT_EQ(UpdateListed(), before + 1);
    for (int i = 0; i < 3; ++i) {
        b->gameObject()->SetActive(false);
        EXPECT_EQ(UpdateListed(), before);
        b->gameObject()->SetActive(true);
        EXPECT_EQ(UpdateListed(), before + 1);
    }
    b->SetEnabled(false);
    EXPECT_EQ(UpdateListed(), before);
}

TEST_F(BulletStaticTest, BadSpawnTimesAreTakenAsZeroAndSaidSo) {
    auto* b = GameObject::Create("Static")->AddComponent<BulletStatic>();
    b->warmUpTime = 1;
    b->ApplySpawnTimeOffset(0, -3);
    EXPECT_EQ(b->activeTimeLeft, 0);
    b->ApplySpawnTimeOffset(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(b->warmUpTimeLeft, 1);
    EXPECT_EQ(b->activeTimeLeft, 0);
    bool said = false;
    for (const auto& l : logs) said |= l.find("active time -3") != std::string::npos;
    EXPECT_TRUE(said);
}

// Templates written to a content folder of their own, woken as the pools wake them: each is an
// area bullet, refused exactly when a refusal is logged.
class TemplateRefusalTest : public testsupport::TemplateRefusal<AreaTest> {
protected:
    void CheckWoken(GameObject* go, const std::string& refusal) override {
        auto* b = go ? go->GetComponent<BulletStatic>() : nullptr;
        EXPECT_NE(b, nullptr);
        EXPECT_EQ(b && b->refused(), !refusal.empty());
    }
};

TEST_F(TemplateRefusalTest, BrokenAreaTemplatesAreRefusedNamingFileAndField) {
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"components": {"BulletStaticDamageOverTime": {}}})",
         "templates/Broken.json: BulletStaticDamageOverTime.colliderToOverlap is neither a sphere nor a "
         "capsule"},
        {R"({"components": {"BoxCollider": {}, "BulletStaticDamageOverTime": {"colliderToOverlap": ""}}})",
         "templates/Broken.json: BulletStaticDamageOverTime.colliderToOverlap is neither"},
        {R"({"components": {"BulletStaticCrawler": {"raysAmount": 0}}})",
         "templates/Broken.json: BulletStaticCrawler.raysAmount is 0, must be 1 or more"},
        {R"({"components": {"BulletStaticAreaSpikes": {}}})",
         "templates/Broken.json: BulletStaticAreaSpikes.spikesOrigin is not set"},
        {R"({"components": {"BulletStaticWave": {"castEffectForwardInTime": 0}}})",
         "templates/Broken.json: BulletStaticWave.raycastOrigin is not set"},
        {R"({"components": {"BulletStaticDamageOverTimeFieldPs": {"particleSystems": ["P"]}},
             "children": [{"name": "P", "components": {"ParticleSystem": {}}}]})",
         "templates/Broken.json: BulletStaticDamageOverTimeFieldPs.particleSystemsTransform is not set"},
        {R"({"components": {"BulletStaticFan": {"projectilePrefab": "Broken", "particleSystems": [null]}}})",
         "templates/Broken.json: BulletStatic.particleSystems[0] is empty"},
        {R"({"components": {"BulletStaticFan": {"projectilePrefab": "Broken", "warmUpTime": -1}}})",
         "templates/Broken.json: components.BulletStaticFan.warmUpTime: -1 is out of the field's range [0, "
         "3600]"},
    };
    for (const Case& c : cases) EXPECT_THAT(Refusal(c.json), ::testing::HasSubstr(c.expected)) << c.json;
    // A sound template wakes without a word.
    EXPECT_EQ(Refusal(R"({"components": {"BulletStaticFan": {"projectilePrefab": "Broken"}}})"), "");
}

TEST_F(BulletStaticTest, ARefusedBulletEndsAtItsLaunchWithoutActing) {
    GameObject* proto = Prototype<ProbeCrawler>([](GameObject&, ProbeCrawler& b) { b.raysAmount = 0; });
    auto& b = Launch<ProbeCrawler>(proto, {0, 0, 0}, 0, 1, kNobody, 1);
    EXPECT_TRUE(b.refused());
    EXPECT_TRUE(Pooled(b));  // a fan with no ray used to tick forever
}

TEST_F(BulletStaticTest, TheShippedAreaTemplatesWakeSound) {
    for (const char* name :
         {"Bullet_PoisonCloud", "Bullet_FrostField", "Bullet_EmberField", "Bullet_EarthSpikes",
          "Bullet_FireCrawler", "Bullet_ShardFan", "Bullet_TidalWave"}) {
        GameObject* go = engine::Instantiate(*engine::Resources::LoadOrThrow(name));
        ASSERT_NE(go, nullptr) << name;
        auto* b = go->GetComponent<BulletStatic>();
        ASSERT_NE(b, nullptr) << name;
        EXPECT_FALSE(b->refused()) << name;
        EXPECT_EQ(b->networkAgent.IsLive(),
                  std::string(name) == "Bullet_FrostField" || std::string(name) == "Bullet_EarthSpikes")
            << name;
        EXPECT_TRUE(VDR::BulletNetworkAgent::IsListedTemplate(name) == b->networkAgent.IsLive()) << name;
    }
}

}  // namespace
}  // namespace areatest

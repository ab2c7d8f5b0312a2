// The shipped deferred templates wake sound, and broken ones are refused naming file and field.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "game/combat/bullets/BulletNetworkAgent.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"
#include "tests/game/bullets/deferred/DeferredRig.h"

namespace deferredtest {
namespace {

TEST_F(DeferredTest, TheShippedDeferredTemplatesWakeSound) {
    struct Case {
        const char* name;
        bool networked;
    };
    for (const Case& c :
         {Case{"Bullet_FireCharge", false}, Case{"Bullet_HailRain", false}, Case{"Bullet_SweepingFan", false},
          Case{"Bullet_LightLance", false}, Case{"Bullet_ChargePortal", true}, Case{"Bullet_SpikeMine", true},
          Case{"Bullet_BlastMine", true}}) {
        GameObject* go = engine::Instantiate(*engine::Resources::LoadOrThrow(c.name));
        ASSERT_NE(go, nullptr) << c.name;
        auto* b = go->GetComponent<VDR::BulletStaticDeferred>();
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_FALSE(b->refused()) << c.name;
        EXPECT_EQ(b->networkAgent.IsLive(), c.networked) << c.name;
        EXPECT_EQ(VDR::BulletNetworkAgent::IsListedTemplate(c.name), c.networked) << c.name;
    }
    auto* portal = engine::Instantiate(*engine::Resources::LoadOrThrow("Bullet_ChargePortal"))
                       ->GetComponent<VDR::BulletStaticDeferredSpawn>();
    EXPECT_EQ(portal->spawnMode, VDR::BulletStaticDeferredSpawn::SpawnMode::LocalBullet);
}

class DeferredRefusalTest : public DeferredTest {
protected:
    std::vector<std::string> logs;
    std::filesystem::path dir;
    void SetUp() override {
        DeferredTest::SetUp();
        dir = std::filesystem::path(::testing::TempDir()) / ("vdr-deferred-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "templates");
        UseDir();
        engine::Debug::SetSink([this](engine::LogType, std::string_view m) { logs.emplace_back(m); });
    }
    void TearDown() override {
        DeferredTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    void UseDir() {
        setenv("VDR_CONTENT_DIR", dir.c_str(), 1);
        engine::Paths::SetContentDir(dir);
    }
    // The refusal logged when `json` wakes as the template "Broken" (empty when none).
    std::string Refusal(const std::string& json) {
        std::ofstream(dir / "templates" / "Broken.json") << json;
        logs.clear();
        GameObject* go = engine::Instantiate(*engine::Resources::LoadOrThrow("Broken"));
        std::string out;
        for (const auto& l : logs)
            if (l.find("refused") != std::string::npos) out = l;
        if (go) engine::DestroyImmediate(go);
        // The next case loads its own "Broken".
        engine::Runtime::Reset();
        UseDir();
        engine::Debug::SetSink([this](engine::LogType, std::string_view m) { logs.emplace_back(m); });
        return out;
    }
};

TEST_F(DeferredRefusalTest, BrokenDeferredTemplatesAreRefusedNamingFileAndField) {
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"components": {"BulletStaticDeferredMine": {}}})",
         "templates/Broken.json: BulletNetworkAgent: a mine needs one"},
        {R"({"components": {"BulletNetworkAgent": {}, "BulletStaticDeferredMineAnimated":
             {"detonationDelayTime": 0.5, "destroyDelayTime": 0.4}}})",
         "templates/Broken.json: BulletStaticDeferredMineAnimated.destroyDelayTime is 0.4"},
        {R"({"components": {"BulletStaticDefferredRain": {"overlapCapsulePoint0": "", "overlapCapsulePoint1": ""}}})",
         "templates/Broken.json: BulletStaticDefferredRain.raycastPoint is not set"},
        {R"({"components": {"BulletStaticDeferredCapsuleRaycast": {"overlapCapsulePoint_0": ""}}})",
         "templates/Broken.json: BulletStaticDeferredCapsuleRaycast.overlapCapsulePoint_1 is not set"},
        // A spawner naming itself: its probe must not probe itself without end.
        {R"({"components": {"BulletStaticDeferredSpawn": {"objectToSpawn": "Broken"}}})",
         "templates/Broken.json: BulletStaticDeferredSpawn.spawnPoint is not set"},
        {R"({"components": {"BulletStaticDeferredExplosive": {"explosionRadius": -1}}})",
         "templates/Broken.json: BulletStaticDeferredExplosive.explosionRadius is -1"},
    };
    for (const Case& c : cases) EXPECT_THAT(Refusal(c.json), ::testing::HasSubstr(c.expected)) << c.json;
    EXPECT_EQ(Refusal(R"({"components": {"BulletNetworkAgent": {}, "BulletStaticDeferredMineAnimated":
                          {"detonationDelayTime": 0.5, "destroyDelayTime": 0}}})"),
              "")
        << "no destroy delay: the particles time it";
}

}  // namespace
}  // namespace deferredtest

// The shipped deferred templates wake sound, and broken ones are refused naming file and field.
#include <gmock/gmock.h>

#include "game/combat/bullets/BulletNetworkAgent.h"
#include "game/combat/bullets/deferred/DeferredBulletContent.h"
#include "game/localization/ContentError.h"
#include "tests/game/bullets/deferred/DeferredRig.h"
#include "tests/support/TemplateRefusal.h"

namespace deferredtest {
namespace {

// Wakes one copy of each template and checks that the two marks of a networked bullet agree: a
// live agent on the copy and the name in the agent's list. A template with one but not the other
// fails here, so both change together when a bullet becomes networked or local.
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
    // The portal itself is networked in the table above, yet what it spawns must be a local
    // bullet. The two settings are separate, so the mode needs its own check.
    auto* portal = engine::Instantiate(*engine::Resources::LoadOrThrow("Bullet_ChargePortal"))
                       ->GetComponent<VDR::BulletStaticDeferredSpawn>();
    EXPECT_EQ(portal->spawnMode, VDR::BulletStaticDeferredSpawn::SpawnMode::LocalBullet);
}

// Adds the template-refusal helpers to the deferred rig. Refusal returns the message a template is
// turned down with, or an empty string when it is accepted, so one helper serves both outcomes.
class DeferredRefusalTest : public testsupport::TemplateRefusal<DeferredTest> {};

TEST_F(DeferredRefusalTest, BrokenDeferredTemplatesAreRefusedNamingFileAndField) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Each case is tried under the name Broken, which is how the spawner below comes to name
    // itself. In the animated mine's case the copy would stay 0.4 s after going off while its
    // blast comes after 0.5 s, so it would be gone before it could strike.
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
         "templates/Broken.json: components.BulletStaticDeferredExplosive.explosionRadius: -1 is out of the "
         "field's range [0, 1000]"},
    };
    for (const Case& c : cases) EXPECT_THAT(Refusal(c.json), ::testing::HasSubstr(c.expected)) << c.json;
    // Zero is exempt from the order of the two delays: 0.4 against 0.5 is refused above, 0 against
    // 0.5 is accepted.
    EXPECT_EQ(Refusal(R"({"components": {"BulletNetworkAgent": {}, "BulletStaticDeferredMineAnimated":
                          {"detonationDelayTime": 0.5, "destroyDelayTime": 0}}})"),
              "")
        << "no destroy delay: the particles time it";
}

// Comparing with an empty list, instead of checking only its size, makes a failure print each
// problem found.
TEST_F(DeferredTest, TheShippedListHolds) {
    EXPECT_EQ(VDR::DeferredBulletContent::Problems(), std::vector<std::string>{});
}

TEST_F(DeferredRefusalTest, TheStartUpCheckNamesEachBrokenTemplateAndField) {
    std::filesystem::create_directories(dir / "data" / "bullets");
    // The stream is a temporary, so the list is flushed and closed at the end of this statement,
    // before Problems reads it. The directories come first because opening a file does not create
    // them.
    std::ofstream(dir / "data" / "bullets" / "deferredBullets.json")
        << R"({"templates": ["LoneMine", "ShortBeam", "Missing"]})";
    Put("LoneMine", R"({"components": {"BulletStaticDeferredMine": {}}})");
    Put("ShortBeam", R"({"components": {"LineRenderer": {"positions": [[0, 0, 0], [0, 0, 1]]},
                                        "BulletStreamRay": {"lineRenderer": ""}}})");
    const auto problems = VDR::DeferredBulletContent::Problems();
    // Three names give three problems in the list's order: one bad template does not end the
    // check, and Missing, never written here, is reported like the others. The assertion also
    // guards the indexing below.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_THAT(problems[0], ::testing::HasSubstr("LoneMine.json: BulletNetworkAgent: a mine needs one"));
    EXPECT_THAT(problems[1],
                ::testing::HasSubstr("ShortBeam.json: BulletStreamRay.lineRenderer has 2 points"));
    EXPECT_THAT(problems[2], ::testing::HasSubstr("Missing.json"));
    // Problems gathers and returns, while Check throws on the same broken list, so a caller that
    // must not go on uses Check.
    EXPECT_THROW(VDR::DeferredBulletContent::Check(), VDR::ContentError);
}

}  // namespace
}  // namespace deferredtest

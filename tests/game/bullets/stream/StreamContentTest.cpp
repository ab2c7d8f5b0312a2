// The shipped stream templates wake sound, and broken ones are refused naming file and field.
#include <gmock/gmock.h>

#include "game/combat/bullets/stream/BulletStreamMachinegun.h"
#include "game/combat/bullets/stream/BulletStreamRay.h"
#include "tests/game/bullets/BulletRig.h"
#include "tests/support/TemplateRefusal.h"

namespace streamtest {
namespace {

using namespace bullettest;

class StreamContentTest : public BulletTest {};

TEST_F(StreamContentTest, TheShippedStreamsWakeSound) {
    for (const char* name : {"Stream_RuneGun", "Stream_FrostRay"}) {
        GameObject* go = engine::Instantiate(*engine::Resources::LoadOrThrow(name));
        ASSERT_NE(go, nullptr) << name;
        // Looked up by the base type, so one loop serves both the machine gun and the ray.
        auto* s = go->GetComponent<VDR::BulletStream>();
        ASSERT_NE(s, nullptr) << name;
        EXPECT_FALSE(s->refused()) << name;
        EXPECT_FALSE(s->listed()) << "enabled, but out of the loop until turned on";
    }
    // A fresh copy fetched by its own type, since the loop above holds only the base and the
    // fields below are checked on the concrete streams.
    auto* gun = engine::Instantiate(*engine::Resources::LoadOrThrow("Stream_RuneGun"))
                    ->GetComponent<VDR::BulletStreamMachinegun>();
    EXPECT_FLOAT_EQ(gun->fadeDuration, 0.3f) << "the longest muzzle flash";
    auto* ray = engine::Instantiate(*engine::Resources::LoadOrThrow("Stream_FrostRay"))
                    ->GetComponent<VDR::BulletStreamRay>();
    EXPECT_EQ(ray->alphaKeyCount, 4);
    EXPECT_FLOAT_EQ(ray->fadeDuration, 0.5f);
}

class StreamRefusalTest : public testsupport::TemplateRefusal<BulletTest> {};

TEST_F(StreamRefusalTest, BrokenStreamsAreRefusedNamingFileAndField) {
    Put("Hollow", R"({"children": [{"name": "Inner", "components": {"BulletProjectileVisible": {}}}]})");
    struct Case {
        const char* json;
        const char* expected;
    };
    // Each case pairs a template with the text its refusal must contain. The ray's line has points
    // 0 to 3, so three positions are one too few. The last case has two faults, a hollow
    // projectile and a period of 0, and passes as long as the range message is among the text.
    const Case cases[] = {
        {R"({"components": {"BulletStreamMachinegun": {}}})",
         "templates/Broken.json: BulletStreamMachinegun.projectilePrefab is not set"},
        {R"({"components": {"BulletStreamMachinegun": {"projectilePrefab": "Hollow"}}})",
         "templates/Broken.json: BulletStreamMachinegun.projectilePrefab: Hollow has no Bullet at its root"},
        {R"({"components": {"BulletStreamRay": {}}})",
         "templates/Broken.json: BulletStreamRay.lineRenderer is not set"},
        {R"({"components": {"LineRenderer": {"positions": [[0, 0, 0], [0, 0, 1], [0, 0, 2]]},
                            "BulletStreamRay": {"lineRenderer": ""}}})",
         "templates/Broken.json: BulletStreamRay.lineRenderer has 3 points, the beam needs 4"},
        {R"({"components": {"BulletStreamMachinegun": {"projectilePrefab": "Hollow", "hitEverySeconds": 0}}})",
         "templates/Broken.json: components.BulletStreamMachinegun.hitEverySeconds: 0 is out of the field's "
         "range [0.001, 3600]"},
    };
    // Matching a substring leaves the wording around the message free, and printing the template
    // tells which case failed.
    for (const Case& c : cases) EXPECT_THAT(Refusal(c.json), ::testing::HasSubstr(c.expected)) << c.json;
}

TEST_F(StreamRefusalTest, ARefusedStreamNeverTicks) {
    Put("Hollow", R"({"children": [{"name": "Inner", "components": {"BulletProjectileVisible": {}}}]})");
    // Written by hand because this test needs the woken component, not just the refusal's text.
    // The unnamed stream closes the file at the end of this statement, so the content is on disk
    // before the load below; a named one could still hold it in its buffer.
    std::ofstream(dir / "templates" / "Broken.json")
        << R"({"components": {"BulletStreamMachinegun": {"projectilePrefab": "Hollow"}}})";
    // A refused template still loads and instantiates: the component exists and marks itself
    // refused, so callers can hold one and call it.
    auto* gun = engine::Instantiate(*engine::Resources::LoadOrThrow("Broken"))
                    ->GetComponent<VDR::BulletStreamMachinegun>();
    ASSERT_TRUE(gun->refused());
    // This call puts a sound stream on the update list. On a refused one it must do nothing, and
    // since ticks come through that list, staying off it means never ticking.
    gun->SetStreamActive(true);
    EXPECT_FALSE(gun->listed());
}

}  // namespace
}  // namespace streamtest

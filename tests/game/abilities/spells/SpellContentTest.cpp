// The shipped spell templates hold, and broken ones are refused at load naming file and field.
#include <fstream>

#include "game/combat/abilities/spells/SpellContent.h"
#include "tests/game/abilities/spells/SpellTest.h"
#include "tests/game/bullets/BrokenTemplates.h"

namespace spelltest {
namespace {

// Checks the spell content loader twice over: the shipped templates must give an empty problem
// list, then each broken template must give exactly one problem. The broken part works in the
// directory that VDR_CONTENT_DIR names while a ContentCopy is alive. For each case it writes a
// template and a spell list naming it, then calls SpellContent::Problems and searches the message
// for the file and the field.
class SpellContentTest : public SpellTest {};

TEST_F(SpellContentTest, BrokenSpellTemplatesAreRefusedNamingFileAndField) {
    EXPECT_EQ(SpellContent::Problems(), std::vector<std::string>{}) << "the shipped spells hold";

    // Has to outlive every write below, and VDR_CONTENT_DIR is read only once it exists.
    const bullettest::ContentCopy content("spells");
    const std::string dir = std::getenv("VDR_CONTENT_DIR");
    // A networked bullet under a name no client knows.
    std::ofstream(dir + "/templates/SpellTestOrb.json") << R"({"template": "Projectile_MagicBolt"})";
    const char* barrierWithoutBarrier = R"({"components": {"AbilityMagicBarrier": {"barrierCollider": "Ward",
        "barrierParticleSystem": "Ward"}}, "children": [{"name": "Ward", "layer": 17,
        "components": {"SphereCollider": {"radius": 2}, "ParticleSystem": {}}}]})";
    // Each case is a file name suffix, the template text and the word the message must contain.
    const std::vector<bullettest::BrokenCase> cases = {
        {"NotABullet",
         R"({"template": "Ability_Fireball", "components": {"AbilityMagicProjectile":
            {"projectilePrefab": "AbilityAimingMarker"}}})",
         "projectilePrefab"},
        {"Unlisted",
         R"({"template": "Ability_ArcaneOrb", "components": {"AbilityMagicProjectile":
            {"projectilePrefab": "SpellTestOrb"}}})",
         "projectilePrefab"},
        {"NoPoints", R"({"template": "Ability_StoneArc", "components": {"AbilityMagicProjectileManualAimLine":
            {"maxPointCount": 0}}})",
         "maxPointCount"},
        {"NoUpperPoint",
         R"({"components": {"AbilityMagicArealBullet": {"projectilePrefab": "Bullet_EmberField"}}})",
         "upperRaycastPoint"},
        {"NoStream", R"({"components": {"AbilityMagicStream": {"maxRange": 8}}})", "stream"},
        {"NoBarrier", barrierWithoutBarrier, "Barrier"},
        {"FarReach", R"({"template": "Ability_Fireball", "components": {"AbilityMagicProjectile":
            {"maxRange": 5000}}})",
         "maxRange"},
        {"LongLife", R"({"template": "Ability_Fireball", "components": {"AbilityMagicProjectile":
            {"spawnedObjectLifetime": 400}}})",
         "spawnedObjectLifetime"},
        {"NotASpell", R"({"components": {"AudioSource": {"output": "Master/soundsVol"}}})", "AbilityMagic"},
    };
    for (const bullettest::BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Runtime::Reset();
        std::ofstream(dir + "/templates/Broken" + c.name + ".json") << c.json;
        // A shipped spell is listed beside the broken one, so a count of one also shows that
        // Ability_Fireball adds no problem. Both streams are temporaries, closed at the end of
        // their statements, so the files are complete before Problems reads them.
        std::ofstream(dir + "/data/abilities/spells.json")
            << R"({"templates": ["Ability_Fireball", "Broken)" << c.name << R"("]})";
        const auto problems = SpellContent::Problems();
        // Fatal on purpose, since the checks below index problems[0].
        ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems[0]);
        EXPECT_NE(problems[0].find(std::string("Broken") + c.name + ".json"), std::string::npos)
            << problems[0];
        EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
    }
}

}  // namespace
}  // namespace spelltest

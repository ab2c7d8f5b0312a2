// Numbers in templates and scenes against the ranges their fields declare: the shipped files are
// inside, and a value outside is refused as the file loads, naming the file, the field's path and
// the value.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"
#include "tests/game/data/DataFixture.h"

namespace VDR {
namespace {

namespace fs = std::filesystem;

// Guards the numbers in content files from both sides: each number a component can read must
// declare a range, and a value outside its range must stop the file from loading. This first test
// walks the registered component types and collects the numbers without a range, to name them all
// in one failure. The others load the shipped templates and scenes, then edited copies. For a
// refusal, the fixture replaces one piece of text in a copy of the content, points VDR_CONTENT_DIR
// at it, resets the runtime and searches the resulting error for the expected message.
TEST(TemplateRangeWalk, EveryNumberAComponentReadsFromContentHasARange) {
    // A number without a declared range takes anything its type holds (a negative duration, a
    // chance of 7), so every one is named here until it declares what it means.
    std::vector<std::string> unranged;
    for (const engine::ComponentType* type : engine::detail::AllComponentTypes()) {
        std::vector<engine::detail::NumberField> numbers;
        for (const auto& field : type->fields) {
            // A kind of field that cannot list its numbers is a failure of its own; otherwise its
            // numbers would go unnoticed.
            const auto* lister = dynamic_cast<const engine::detail::NumberLister*>(field.get());
            if (lister)
                lister->ListNumbers(numbers);
            else
                ADD_FAILURE() << type->name << "." << field->name() << " cannot list its numbers";
        }
        for (const engine::detail::NumberField& n : numbers) {
            const std::string name = type->name + "." + n.path;
            // The range is looked up by the owner and member the number reports, while the path
            // serves only to name it in the message.
            if (!engine::detail::FindFieldRange(n.owner, n.member)) unranged.push_back(name);
        }
    }
    // Gathers all names into one message, so a single run shows everything still to be declared.
    std::string list;
    for (const std::string& name : unranged) list += "\n  " + name;
    EXPECT_TRUE(unranged.empty()) << unranged.size() << " numbers have no range:" << list;
}

class TemplateRangeTest : public test::DataFixture {
protected:
    // The environment belongs to the whole process, so the shipped folder must be put back or
    // later tests would read the edited copy. An empty path means that no edit was made.
    void TearDown() override {
        if (!shipped_.empty()) ::setenv("VDR_CONTENT_DIR", shipped_.c_str(), 1);
        DataFixture::TearDown();
    }
    // From now on the game reads a copy of the content with `from` replaced by `to` in `file`
    // (relative to the content folder).
    void UseEdited(const std::string& file, const std::string& from, const std::string& to) {
        // Taken on the first edit only; by the second, the content folder is already an edited
        // copy.
        if (shipped_.empty()) shipped_ = engine::Paths::ContentDir().string();
        ::setenv("VDR_CONTENT_DIR", shipped_.c_str(), 1);
        // Copies after the variable is back on the shipped folder, so edits never pile up from one
        // case to the next.
        const fs::path dir = CopyContent();
        std::ifstream in(dir / file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Only the first match is edited, and the text must match the file to the letter, spaces
        // included.
        const size_t at = text.find(from);
        // An assertion ends just this method, so the caller still goes on to load the file; the
        // message tells that the edit found no match.
        ASSERT_NE(at, std::string::npos) << file << " holds no " << from;
        text.replace(at, from.size(), to);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything loads it.
        std::ofstream(dir / file, std::ios::trunc) << text;
        ::setenv("VDR_CONTENT_DIR", dir.c_str(), 1);
        // Starts the runtime afresh, so that the next load reads the edited copy.
        engine::Runtime::Reset();
    }

    // A file of the content (relative to its folder) with `from` edited to `to`, and a piece of what
    // loading it then says.
    struct Refusal {
        // A label for the trace, shown when the case fails.
        const char* kind;
        const char* file;
        const char* from;
        const char* to;
        // Need only occur somewhere in the error, so surrounding text may differ.
        const char* expected;
    };
    void ExpectRefused(std::span<const Refusal> cases) {
        for (const Refusal& c : cases) {
            SCOPED_TRACE(c.kind);
            // Must come before LoadError, which reads from whichever folder the environment names
            // at that moment.
            UseEdited(c.file, c.from, c.to);
            const std::string error = LoadError(c.file);
            EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        }
    }

private:
    // What loading `file` (a template or a scene, relative to the content folder) says as it fails.
    std::string LoadError(const std::string& file) {
        // Templates and scenes are loaded by bare name: templates/ActorMonster.json becomes
        // ActorMonster.
        const std::string name = fs::path(file).stem().string();
        std::string error;
        if (file.starts_with("scenes/")) {
            // A scene reports its failure through the log and a false result, not an exception.
            // Old messages are dropped so that an earlier case cannot satisfy this one.
            logs.clear();
            EXPECT_FALSE(engine::SceneManager::LoadScene(name));
            for (const auto& l : logs) error += l + "\n";
        } else {
            try {
                engine::Resources::LoadOrThrow(name);
                // Reached only if the bad value was accepted. The error then stays empty, so the
                // search in ExpectRefused fails too.
                ADD_FAILURE() << "loaded";
            } catch (const engine::TemplateError& e) {
                error = e.what();
            }
        }
        return error;
    }

    // The content folder before the first edit, empty until then.
    std::string shipped_;
};

TEST_F(TemplateRangeTest, EveryShippedTemplateAndSceneLoadsWithinItsRanges) {
    const fs::path content = engine::Paths::ContentDir();
    int templates = 0;
    for (const auto& e : fs::directory_iterator(content / "templates")) {
        if (e.path().extension() != ".json") continue;
        const std::string name = e.path().stem().string();
        // Each template starts from a fresh runtime, so nothing loaded for an earlier one can hide
        // a failure.
        engine::Runtime::Reset();
        // Catching per template lets the loop go on and report every bad file in one run.
        try {
            engine::Resources::LoadOrThrow(name);
            ++templates;
        } catch (const engine::TemplateError& error) {
            ADD_FAILURE() << error.what();
        }
    }
    // An empty folder would otherwise pass without testing anything.
    EXPECT_GT(templates, 0);
    // The scenes come from the build list, so a scene file missing from that list is not loaded
    // here.
    const auto scenes = Read(content / "scenes" / "build.json").at("scenes");
    ASSERT_FALSE(scenes.empty());
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.get<std::string>());
        engine::Runtime::Reset();
        // Keeps the printed messages to those of the scene being loaded.
        logs.clear();
        EXPECT_TRUE(engine::SceneManager::LoadScene(scene.get<std::string>()))
            << ::testing::PrintToString(logs);
    }
}

TEST_F(TemplateRangeTest, ANumberOutsideItsFieldsRangeIsRefusedNamingFilePathAndValue) {
    // The cases differ in where the number sits, so each checks another part of the path. In the
    // layer list [12, 40] the 12 is within [0, 31], so the message names element [1]. Lists inside
    // lists give spawnStages[0].spawnStagesLimits[0], and a child object gives children[1]. The
    // text Infinity is read as a number first and then refused by the range, as inf.
    const Refusal cases[] = {
        {"negative duration", "templates/Ability_Revive.json", R"("recoveryTime": 0.2)",
         R"("recoveryTime": -0.5)",
         "Ability_Revive.json: components.AbilityRevive.recoveryTime: -0.5 is out of the field's range [0, "
         "3600]"},
        {"chance above 1", "templates/ActorMonster.json", R"("roarChance": 0.5)", R"("roarChance": 7)",
         "ActorMonster.json: components.RoarManager.roarChance: 7 is out of the field's range [0, 1]"},
        {"count beyond its bound", "templates/Bullet_ArrowFan.json", R"("childBulletsCount": 3)",
         R"("childBulletsCount": 2000000000)",
         "Bullet_ArrowFan.json: components.BulletMultiplyer.childBulletsCount: 2000000000 is out of the "
         "field's "
         "range [0, 1000]"},
        {"layer past 31 in a list", "scenes/ArenaColosseum.json", R"("wallOnlyLayers": [12])",
         R"("wallOnlyLayers": [12, 40])",
         "ArenaColosseum.json: objects[3].components.BulletLayerMatrix.wallOnlyLayers[1]: 40 is out of the "
         "field's range [0, 31]"},
        {"enum past its last value", "templates/Bullet_FireBoltRay.json", R"("damageType": 2)",
         R"("damageType": 9)",
         "Bullet_FireBoltRay.json: components.BulletRaycastFakeProjectilePS.damageType: 9 is out of the "
         "field's range [0, 7]"},
        {"infinite duration", "templates/Ability_Revive.json", R"("recoveryTime": 0.2)",
         R"("recoveryTime": "Infinity")",
         "Ability_Revive.json: components.AbilityRevive.recoveryTime: inf is out of the field's range [0, "
         "3600]"},
        {"struct member in a list", "templates/ActorNpcEnemy.json", R"("resistance": 0.8)",
         R"("resistance": -0.8)",
         "ActorNpcEnemy.json: components.ActorDataNPC.resistancesToWeaponTypeExceptions[0].resistance: -0.8 "
         "is out of the "
         "field's range [0, 100]"},
        {"list in a list", "templates/ActorWaveBoss.json", R"("maxCount": 2)", R"("maxCount": 1000000)",
         "ActorWaveBoss.json: components.NPCSpawner.spawnStages[0].spawnStagesLimits[0].maxCount: 1000000 is "
         "out "
         "of the field's range [0, 1000]"},
        {"an engine component's number", "templates/LootPickUp.json", R"("mass": 0.2)", R"("mass": -3)",
         "LootPickUp.json: components.Rigidbody.mass: -3 is out of the field's range [1e-07, 1000000000]"},
        {"an engine struct's number", "templates/Grass.json", R"("maxParticles": 500)",
         R"("maxParticles": 90000000)",
         "Grass.json: children[1].components.ParticleSystem.main.maxParticles: 90000000 is out of the "
         "field's range [0, 100000]"},
    };
    ExpectRefused(cases);
}

TEST_F(TemplateRangeTest, ASoundLeftUnroutedOrRoutedToNoSliderIsRefusedNamingFileObjectAndField) {
    // These messages name the object and the field instead of a range. For a level no mixer has,
    // the message also lists the levels that exist.
    const Refusal cases[] = {
        {"a weapon without a route", "templates/Weapon_Dagger.json",
         R"("AudioSource": {"output": "Master/soundsVol"})", R"("AudioSource": {})",
         "Weapon_Dagger.json: object 'Weapon_Dagger': AudioSource.output is not set"},
        {"a level no mixer has", "templates/ActorPlayer.json", R"("output": "Master/soundsVol")",
         R"("output": "Master/voiceVol")",
         "ActorPlayer.json: object 'ActorPlayer': AudioSource.output: 'Master/voiceVol' is no mixer level "
         "(levels: Master/musicVol, Master/soundsVol)"},
        {"a scene's music", "scenes/Menu.json", R"("output": "Master/musicVol")", R"("output": "")",
         "AudioSource.output: routes the sound through no mixer level"},
    };
    ExpectRefused(cases);
}

}  // namespace
}  // namespace VDR

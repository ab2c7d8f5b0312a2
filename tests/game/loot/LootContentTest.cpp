// The shipped loot content holds, and broken loot templates are refused naming file and field.
#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "game/loot/LootContent.h"
#include "tests/game/actor/ActorTest.h"

namespace loottest {
namespace {

using namespace actortest;
namespace fs = std::filesystem;

class LootContentTest : public ActorTest {};

// Comparing with an empty list, not just testing for emptiness, makes a failure print each
// problem.
TEST_F(LootContentTest, TheShippedContentHolds) {
    EXPECT_EQ(VDR::LootContent::Problems(), std::vector<std::string>{});
}

// A content folder that shows the shipped one, with templates of its own written over it.
class BrokenLootContent : public ActorTest {
protected:
    fs::path dir;
    void SetUp() override {
        ActorTest::SetUp();
        // The process id keeps test processes running side by side out of each other's folders;
        // leftovers under the same name are cleared first.
        dir = fs::path(::testing::TempDir()) / ("vdr-loot-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path shipped = VDR_SOURCE_DIR "/content";
        // Everything but the templates is linked whole. The templates folder must be a real one
        // with a link per file, because a file written through a linked folder would land in the
        // shipped content.
        for (const auto& e : fs::directory_iterator(shipped))
            if (e.path().filename() != "templates")
                fs::create_directory_symlink(e.path(), dir / e.path().filename());
        fs::create_directories(dir / "templates");
        for (const auto& e : fs::directory_iterator(shipped / "templates"))
            if (e.path().filename() != "GameDataContainer.json")
                fs::create_symlink(e.path(), dir / "templates" / e.path().filename());
        // The shared template is read, not linked, so a test can put an edited copy in its place.
        std::ifstream in(shipped / "templates" / "GameDataContainer.json");
        shared.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        setenv("VDR_CONTENT_DIR", dir.c_str(), 1);
        engine::Paths::SetContentDir(dir);
    }
    void TearDown() override {
        ActorTest::TearDown();
        // This deletes the links themselves, not the shipped files they point to.
        fs::remove_all(dir);
    }
    void Put(const std::string& name, const std::string& json) {
        // The old entry goes first: opening a link for writing would overwrite the shipped file
        // behind it.
        fs::remove(dir / "templates" / (name + ".json"));
        std::ofstream(dir / "templates" / (name + ".json")) << json;
    }
    // The error that loading and making `json` as the template "Broken" gives (empty for none).
    std::string LoadError(const std::string& json) {
        Put("Broken", json);
        try {
            // Loading and making both happen inside the try, so an error from either is reported,
            // and a good template leaves no object behind.
            engine::DestroyImmediate(engine::InstantiateOrThrow(*engine::Resources::LoadOrThrow("Broken")));
        } catch (const std::exception& e) {
            // The world is reset after a refusal, and the folder is then set again so that the
            // next case still reads from it.
            engine::Runtime::Reset();
            engine::Paths::SetContentDir(dir);
            return e.what();
        }
        return "";
    }
    std::string shared;
};

TEST_F(BrokenLootContent, BrokenPickUpsAndSpawnersAreRefusedAtLoadNamingFileAndField) {
    // These are the sound pieces, and each case spoils one thing. The first leaves out the
    // lootTransform entry; the second and third keep all the references but lack the sphere
    // collider or the rigidbody they need. The rest use numbers out of range, such as a chance of
    // 1.5 or -0.1, or an amount of -1.
    const std::string parts =
        R"("SphereCollider": {"isTrigger": true, "radius": 1}, "BoxCollider": {}, "Rigidbody": {}, )";
    const std::string refs =
        R"("lootTransform": "", "lootTrigger": "", "lootCollider": {"path": "", "component": "BoxCollider"},
           "lootRigidbody": "")";
    struct Case {
        std::string json, field;
    };
    const Case cases[] = {
        {R"({"components": {)" + parts +
             R"("LootCur": {"lootTrigger": "", "lootCollider": {"path": "", "component": "BoxCollider"},
                             "lootRigidbody": ""}}})",
         "LootCur.lootTransform"},
        {R"({"components": {"BoxCollider": {}, "Rigidbody": {}, "LootItem": {)" + refs + "}}}",
         "lootTrigger"},
        {R"({"components": {"SphereCollider": {"radius": 1}, "BoxCollider": {}, "LootAmmo": {)" + refs +
             "}}}",
         "lootRigidbody"},
        {R"({"components": {)" + parts + R"("LootCur": {"lifetime": -1, )" + refs + "}}}", "lifetime"},
        {R"({"components": {)" + parts + R"("LootCur": {"speed": -2, )" + refs + "}}}", "speed"},
        {R"({"components": {"LootSpawner": {"ammoSpawnChance": 1.5}}})", "ammoSpawnChance"},
        {R"({"components": {"LootSpawner": {"itemsSpawnChance": -0.1}}})", "itemsSpawnChance"},
        {R"({"components": {"LootSpawner": {"maxConsumablesSpawnAmount": -1}}})",
         "maxConsumablesSpawnAmount"},
    };
    for (const Case& c : cases) {
        const std::string error = LoadError(c.json);
        EXPECT_THAT(error, ::testing::HasSubstr("Broken.json")) << c.json;
        EXPECT_THAT(error, ::testing::HasSubstr(c.field)) << c.json;
    }
    // The same pieces with nothing spoiled load without error, so the refusals above come from the
    // spoiled part.
    EXPECT_EQ(LoadError(R"({"components": {)" + parts + R"("LootCur": {)" + refs + "}}}"), "");
}

TEST_F(BrokenLootContent, TheStartUpCheckNamesAPickUpWithoutItsKindAndEmptyOrUnknownConsumables) {
    Put("PlainPickUp", R"({"template": "LootPickUp"})");
    // If the pattern matched nothing, the text would come back unchanged, PlainPickUp would not be
    // in use as the item template, and the expected problem would be missing.
    Put("GameDataContainer", std::regex_replace(shared, std::regex(R"("itemLootTemplate": "LootItem")"),
                                                R"("itemLootTemplate": "PlainPickUp")"));
    // Positions count from 0: 101 is accepted at [0], 0 is reported as empty at [1] and 999 as
    // unknown at [2]. The match below allows exactly three problems, so anything reported for 101
    // or for the linked templates would fail it.
    Put("ActorBroken",
        R"({"template": "ActorNpcEnemy", "components": {"LootSpawner": {"consumables": [101, 0, 999]}}})");
    const auto problems = VDR::LootContent::Problems();
    EXPECT_THAT(problems,
                ::testing::UnorderedElementsAre(
                    ::testing::AllOf(::testing::HasSubstr("PlainPickUp.json: LootItem"),
                                     ::testing::HasSubstr("itemLootTemplate")),
                    ::testing::HasSubstr("ActorBroken.json: LootSpawner.consumables[1]: empty"),
                    ::testing::HasSubstr("ActorBroken.json: LootSpawner.consumables[2]: item 999")));
}

}  // namespace
}  // namespace loottest

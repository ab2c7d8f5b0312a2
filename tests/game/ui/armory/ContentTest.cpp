// Broken character content is refused at load, naming the file and the field.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/data/ItemsStatsContainer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"
#include "tests/game/data/DataFixture.h"
#include "tests/support/EngineTest.h"

namespace armorycontenttest {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// Fixture that writes each JSON text to a template file in a private content directory, loads it
// through the engine and returns the resulting text for matching. The directory is given both in
// VDR_CONTENT_DIR and in engine::Paths, so the two must be changed together.
class BrokenTemplate : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // An unset variable and an empty one both leave `previous` empty, and TearDown then unsets
        // the variable.
        if (const char* was = getenv("VDR_CONTENT_DIR")) previous = was;
        // The process id keeps test processes running at the same time out of each other's
        // directory; leftovers under the same name are deleted first.
        dir = std::filesystem::path(::testing::TempDir()) / ("vdr-armory-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "templates");
        setenv("VDR_CONTENT_DIR", dir.c_str(), 1);
        engine::Paths::SetContentDir(dir);
    }
    void TearDown() override {
        EngineTest::TearDown();
        if (previous.empty())
            unsetenv("VDR_CONTENT_DIR");
        else
            setenv("VDR_CONTENT_DIR", previous.c_str(), 1);
        engine::Paths::Reset();
        std::filesystem::remove_all(dir);
    }
    // What loading `json` as the template "Broken" reports: the refusal, else the log.
    std::string Refusal(const std::string& json) {
        // The temporary stream is closed at the end of this statement, so the text is on file
        // before the load reads it. Each call overwrites the last template.
        std::ofstream(dir / "templates" / "Broken.json") << json;
        logs.clear();
        std::string out;
        try {
            engine::GameObject* go = engine::Instantiate(*engine::Resources::LoadOrThrow("Broken"));
            if (go) engine::DestroyImmediate(go);
        } catch (const std::exception& e) {
            out = e.what();
        }
        // Log lines are added even after an exception, so a matcher finds the message whichever
        // way it was reported.
        for (const auto& l : logs) out += "\n" + l;
        engine::Runtime::Reset();
        // Set again after the reset, so that a second call in the same test still loads from this
        // directory.
        setenv("VDR_CONTENT_DIR", dir.c_str(), 1);
        engine::Paths::SetContentDir(dir);
        return out;
    }
    // A player model whose customizer has `fields` (a JSON object body) over the sound ones.
    static std::string Player(const std::string& fields) {
        std::string renderers;
        // Each entry ends in a comma, as in "bodyRenderer": "Parts/body", so `fields` must hold at
        // least one member or the JSON is malformed.
        for (const char* part : {"body", "boots", "cape", "gloves", "helmet", "legs", "hair", "head"})
            renderers += std::string("\"") + part + "Renderer\": \"Parts/" + part + "\", ";
        std::string children;
        for (const char* part : {"body", "boots", "cape", "gloves", "helmet", "legs", "hair", "head"})
            children +=
                std::string(R"({"name": ")") + part + R"(", "components": {"SkinnedMeshRenderer": {}}},)";
        // Drops the comma after the last child, which JSON does not allow.
        children.pop_back();
        return R"({"components": {"ActorCustomizerPlayer": {)" + renderers + fields +
               R"(}}, "children": [{"name": "Parts", "children": [)" + children +
               R"(]}, {"name": "Spine", "children": [{"name": "Bone"}]}, {"name": "Arm", "children": [{"name": "Bone"}]}]})";
    }
    std::filesystem::path dir;
    std::string previous;
};

TEST_F(BrokenTemplate, CharacterModelsAndOffersWithBadFieldsAreRefused) {
    const std::string colour = R"("sourceMaterial": {"name": "Body", "colors": {"_Color": "#FFFFFF"}})";
    // The control case: the same model with sound fields must not name the file, which ties the
    // refusals below to the field each one alters.
    EXPECT_THAT(Refusal(Player(colour + R"(, "bones": ["Spine", "Spine/Bone"])")),
                ::testing::Not(HasSubstr("Broken.json")));
    // The two paths differ but both end in Bone, so the clash is in the bone's own name, not its
    // path.
    EXPECT_THAT(Refusal(Player(colour + R"(, "bones": ["Spine/Bone", "Arm/Bone"])")),
                AllOf(HasSubstr("Broken.json"), HasSubstr("bones"), HasSubstr("repeated")));
    EXPECT_THAT(Refusal(Player(R"("sourceMaterial": {"name": "Body", "colors": {"_Tint": "#FFFFFF"}})")),
                AllOf(HasSubstr("Broken.json"), HasSubstr("sourceMaterial"), HasSubstr("_Color")));
    std::string missing = Player(colour);
    // The search text must match Player's output to the space; otherwise find gives npos and
    // replace throws std::out_of_range.
    missing.replace(missing.find(R"("helmetRenderer": "Parts/helmet", )"),
                    std::string(R"("helmetRenderer": "Parts/helmet", )").size(), "");
    EXPECT_THAT(Refusal(missing), AllOf(HasSubstr("Broken.json"), HasSubstr("helmetRenderer")));
    // "4x" begins with a digit, so a lenient parse that stops at the first bad character would
    // accept it as 4.
    EXPECT_THAT(Refusal(R"({"components": {"Button": {}, "ClassProgressButtonIngame":
                            {"button": "", "blockImage": "Block", "val_0": "4x", "val_1": "10"}},
                            "children": [{"name": "Block", "components": {"Image": {}}}]})"),
                AllOf(HasSubstr("Broken.json"), HasSubstr("val_0"), HasSubstr("4x")));
    EXPECT_THAT(
        Refusal(
            R"({"components": {"Button": {}, "ClassSelectButton": {"badgeImage": "B", "highlightImage": "B"}},
                            "children": [{"name": "B", "components": {"Image": {}}}]})"),
        AllOf(HasSubstr("Broken"), HasSubstr("classData"), HasSubstr("names no class")));
    // Unlike the case above, classData is present but has no id, so the message must give the
    // nested field as classData.id.
    EXPECT_THAT(Refusal(R"({"components": {"Button": {}, "Image": {}, "ClassSelectButton":
                            {"classData": {"record": "ClassData"}, "badgeImage": "", "highlightImage": ""}}})"),
                AllOf(HasSubstr("Broken.json"), HasSubstr("classData.id"), HasSubstr("names no class")));
}

class BrokenArmour : public VDR::test::DataFixture {};

TEST_F(BrokenArmour, AnArmourRecordWithoutAMaleMeshIsRefusedNamingFileAndField) {
    // The edit has to come before GetItem, and index 1 here goes with the 1 passed there.
    UseEditedContent("armour.json", [](nlohmann::json& j) { j["bItems"][1].erase("smrMale"); });
    std::string all;
    try {
        VDR::ItemsStatsContainer::GetItem(VDR::ItemType::Body, 1);
    } catch (const std::exception& e) {
        all = e.what();
    }
    for (const auto& l : logs) all += l + "\n";
    EXPECT_THAT(all, AllOf(HasSubstr("armour.json"), HasSubstr("smrMale")));
}

}  // namespace
}  // namespace armorycontenttest

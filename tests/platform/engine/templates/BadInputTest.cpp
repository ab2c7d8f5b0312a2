// Hostile template and scene files: too deep, broken, not files at all. Each is refused with the
// file named, quickly, and leaves nothing built.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/engine/system/ContentLimits.h"
#include "tests/platform/engine/templates/TemplatesTest.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// An object with `levels` objects in a chain below it; the innermost holds `inner` (JSON) as its
// one child when given.
std::string Chain(int levels, const std::string& inner = "") {
    std::string s;
    // Each level opens an object and a list, so it costs two levels of JSON nesting but only one
    // of objects: Chain(20) nests 41 deep in JSON, under the limit of 64, and puts 21 objects in a
    // line. The second loop must close exactly as many pairs as this one opens.
    for (int i = 0; i < levels; ++i) s += R"({"name": "n", "children": [)";
    s += inner.empty() ? R"({"name": "leaf"})" : inner;
    for (int i = 0; i < levels; ++i) s += "]}";
    return s;
}

// Gives each test an empty content folder of its own, reached through VDR_CONTENT_DIR, so a test
// writes the very files it loads.
class BadInputTest : public templatetest::TemplatesTest {
protected:
    void SetUp() override {
        TemplatesTest::SetUp();
        dir_ = temp_.emplace("vdr-templates").path();
        fs::create_directories(dir_ / "templates");
        fs::create_directories(dir_ / "scenes");
        ::setenv("VDR_CONTENT_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        TemplatesTest::TearDown();
        temp_.reset();
    }
    void Write(const std::string& relative, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the test loads it. The stream makes no folders, so the target folder must already exist.
        std::ofstream(dir_ / relative) << text;
    }
    std::optional<testsupport::TempDir> temp_;
    fs::path dir_;
};

TEST_F(BadInputTest, TemplatesTooDeepBrokenOrNotFilesAreRefusedNamingTheFile) {
    // These two pass the same limit in different places: one with nested objects, the other with
    // brackets inside a single field. At such depths a reader that recursed without a limit would
    // risk running out of stack.
    Write("templates/DeepJson.json", Chain(5000));
    Write("templates/DeepField.json", R"({"components": {"Transform": {"x": )" + std::string(100000, '[') +
                                          std::string(100000, ']') + "}}}");
    // Twenty levels per file stay within the JSON limit; ten files embedded in each other do not.
    for (int i = 0; i < 10; ++i)
        Write("templates/Layer" + std::to_string(i) + ".json",
              Chain(20, i < 9 ? R"({"template": "Layer)" + std::to_string(i + 1) + R"("})" : ""));
    // A chain of 40 files with one object each: 40 levels of objects stay under 128, so the limit
    // of 32 files is the one that stops Link0. Link10, loaded at the end, needs only 30 files.
    for (int i = 0; i < 40; ++i)
        Write("templates/Link" + std::to_string(i) + ".json",
              i < 39 ? R"({"children": [{"template": "Link)" + std::to_string(i + 1) + R"("}]})" : "{}");
    Write("templates/Truncated.json", R"({"children": [{"name": "a")");
    Write("templates/Empty.json", "");
    // 0xC3 opens a two-byte UTF-8 character, but the closing quote follows where the second byte
    // has to be.
    Write("templates/BadUtf8.json", "{\"name\": \"\xc3\"}");
    Write("templates/WrongShape.json", "[1, 2]");
    ASSERT_EQ(::mkfifo((dir_ / "templates" / "Pipe.json").c_str(), 0600), 0);
    fs::create_directory(dir_ / "templates" / "Folder.json");

    // Layer0 comes to 10 files of 20 objects plus the last leaf, 201 levels against the 128
    // allowed. Layer5, loaded at the end, covers 5 files and 101 levels.
    const templatetest::ErrorCase cases[] = {
        {"DeepJson", "DeepJson.json: invalid JSON: nested deeper than 64 levels"},
        {"DeepField", "DeepField.json: invalid JSON: nested deeper than 64 levels"},
        {"Layer0", "objects nest deeper than 128 levels"},
        {"Link0", "templates name each other more than 32 files deep"},
        {"Truncated", "Truncated.json: invalid JSON"},
        {"Empty", "Empty.json: invalid JSON"},
        {"BadUtf8", "BadUtf8.json: invalid JSON"},
        {"WrongShape", "WrongShape.json: expected object"},
        {"Pipe", "Pipe.json: cannot open the file: not a regular file"},
        {"Folder", "Folder.json: cannot open the file: not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A load that waited for the pipe's writer would never return.
        EXPECT_EQ(Resources::Load(c.name), nullptr);
        // Taking the error also clears it from the log, which is why logs can be expected to be
        // empty after the loop.
        EXPECT_THAT(TakeError(), HasSubstr(c.message));
    }
    // Below the limits the same shapes load.
    EXPECT_TRUE(Resources::Load("Layer5"));
    EXPECT_TRUE(Resources::Load("Link10"));
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
    EXPECT_TRUE(Runtime::AllObjects().empty());
}

// A number outside its field's declared range, a list past the bound, a required reference left
// out, a key given twice: each refused at load, naming the file, the field and what is wrong.
TEST_F(BadInputTest, FieldRangesListBoundsRequiredReferencesAndDuplicateKeysAreCheckedAtLoad) {
    // Builds a template whose required post is already met by the child named Post, so a case can
    // fail only through the fields it adds. With no fields the comma is left out too, as JSON
    // allows none before a closing brace.
    const auto guard = [](const std::string& fields) {
        return R"({"children": [{"name": "Post"}], "components": {"Guard": {"post": "Post")" +
               (fields.empty() ? "" : ", " + fields) + "}}}";
    };
    // 5,000 zeros against a cap of 4,096. Zero is within the range of weights, so the length alone
    // is at fault; the last comma is overwritten to end the list.
    std::string many = "[";
    for (int i = 0; i < 5000; ++i) many += "0,";
    many.back() = ']';
    struct Case {
        const char* name;
        std::string text, message;
    };
    // Each row breaks one rule and keeps the others: both values in TwoReaches lie within [0, 10],
    // so only the repeated key can be the reason. Indexes count from 0, so weights[1] is the 1.5.
    // Leaving post out and setting it to null are both refused.
    const Case cases[] = {
        {"NegativeReach", guard(R"("reach": -0.5)"),
         "NegativeReach.json: components.Guard.reach: -0.5 is out of the field's range [0, 10]"},
        {"InfiniteReach", guard(R"("reach": "Infinity")"),
         "components.Guard.reach: inf is out of the field's range"},
        {"LevelTooHigh", guard(R"("level": 256)"),
         "components.Guard.level: 256 is out of the field's range [0, 255]"},
        {"WeightOutside", guard(R"("weights": [0.5, 1.5])"),
         "components.Guard.weights[1]: 1.5 is out of the field's range [0, 1]"},
        {"RungOutside", guard(R"("rungs": [{"level": 2}, {"level": 0}])"),
         "components.Guard.rungs[1].level: 0 is out of the field's range [1, 5]"},
        {"TooManyWeights", guard(R"("weights": )" + many),
         R"(TooManyWeights.json: invalid JSON: list "/components/Guard/weights" has more than 4096 entries)"},
        {"NoPost", R"({"components": {"Guard": {"reach": 2}}})",
         "NoPost.json: object 'NoPost': Guard.post is not set"},
        {"NullPost", R"({"components": {"Guard": {"post": null}}})",
         "NullPost.json: object 'NullPost': Guard.post"},
        {"TwoReaches", guard(R"("reach": 1, "reach": 2)"),
         R"(TwoReaches.json: invalid JSON: duplicate key "reach" in object "/components/Guard")"},
    };
    for (const auto& c : cases) Write("templates/" + std::string(c.name) + ".json", c.text);
    // Values at the ends of their ranges: 10 of [0, 10], 255 of [0, 255], 0 and 1 of [0, 1], and 5
    // of [1, 5].
    Write("templates/InRange.json",
          guard(R"("reach": 10, "level": 255, "weights": [0, 1], "rungs": [{"level": 5}])"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Resources::Load(c.name), nullptr);
        EXPECT_THAT(TakeError(), HasSubstr(c.message));
    }
    // The bounds themselves load; a scene is held to the same rules.
    EXPECT_TRUE(Resources::Load("InRange"));
    Write("scenes/Guarded.json", R"({"objects": [{"name": "G", "components": {"Guard": {}}}]})");
    EXPECT_FALSE(SceneManager::LoadScene("Guarded"));
    EXPECT_THAT(TakeError(), HasSubstr("object 'G': Guard.post is not set"));
    EXPECT_TRUE(Runtime::AllObjects().empty());
}

// `roots` objects, each with `children` bare children; `extra` more members for each root.
std::string Forest(std::size_t roots, std::size_t children, const std::string& extra = "") {
    // Returns the entries of a list without its brackets, so callers can wrap them or append more.
    // It makes roots * (1 + children) objects: Forest(16, 4095) is 16 * 4,096 = 65,536.
    std::string s;
    for (std::size_t r = 0; r < roots; ++r) {
        s += std::string(r ? "," : "") + R"({"name": "r")" + extra + R"(, "children": [)";
        for (std::size_t c = 0; c < children; ++c) s += c ? R"(,{"name": "c"})" : R"({"name": "c"})";
        s += "]}";
    }
    return s;
}

std::string Placements(const char* name, std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i)
        s += std::string(i ? "," : "") + R"({"template": ")" + name + R"("})";
    return s;
}

// Within the file caps a scene could still build millions of objects (lists of 4,096 nested in
// lists of 4,096) or place a large template thousands of times: what a file builds is bounded,
// the templates it places counted at every placement, and the file past a bound is named.
TEST_F(BadInputTest, WhatAFileBuildsIsBoundedCountingTheTemplatesItPlaces) {
    const std::size_t lists = content::kMaxEntries;
    // 4,096 objects; one object of 4,096 components; one object named by 1 MiB of text.
    Write("templates/Grove.json", R"({"children": [)" + Forest(1, lists - 2) + "]}");
    // The number after # keeps the 4,096 keys distinct, since a repeated key would be refused as
    // invalid JSON.
    std::string components;
    for (std::size_t i = 0; i < lists; ++i)
        components += std::string(i ? "," : "") + R"("Ticker#)" + std::to_string(i) + R"(": {})";
    Write("templates/Busy.json", R"({"components": {)" + components + "}}");
    Write("templates/Wordy.json", R"({"name": ")" + std::string(1u << 20, 'w') + R"("})");
    const auto scene = [&](const char* name, const std::string& objects) {
        Write("scenes/" + std::string(name) + ".json", R"({"objects": [)" + objects + "]}");
    };
    // 4,096 roots with 15 children each are 65,536 objects, exactly the cap, so this scene must
    // load. The next one reaches the same 65,536 with 16 roots of 4,096 objects, and the entry
    // after them, objects[16], is one too many.
    scene("AtTheObjectCap", Forest(lists, 15));
    scene("OneObjectPast", Forest(16, lists - 1) + R"(,{"name": "one more"})");
    // Grove is its root, one child and 4,094 grandchildren, 4,096 objects in all; 16 placements
    // fill the cap and the 17th, objects[16], passes it.
    scene("GrovesPast", Placements("Grove", 17));
    // 32 placements of 4,096 components make 131,072, the cap itself, so objects[32] is the one
    // refused.
    scene("BusyPast", Placements("Busy", 33));
    // Each Wordy file is 1 MiB of name plus the JSON around it, so the 32nd placement,
    // objects[31], already passes 32 MiB.
    scene("WordyPast", Placements("Wordy", 33));
    scene("LongList", Forest(lists + 1, 0));
    Write("templates/LongChildren.json", R"({"children": [)" + Forest(lists + 1, 0) + "]}");
    // The 32 MiB file of 2.57 M small objects, every list within its cap, goes no further than the
    // values a file may hold.
    std::string small = R"({"objects": [)";
    // One parent with 4,095 objects below it. Adding whole groves keeps the outer list short as
    // well, and the loop stops while the file is still under kMaxFileBytes, so neither a list cap
    // nor the file size can be what refuses it.
    const std::string grove = R"({"name": "r", "children": [)" + Forest(lists - 1, 0) + "]},";
    while (small.size() + grove.size() + 2 < content::kMaxFileBytes) small += grove;
    small.back() = ']';
    Write("scenes/SmallObjects.json", small + "}");
    std::string members;
    // The <= makes 4,097 members, one past the cap, each with a key of its own so that no
    // duplicate is reported instead.
    for (std::size_t i = 0; i <= lists; ++i)
        members += std::string(i ? "," : "") + R"("k)" + std::to_string(i) + R"(": 0)";
    scene("WideObject", R"({"name": "w", "components": {"Guard": {)" + members + "}}}");

    const templatetest::ErrorCase cases[] = {
        {"OneObjectPast", "OneObjectPast.json: objects[16]: the file builds more than 65536 objects"},
        {"GrovesPast",
         "GrovesPast.json: objects[16].template: the file builds more than 65536 objects, counting the "
         "templates "
         "it places"},
        {"BusyPast", "BusyPast.json: objects[32].template: the file builds more than 131072 components"},
        {"WordyPast", "WordyPast.json: objects[31].template: the file builds from more than 32 MiB of text"},
        {"LongList", R"(LongList.json: invalid JSON: list "/objects" has more than 4096 entries)"},
        {"SmallObjects", "SmallObjects.json: invalid JSON: the document holds more than 1048576 values"},
        {"WideObject",
         R"(WideObject.json: invalid JSON: object "/objects/0/components/Guard" has more than 4096 members)"},
    };
    const Scene untitled = SceneManager::GetActiveScene();
    for (const auto& c : cases) ExpectSceneLoadFails(c, untitled);
    EXPECT_EQ(Resources::Load("LongChildren"), nullptr);
    EXPECT_THAT(TakeError(),
                HasSubstr(R"(LongChildren.json: invalid JSON: list "/children" has more than 4096 entries)"));
    // At the caps themselves the files load.
    EXPECT_TRUE(Resources::Load("Grove") && Resources::Load("Busy") && Resources::Load("Wordy"));
    ASSERT_TRUE(SceneManager::LoadScene("AtTheObjectCap"));
    EXPECT_EQ(Runtime::AllObjects().size(), content::kMaxObjects);
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
}

TEST_F(BadInputTest, ScenesTooDeepOrNotFilesAreRefusedAndTheActiveSceneStays) {
    Write("scenes/Good.json", R"({"objects": [{"name": "kept"}]})");
    Write("scenes/DeepObjects.json", R"({"objects": [)" + Chain(5000) + "]}");
    // Settings describe no objects, yet their nesting counts toward the same JSON limit.
    Write("scenes/DeepSettings.json",
          R"({"objects": [], "settings": {"a": )" + std::string(5000, '[') + std::string(5000, ']') + "}}");
    ASSERT_EQ(::mkfifo((dir_ / "scenes" / "Pipe.json").c_str(), 0600), 0);
    ASSERT_TRUE(SceneManager::LoadScene("Good"));
    const Scene good = SceneManager::GetActiveScene();

    const templatetest::ErrorCase cases[] = {
        {"DeepObjects", "DeepObjects.json: invalid JSON: nested deeper than 64 levels"},
        {"DeepSettings", "DeepSettings.json: invalid JSON: nested deeper than 64 levels"},
        {"Pipe", "Pipe.json: cannot open the file: not a regular file"},
    };
    for (const auto& c : cases) ExpectSceneLoadFails(c, good);
    EXPECT_TRUE(GameObject::Find("kept"));
}

TEST_F(BadInputTest, CloningALiveTreeDeeperThanTheLimitIsRefused) {
    // `depth` counts the root, so the loop adds depth - 1 objects, each under the one before.
    const auto build = [](int depth) {
        GameObject* root = GameObject::Create("root");
        GameObject* cur = root;
        for (int i = 1; i < depth; ++i) {
            GameObject* next = GameObject::Create("n");
            next->transform()->SetParent(cur->transform(), false);
            cur = next;
        }
        return root;
    };
    GameObject* ok = build(kMaxObjectDepth);
    GameObject* copy = Instantiate(ok);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(logs.empty());
    const size_t before = Runtime::AllObjects().size();
    // The source tree is built inside this call, after `before` was read, so its 129 objects are
    // part of the expected total; a copy that stopped half way and stayed would push the count
    // higher.
    EXPECT_EQ(Instantiate(build(kMaxObjectDepth + 1)), nullptr);
    EXPECT_THAT(TakeError(), HasSubstr("objects nest deeper than 128 levels"));
    EXPECT_EQ(Runtime::AllObjects().size(), before + kMaxObjectDepth + 1) << "the half-made copy is gone";
}

}  // namespace
}  // namespace engine

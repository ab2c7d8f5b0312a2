// Start-up on broken files, in process and as the real game program: whatever the log switch
// says, an error that stops the start-up or data put aside is reported naming the file, and a
// start-up that cannot reach the menu exits non-zero.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CoreTest.h"
#include "game/session/Boot.h"
#include "game/session/SceneLoader.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/system/Paths.h"
#include "tests/support/RunGame.h"

using namespace VDR;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

using testsupport::ReadAll;

// A final newline adds no empty entry, so a log of one terminated line counts as one.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Gives each test its own copy of the shipped content to break. Tests either point VDR_CONTENT_DIR
// at the copy and run the start-up in process, or hand the copy to the real program through
// RunGame and judge its exit code and output.
class StartUpTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        content = dataDir.parent_path() / ("vdr-startup-content-" + std::to_string(::getpid()));
        // A folder left by an earlier process with the same id must go first: the recursive copy
        // has no overwrite option and throws on files that already exist.
        fs::remove_all(content);
        fs::copy(VDR_SOURCE_DIR "/content", content, fs::copy_options::recursive);
        fs::create_directories(dataDir);
    }
    void TearDown() override {
        CoreTest::TearDown();
        fs::remove_all(content);
    }
    // Replaces the whole file, or creates it in a folder that exists. The temporary stream closes
    // at the end of the statement, so the text is on disk before the game reads it.
    void WriteContent(const std::string& relative, const std::string& text) {
        std::ofstream(content / relative, std::ios::binary | std::ios::trunc) << text;
    }

    struct Run {
        // The exit status, or -1 when the shell did not exit normally; the tests for a failed
        // start-up therefore check the error text as well as a non-zero code.
        int exitCode;
        std::string out, err;
    };
    // The game program on the edited content and this test's data folder, bounded in time.
    Run RunGame(const std::string& args = "--frames 240 --verbose") {
        const std::string tag = std::to_string(::getpid());
        const fs::path out = dataDir.parent_path() / ("vdr-startup-out-" + tag),
                       err = dataDir.parent_path() / ("vdr-startup-err-" + tag);
        // A hung game is ended after 120 seconds and gives timeout's own exit code, 124. The two
        // streams go to separate files so that a test can count the lines of the error stream
        // alone.
        const std::string cmd = "timeout 120 " VDR_GAME_EXE " --content-dir '" + content.string() +
                                "' --data-dir '" + dataDir.string() + "' " + args + " >'" + out.string() +
                                "' 2>'" + err.string() + "'";
        // The program chooses its content folder itself.
        ::unsetenv("VDR_CONTENT_DIR");
        const int status = std::system(cmd.c_str());
        ::setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
        // std::system returns a wait status, not the exit code, so it has to be unpacked. Both
        // files are read here, before they are removed below.
        Run r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
        fs::remove(out);
        fs::remove(err);
        return r;
    }
    std::vector<std::string> DataFiles() const {
        std::vector<std::string> names;
        // "cloud" is the games service's folder, which the start-up's sign-in fills.
        for (const auto& e : fs::directory_iterator(dataDir))
            if (e.path().filename() != "cloud" && e.path().filename() != engine::Paths::kClaimFile)
                names.push_back(e.path().filename());
        // Directory iteration has no set order. Sorting lets a test index the names: "prefs.json"
        // comes before any longer name that begins with it.
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path content;
};

TEST_F(StartUpTest, ABrokenMenuFailsTheStartUpNamingTheFile) {
    ::setenv("VDR_CONTENT_DIR", content.c_str(), 1);
    WriteContent("scenes/Menu.json", R"({"objects": [{"name": "a")");
    // Starting the load succeeds even though the menu is broken; the failure only shows up in the
    // frames that follow.
    ASSERT_TRUE(Boot::LoadStartScene());
    // Stops at the first reported failure and gives up after 30 steps, 3 seconds of engine time.
    for (int i = 0; i < 30 && Boot::failure().empty(); ++i) engine::Runtime::Step(0.1);
    EXPECT_THAT(Boot::failure(), HasSubstr("the menu scene 'Menu' did not load"));
    EXPECT_THAT(Boot::failure(), HasSubstr((content / "scenes" / "Menu.json").string() + ": invalid JSON"));
    ASSERT_FALSE(logs.empty());
    EXPECT_THAT(logs.back(), HasSubstr("start-up failed: the menu scene 'Menu' did not load"));
    EXPECT_NE(engine::SceneManager::GetActiveScene().name(), "Menu");
}

TEST_F(StartUpTest, TheGameExitsNonZeroNamingTheFileWhenTheMenuCannotBeReached) {
    struct Case {
        const char* what;
        const char* file;
        std::string text;
        const char* expected;
    };
    // The deep nesting is balanced JSON, so only the depth limit can refuse it: 10000 arrays
    // inside an object against 64 levels. An empty text marks the case that edits the shipped
    // scenes.json instead of replacing a file.
    const Case cases[] = {
        {"broken menu scene", "scenes/Menu.json", R"({"objects": [{"name": )",
         "scenes/Menu.json: invalid JSON"},
        {"menu nested too deep", "scenes/Menu.json",
         R"({"objects": [], "settings": )" + std::string(10000, '[') + std::string(10000, ']') + "}",
         "scenes/Menu.json: invalid JSON: nested deeper than 64 levels"},
        {"template cycle in the menu", "scenes/Menu.json", R"({"objects": [{"template": "Loop"}]})",
         "templates/Loop.json: the template contains an instance of itself"},
        {"unsafe scene file name", "data/scenes.json", "",
         "scenes.json: scenes[0] (id 0): field sceneFileName"},
    };
    // A template that has itself as a child; the cycle case's menu pulls it in.
    WriteContent("templates/Loop.json", R"({"children": [{"template": "Loop"}]})");
    const std::string scenes = ReadAll(content / "data" / "scenes.json");
    const std::string menu = ReadAll(content / "scenes" / "Menu.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files go back to their shipped text before each case, so that one case's damage
        // cannot cause the next one's error.
        WriteContent("scenes/Menu.json", menu);
        WriteContent("data/scenes.json", scenes);
        if (c.text.empty()) {
            // The menu record names a file outside the scenes folder.
            std::string edited = scenes;
            // The six characters are Menu with its two quotes. If the record were renamed, find
            // would give npos and replace would throw, so the case cannot quietly run on unedited
            // data.
            edited.replace(edited.find("\"Menu\""), 6, "\"../data/modes\"");
            WriteContent(c.file, edited);
        } else {
            WriteContent(c.file, c.text);
        }
        const Run r = RunGame();
        EXPECT_NE(r.exitCode, 0);
        EXPECT_THAT(r.err, HasSubstr(c.expected));
    }
}

// The scene loader's own template is content too: whatever is wrong with it, the refusal names
// the file and the field.
TEST_F(StartUpTest, ABrokenSceneLoaderTemplateIsNamedWithItsField) {
    struct Case {
        const char* what;
        std::string from, to;  // an edit of the shipped template; an empty `from` replaces it whole
        std::vector<std::string> expected;
    };
    // Has to match the shipped template character for character, spaces included, because the
    // cases find it by plain text search.
    const std::string menuRecord = R"("sceneDataMenu": {"record": "SceneData", "id": 0})";
    // The "no menu record" case removes the trailing comma too, which keeps the JSON well formed,
    // so the refusal comes from the field check and not from the parser. The duplicated field
    // repeats the same value, so the repetition alone must be refused.
    const Case cases[] = {
        {"truncated", "", R"({"components": {"SceneLoader": )", {"SceneLoader.json: invalid JSON"}},
        {"unknown scene record",
         menuRecord,
         R"("sceneDataMenu": {"record": "SceneData", "id": 99})",
         {"SceneLoader.json: ", "sceneDataMenu", "99"}},
        {"no menu record",
         menuRecord + ",",
         "",
         {"SceneLoader.json: SceneLoader.sceneDataMenu names no scene record"}},
        {"names itself",
         R"("children": [)",
         R"("children": [{"template": "SceneLoader"},)",
         {"SceneLoader.json: ", "instance of itself"}},
        {"missing child",
         R"("sceneImage": "Splash/Picture")",
         R"("sceneImage": "Splash/Nothing")",
         {"SceneLoader.json: ", "sceneImage", "no child 'Splash/Nothing'"}},
        {"a field twice",
         menuRecord,
         menuRecord + ", " + menuRecord,
         {"SceneLoader.json: invalid JSON", "duplicate key \"sceneDataMenu\""}},
    };
    // Read once, before the first write; every edit starts from this text, so edits do not pile up
    // from case to case.
    const std::string shipped = ReadAll(content / "templates" / "SceneLoader.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string edited = c.to;
        if (!c.from.empty()) {
            edited = shipped;
            // Stops the test when the shipped template no longer contains the text to edit; the
            // replace below needs a valid position and changes the first match only.
            ASSERT_NE(edited.find(c.from), std::string::npos);
            edited.replace(edited.find(c.from), c.from.size(), c.to);
        }
        WriteContent("templates/SceneLoader.json", edited);
        const Run r = RunGame();
        EXPECT_NE(r.exitCode, 0);
        for (const std::string& e : c.expected) EXPECT_THAT(r.err, HasSubstr(e));
        // The cause must be reported without a follow-on complaint about a scene with a blank
        // name.
        EXPECT_THAT(r.err, ::testing::Not(HasSubstr("no scene record for ''")));
    }
}

TEST_F(StartUpTest, ACorruptOrSpecialPreferencesFileIsOneLineAndTheGameRunsOnWithDefaults) {
    const std::string garbage = "{\"ints\": {\"a\": 1";
    std::ofstream(dataDir / "prefs.json", std::ios::binary) << garbage;
    Run r = RunGame();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto lines = Lines(r.err);
    // One line in all, even with --verbose: the damaged file is reported once and nothing else
    // reaches the error stream.
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_THAT(lines[0], HasSubstr((dataDir / "prefs.json").string()));
    EXPECT_THAT(r.out, HasSubstr("active scene: Menu"));
    // The bad file is kept byte for byte beside the fresh one.
    auto names = DataFiles();
    // The fresh file and the one put aside; a second copy or a leftover temporary file would fail
    // here.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "prefs.json");
    EXPECT_THAT(names[1], ::testing::StartsWith("prefs.json.corrupt-"));
    EXPECT_EQ(ReadAll(dataDir / names[1]), garbage);

    // A named pipe in its place: no hang, the same one line.
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    // Opening a pipe for reading normally blocks until a writer appears, and none does here. A
    // game that simply opened it would hang until the time limit and fail the exit code check.
    ASSERT_EQ(::mkfifo((dataDir / "prefs.json").c_str(), 0600), 0);
    r = RunGame();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_THAT(r.err, HasSubstr("not a regular file"));
    EXPECT_THAT(r.out, HasSubstr("active scene: Menu"));
}

}  // namespace

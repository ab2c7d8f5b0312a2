// The game program's offline bot match from the command line: one seed gives one output, and a
// bad flag value stops it naming the flag.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "tests/support/ExitCodes.h"
#include "tests/support/RunGame.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

using Outcome = testsupport::GameRun;
using testsupport::ReadAll;
using testsupport::RunGame;

TEST(RunnerTest, OneSeedGivesOneFeedAndTable) {
    // Deathmatch spawns each fighter far from the others: long enough for this seed's first kill.
    const std::string args = "--mode deathmatch --arena colosseum --bots 2 --seconds 40 --seed 11";
    const Outcome first = RunGame(args);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_THAT(first.out, HasSubstr(" killed "));
    EXPECT_THAT(first.out, HasSubstr("final table"));
    EXPECT_THAT(first.out, HasSubstr("winner: "));
    const Outcome second = RunGame(args);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(first.out.rfind("seed 11\n", 0), 0u);
}

// Without --seed each run is a new match: its seed is drawn and printed first, and given back it
// plays that match again.
TEST(RunnerTest, ARunWithoutASeedDrawsOneAndSaysIt) {
    const std::string args = "--mode deathmatch --arena colosseum --bots 2 --seconds 25";
    const Outcome first = RunGame(args), second = RunGame(args);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const auto seedOf = [](const std::string& out) { return out.substr(0, out.find('\n')); };
    ASSERT_THAT(seedOf(first.out), ::testing::MatchesRegex("seed [0-9]+"));
    EXPECT_NE(seedOf(first.out), seedOf(second.out));
    EXPECT_NE(first.out, second.out);
    const Outcome again = RunGame(args + " --" + seedOf(first.out));
    EXPECT_EQ(again.out, first.out);
}

TEST(RunnerTest, ABadFlagValueExitsNonZeroNamingTheFlag) {
    const struct {
        const char* args;
        const char* says;  // the flag and, for numbers, its range in words
    } cases[] = {
        {"--bots 0", "--bots takes a whole number from 1 to 254, not '0'"},
        {"--bots 255", "--bots takes a whole number from 1 to 254"},
        {"--bots abc", "--bots takes a whole number from 1 to 254, not 'abc'"},
        {"--seconds -5", "--seconds takes a number of seconds from 0 to 86400, not '-5'"},
        {"--frame-time 0", "--frame-time takes a number of seconds above 0 and at most 0.1"},
        {"--frame-time 5", "--frame-time takes a number of seconds above 0 and at most 0.1"},
        {"--frame-time nan", "--frame-time takes"},
        {"--max-score 40000", "--max-score takes a whole number from 1 to 32767"},
        {"--mode tennis", "--mode"},
        {"--arena Menu", "--arena"},
        {"--arena 99", "--arena"},
        {"--server 127.0.0.1:5055 --room ''", "--room takes a value, and was given an empty one"},
        {"--server 127.0.0.1:5055 --room \"$(printf 'r\\377')\"", "--room takes UTF-8 text"},
        {"--server 127.0.0.1:5055 --room x --password \"$(printf '\\300\\200')\"", "--password takes UTF-8"},
        {"--server 127.0.0.1:5055 --room \"$(printf 'a\\tb')\"", "--room takes text without control"},
        {"--server 127.0.0.1:5055 --room x --nickname \"$(printf '\\377')\"", "--nickname takes UTF-8 text"},
        {"--server '' --room x", "--server takes a value"},
        {"--arena ''", "--arena takes a value"},
        {"--mode ''", "--mode takes a value"},
        {"--server 127.0.0.1:5055 --room x --scene ArenaColosseum", "--scene"},
        {"--server 127.0.0.1:5055", "--server needs --room NAME or --quick-play"},
        {"--quick-play", "--quick-play requires --server"},
        {"--server 127.0.0.1:5055 --quick-play --room x", "--room excludes --quick-play"},
        {"--server 127.0.0.1:5055 --quick-play --mode deathmatch", "--mode excludes --quick-play"},
        {"--no-such-flag", "--no-such-flag"},
        {"--nickname Ann", "--nickname requires --server"},
        {"--bots", "--bots"},
        {"--cloud-dir ''", "--cloud-dir takes a value"},
        {"--cloud-dir /etc/hostname", "--cloud-dir '/etc/hostname' is not a folder"},
#ifndef VDR_FRONTEND_BUILT
        {"--window", "--window needs the desktop front end, which this build leaves out"},
        {"--window --spectate --bots 2", "--window needs the desktop front end"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = RunGame(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_THAT(r.err, HasSubstr(c.says));
        EXPECT_THAT(r.out, ::testing::Not(HasSubstr("final table")));
    }
}

// Two devices, each its own data folder, sign in to one cloud folder: the second goes on from
// the first one's autosave.
TEST(RunnerTest, TwoDataFoldersOnOneCloudFolderShareTheAutosave) {
    const fs::path cloud = fs::path(::testing::TempDir()) / ("vdr-cloud-" + std::to_string(::getpid()));
    fs::remove_all(cloud);
    // Each run is a fresh device: it signs in at start and its first sync commits to the folder.
    for (int device = 0; device < 2; ++device) {
        const Outcome r = RunGame("--seconds 3 --cloud-dir '" + cloud.string() + "'");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_TRUE(fs::exists(cloud / "snapshots" / "AUTO_SAVE_NAME.snap")) << device;
    }
    int backups = 0;
    for (const auto& e : fs::directory_iterator(cloud / "snapshots"))
        backups += e.path().filename().string().starts_with("Backup");
    EXPECT_EQ(backups, 1);
    // The second device read the first one's commit and committed after it: one minute each.
    const std::string snap = ReadAll(cloud / "snapshots" / "AUTO_SAVE_NAME.snap");
    EXPECT_THAT(snap, HasSubstr("\"playedSeconds\":120"));
    fs::remove_all(cloud);
}

// From another folder and with no content named, the runner finds the content beside its own
// build tree, or from a build tree outside the source tree (a copy of the program elsewhere); a
// folder named that holds none is said to be missing, not broken.
TEST(RunnerTest, ContentIsFoundBesideTheProgramAndAMissingFolderIsNotBroken) {
    const fs::path base = fs::path(::testing::TempDir()) / ("vdr-content-" + std::to_string(::getpid()));
    fs::create_directories(base / "data");
    const std::string run =
        "cd '" + base.string() + "' && env -u VDR_CONTENT_DIR " VDR_GAME_EXE " --data-dir data ";
    EXPECT_EQ(std::system((run + "--frames 2 >out 2>err").c_str()), 0) << ReadAll(base / "err");
    EXPECT_THAT(ReadAll(base / "out"), HasSubstr("ran 2 frames"));
    fs::copy_file(VDR_GAME_EXE, base / "valdrune");
    const std::string outside =
        "cd '" + base.string() + "' && env -u VDR_CONTENT_DIR ./valdrune --data-dir data ";
    EXPECT_EQ(std::system((outside + "--frames 2 >out 2>err").c_str()), 0) << ReadAll(base / "err");
    EXPECT_THAT(ReadAll(base / "out"), HasSubstr("ran 2 frames"));
    const int status = std::system((run + "--content-dir nowhere --frames 2 >out 2>err").c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_THAT(ReadAll(base / "err"), HasSubstr("--content-dir 'nowhere' holds no game content"));
    EXPECT_THAT(ReadAll(base / "err"), ::testing::Not(HasSubstr("broken")));
    fs::remove_all(base);
}

// A copy of the shipped content in a folder of its own, for a test to break, and the runner on it.
class ContentToBreak {
public:
    explicit ContentToBreak(const std::string& name)
        : base_(fs::path(::testing::TempDir()) / ("vdr-" + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(base_);
        fs::create_directories(base_ / "data");
        fs::copy(VDR_SOURCE_DIR "/content", base_ / "content", fs::copy_options::recursive);
    }
    ~ContentToBreak() { fs::remove_all(base_); }

    fs::path File(const std::string& relative) const { return base_ / "content" / relative; }
    // `from` replaced by `to` in a file of the copy, the first time it appears (false: it does not).
    bool Replace(const std::string& relative, const std::string& from, const std::string& to) const {
        std::string text = ReadAll(File(relative));
        const size_t at = text.find(from);
        if (at == std::string::npos) return false;
        text.replace(at, from.size(), to);
        std::ofstream(File(relative), std::ios::binary | std::ios::trunc) << text;
        return true;
    }
    // The runner on the copy for two frames.
    Outcome Run() const {
        const std::string cmd = "timeout 240 " VDR_GAME_EXE " --content-dir '" +
                                (base_ / "content").string() + "' --data-dir '" + (base_ / "data").string() +
                                "' --frames 2 >'" + (base_ / "out").string() + "' 2>'" +
                                (base_ / "err").string() + "'";
        const int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(base_ / "out"), ReadAll(base_ / "err")};
    }

private:
    fs::path base_;
};

// Every broken family of content is named in one run, not only the first one checked.
TEST(RunnerTest, BrokenContentOfSeveralKindsIsNamedAtOnce) {
    const ContentToBreak content("broken");
    for (const char* list : {"rayBullets.json", "deferredBullets.json"})
        ASSERT_TRUE(content.Replace(std::string("data/bullets/") + list, "[",
                                    "[\"NoSuch_" + std::string(list).substr(0, 4) + "\", "))
            << list;
    const Outcome run = content.Run();
    EXPECT_EQ(run.exitCode, testsupport::ExitCodeOf("valdrune", "the content is broken"));
    EXPECT_THAT(run.err, HasSubstr("the content is broken"));
    EXPECT_THAT(run.err, HasSubstr("NoSuch_rayB"));
    EXPECT_THAT(run.err, HasSubstr("NoSuch_defe"));
}

// A broken interface file stops the game too, naming the file, the object and the field.
TEST(RunnerTest, ABrokenUiFileIsNamedOnStderr) {
    const ContentToBreak content("broken-ui");
    ASSERT_TRUE(content.Replace("scenes/Menu.json", "\"homeScreenId\": 14", "\"homeScreenId\": 1"));
    const Outcome run = content.Run();
    EXPECT_EQ(run.exitCode, testsupport::ExitCodeOf("valdrune", "the content is broken"));
    EXPECT_THAT(run.err, HasSubstr("the content is broken"));
    EXPECT_THAT(run.err, HasSubstr("Menu.json: MenuUI: UIManagerMenu.homeScreenId: 1 is Previous"));
}

// Every content file is checked as the start-up loads it: a fault in a text, a template, a skill
// tree or a sound file stops the runner with exit 1 before the menu, naming the file and what is
// wrong even though the game turns its log off.
TEST(RunnerTest, AFaultInAnyContentFileExitsOneNamingTheFile) {
    struct Case {
        const char* kind;
        const char* file;
        std::string from, to, says;
    };
    const Case cases[] = {
        {"a text without a language", "localization/ui.json", R"("de": "Ja",)", "",
         R"(ui.json: record "ui_yes": no text in de)"},
        {"a pack twice in a template", "templates/ArenaColosseumSounds.json", R"("surfaceType": 0)",
         R"("surfaceType": 1)",
         "ArenaColosseumSounds.json: object 'ArenaColosseumSounds': "
         "SceneParticleSystemsContainer.packs: [1].surfaceType: a second pack for surface 1"},
        {"a skill tree", "templates/SkillTree_Archer.json", R"("Rows/Row1/Skill_12",)",
         R"("Rows/Row0/Skill_11",)", "SkillTree_Archer.json: two buttons for ability 11"},
        {"a cut sound", "sounds/bow_release_01.wav", "", "",
         "sounds/bow_release_01.wav: cut short: its header says 22094 bytes, the file holds 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const ContentToBreak content("load-rule");
        if (c.from.empty())
            fs::resize_file(content.File(c.file), 100);
        else
            ASSERT_TRUE(content.Replace(c.file, c.from, c.to)) << c.from;
        const Outcome run = content.Run();
        EXPECT_EQ(run.exitCode, testsupport::ExitCodeOf("valdrune", "the content is broken"));
        EXPECT_THAT(run.err, HasSubstr("the content is broken"));
        EXPECT_THAT(run.err, HasSubstr(c.says));
        EXPECT_THAT(run.out, ::testing::Not(HasSubstr("ran 2 frames")));
    }
}

}  // namespace

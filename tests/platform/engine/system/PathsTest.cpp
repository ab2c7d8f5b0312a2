/*
 * Checks how Paths resolves the data folder and the content folder, and how it claims the data
 * folder with a lock file. Paths holds its settings for the whole process, so the fixture resets
 * it around each test to keep a folder set by one test from reaching the next. The data folders
 * sit under a temporary directory, and the lock is tested through a second descriptor on the real
 * claim file.
 */
#include "platform/engine/system/Paths.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/platform/engine/system/TestSupport.h"

namespace engine {
namespace {
using test::LogCapture;
using test::ScopedEnv;
using test::TempDir;

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override { Paths::Reset(); }
    void TearDown() override { Paths::Reset(); }
    TempDir tmp_;
};

TEST_F(PathsTest, DataDirDefaultsFromEnvironmentAndIsCreated) {
    const auto t = tmp_.path().string();
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    // An empty or relative XDG_DATA_HOME counts as unset: with "" and HOME at t/home, the result
    // is t/home/.local/share/valdrune.
    const Case cases[] = {
        {t + "/xdg", t + "/home", t + "/xdg/valdrune"},
        {std::nullopt, t + "/home", t + "/home/.local/share/valdrune"},
        {"", t + "/home", t + "/home/.local/share/valdrune"},
        {"relative/xdg", t + "/home", t + "/home/.local/share/valdrune"},  // relative XDG is ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("<unset>"));
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        // Without this reset, a folder kept from the previous row could answer for this one.
        Paths::Reset();
        EXPECT_EQ(Paths::DataDir(), c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(c.expected));
    }

    // Neither "given" nor "deep" exists yet, so the missing parent has to be made too.
    Paths::SetDataDir(tmp_.path() / "given" / "deep");
    EXPECT_EQ(Paths::DataDir(), tmp_.path() / "given" / "deep");
    EXPECT_TRUE(std::filesystem::is_directory(tmp_.path() / "given" / "deep"));
}

TEST_F(PathsTest, ContentDirPrefersEnvironmentThenSetValueThenDefault) {
    {
        ScopedEnv env("VDR_CONTENT_DIR", std::nullopt);
        EXPECT_EQ(Paths::ContentDir(), "./content");
        Paths::SetContentDir("/set/content");
        EXPECT_EQ(Paths::ContentDir(), "/set/content");
    }
    // "/set/content" is still set here, so this shows the variable winning over it, not just over
    // the default.
    ScopedEnv env("VDR_CONTENT_DIR", "/env/content");
    EXPECT_EQ(Paths::ContentDir(), "/env/content");
}

// The data folder a game claims stays held for the process, naming the holder; a folder that cannot
// hold the lock is said and costs the game nothing.
TEST_F(PathsTest, AClaimedDataFolderIsHeldAndOneThatCannotBeLockedIsSaid) {
    LogCapture log;
    const auto mine = tmp_.path() / "mine";
    Paths::SetDataDir(mine);
    EXPECT_EQ(Paths::ClaimDataDir(), "");
    EXPECT_EQ(Paths::ClaimDataDir(), "");  // held already
    std::ostringstream holder;
    holder << std::ifstream(mine / Paths::kClaimFile).rdbuf();
    // The file holds the process id in decimal and a newline: process 4321 leaves "4321\n".
    EXPECT_EQ(holder.str(), std::to_string(::getpid()) + "\n");

    const auto odd = tmp_.path() / "odd";
    std::filesystem::create_directories(odd);
    // The FIFO takes the claim file's name. The claim still returns an empty string, so an empty
    // result alone does not prove that the lock is held; the warning tells the cases apart.
    ASSERT_EQ(::mkfifo((odd / Paths::kClaimFile).c_str(), 0600), 0);
    Paths::SetDataDir(odd);
    EXPECT_EQ(Paths::ClaimDataDir(), "");
    const auto warnings = log.Lines(LogType::Warning);
    ASSERT_THAT(warnings, ::testing::SizeIs(1));
    EXPECT_THAT(warnings[0], ::testing::HasSubstr(odd.string()));
    EXPECT_THAT(warnings[0], ::testing::HasSubstr("not a regular file"));

    // Still held: another taker of the lock (another game) is turned away.
    const int other = ::open((mine / Paths::kClaimFile).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // A flock lock belongs to the open file description, so a second open conflicts even within
    // one process. LOCK_NB makes the call fail at once instead of hanging the test. Moving the
    // data folder to "odd" must not have released the first lock.
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    ::close(other);
}

}  // namespace
}  // namespace engine

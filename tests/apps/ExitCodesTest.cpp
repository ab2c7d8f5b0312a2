// Both programs leave with the codes the exit-code table (docs/server.md) gives, read from the table itself;
// the codes that need a room in play are checked by the online match tests through the same table.
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "apps/valdrune/OnlineMatch.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ExitCodes.h"
#include "tests/support/RunGame.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Bound;
using testsupport::ExitCodeOf;

// The server's exit code for these flags, its stderr in `err`.
int Server(const std::string& args, std::string* err = nullptr) {
    // The process id in the name keeps test programs running at the same time from sharing a file.
    const fs::path errFile = fs::path(::testing::TempDir()) / ("vdr-exit-" + std::to_string(getpid()));
    // The shell splits `args` into words, so a value with spaces needs its own quotes. The call
    // blocks until the server exits, so the flags must make it leave by itself.
    const int status = std::system(
        (std::string(VDR_SERVER_EXE) + " " + args + " >/dev/null 2>'" + errFile.string() + "'").c_str());
    if (err) *err = testsupport::ReadAll(errFile);
    fs::remove(errFile);
    // The wait status is not the exit code and has to be unpacked. -1 stands for an abnormal end
    // and matches none of the table's codes, 0 to 9.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ExitCodes, TheTableHasEveryCodeOnceAndTheRunnersOwnNamesAgree) {
    const auto rows = testsupport::ReadExitCodes();
    // Ten rows with each of 0 to 9 present leave no room for a repeated or an extra code.
    ASSERT_EQ(rows.size(), 10u);
    for (int code = 0; code <= 9; ++code) ASSERT_TRUE(rows.count(code)) << code;
    using namespace VDR::runner;
    const std::pair<int, const char*> named[] = {{kExitPlayed, "played to game over"},
                                                 {kExitUnreachable, "does not answer"},
                                                 {kExitLost, "shut down, timed out or cut the link"},
                                                 {kExitRoomFull, "is full"},
                                                 {kExitWrongVersion, "another version"},
                                                 {kExitWrongPassword, "password was wrong"},
                                                 {kExitBanned, "banned"},
                                                 {kExitRefused, "refused a flag's value"}};
    // The row is found by its words and its code compared with the runner's constant, so rewording
    // the table means changing the words here as well.
    for (const auto& [code, words] : named) EXPECT_EQ(ExitCodeOf("valdrune", words), code) << words;
}

TEST(ExitCodes, EachProgramLeavesWithTheCodeOfItsCause) {
    // A row holds no number: the expected code is looked up from `table`, so the document stays
    // the one place that sets it. `args` is a std::string because one row is built with a port
    // known only at run time.
    struct Case {
        const char* cause;
        std::string args;
        const char* table;  // the words of the table's row
        const char* says;   // on stderr
    };
    // The .invalid top-level domain is reserved and never registered, which makes the last row's
    // lookup fail without depending on a real host.
    const Case runner[] = {
        {"help", "--help", "or `--help`", ""},
        {"an unknown flag", "--no-such-flag", "a usage error", "--no-such-flag"},
        {"a pair that excludes each other", "--quick-play --room x", "a usage error", "--room"},
        {"a value out of range", "--bots 0", "a usage error", "--bots takes"},
        {"a host that does not resolve", "--server nowhere.invalid:5055 --room x",
         "its host does not resolve", "'nowhere.invalid' does not resolve"},
    };
    for (const Case& c : runner) {
        SCOPED_TRACE(c.cause);
        const auto r = testsupport::RunGame(c.args);
        EXPECT_EQ(r.exitCode, ExitCodeOf("valdrune", c.table));
        EXPECT_THAT(r.err, ::testing::HasSubstr(c.says));
    }

    // A content folder without content (RunGame names the shipped one).
    {
        const fs::path data = fs::path(::testing::TempDir()) / ("vdr-exit-data-" + std::to_string(getpid()));
        // Beside the data folder, not in it: the shell opens this file before the game starts,
        // when the folder need not exist yet. That is why the two are removed separately below.
        const fs::path errFile = data.string() + ".err";
        const int status = std::system((std::string(VDR_GAME_EXE) + " --content-dir / --data-dir '" +
                                        data.string() + "' >/dev/null 2>'" + errFile.string() + "'")
                                           .c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                  ExitCodeOf("valdrune", "the content is broken"));
        EXPECT_THAT(testsupport::ReadAll(errFile), ::testing::HasSubstr("holds no game content"));
        fs::remove_all(data);
        fs::remove(errFile);
    }

    // This server keeps its port for the whole loop below. It has to start before the table is
    // built, since the last row passes its port to a second server, which then cannot listen
    // there.
    testsupport::Process held;
    const std::string port = testsupport::StartRoomServer(held, VDR_SERVER_EXE, Bound());
    ASSERT_FALSE(port.empty());
    const Case server[] = {
        {"help", "--help", "or `--help`", ""},
        {"an unknown flag", "--max-clientz 5", "a usage error", "--max-clientz"},
        {"a bad setting", "--tick-ms 0", "a bad setting", "--tick-ms"},
        {"a port in use", "--port " + port, "it cannot listen", "Address already in use"},
    };
    for (const Case& c : server) {
        SCOPED_TRACE(c.cause);
        std::string err;
        EXPECT_EQ(Server(c.args, &err), ExitCodeOf("valdrune-server", c.table));
        EXPECT_THAT(err, ::testing::HasSubstr(c.says));
    }
    // Stopped only after the loop, because the port-in-use row needs it listening. Its own exit
    // then checks the SIGTERM row, and Wait takes the bound so that a server that ignores the
    // signal does not hold the test up.
    kill(held.pid, SIGTERM);
    EXPECT_EQ(held.Wait(Bound()), ExitCodeOf("valdrune-server", "stopped on SIGTERM"));
}

}  // namespace

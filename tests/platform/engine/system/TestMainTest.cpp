// The main every test program runs: a test that changes the environment (points the content
// folder elsewhere, sets a variable of its own, changes the time zone) leaves the next test in the
// same process the environment the program started with, as a test run alone would have it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/support/ChildProcess.h"

namespace {

using testsupport::Bound;
using testsupport::Fields;
using testsupport::Process;

std::string Env(const char* name) {
    const char* v = getenv(name);
    return v ? v : "(unset)";
}

// The two halves, run in this order by the test below in a process of their own.
TEST(TestMainTest, DISABLED_ChangesTheEnvironment) {
    setenv("VDR_CONTENT_DIR", "/elsewhere/content", 1);
    setenv("VDR_LEFT_BEHIND", "1", 1);
    setenv("TZ", "Pacific/Kiritimati", 1);
    unsetenv("PATH");
    tzset();
}
TEST(TestMainTest, DISABLED_PrintsTheEnvironment) {
    std::printf("seen content %s left %s tz %s path %s\n", Env("VDR_CONTENT_DIR").c_str(),
                Env("VDR_LEFT_BEHIND").c_str(), Env("TZ").c_str(), Env("PATH").c_str());
}

TEST(TestMainTest, ATestsChangesToTheEnvironmentEndWithIt) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // Both halves in one process, whatever shard this run is.
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
    Process run =
        Process::Spawn({self, "--gtest_filter=TestMainTest.DISABLED_*", "--gtest_also_run_disabled_tests"});
    std::string out;
    ASSERT_EQ(run.Wait(Bound(), &out), 0) << out;
    auto seen = Fields(out, "seen");
    EXPECT_EQ(seen["content"], Env("VDR_CONTENT_DIR")) << out;
    EXPECT_EQ(seen["left"], "(unset)");
    EXPECT_EQ(seen["tz"], Env("TZ"));
    EXPECT_EQ(seen["path"], Env("PATH"));
}

}  // namespace

// The process tests' view of a child: what it printed reaches the test whether the child ends or is
// killed when the test's bound runs out, so the log of a run that ran out of time shows where each
// process stood.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/Poll.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Bound;
using testsupport::Clock;
using testsupport::Process;

TEST(ChildProcessTest, KeepsAllItPrintedWhetherItEndsOrIsKilledAtTheBound) {
    const fs::path dir = fs::temp_directory_path() / ("vdr-child-" + std::to_string(getpid()));
    fs::create_directories(dir);
    struct Case {
        const char* what;
        const char* then;  // after it has printed
        bool boundRunOut;  // waited for with a deadline already past
        int code;
    };
    const Case cases[] = {
        {"ends", "exit 3", false, 3},
        // Blocks opening a pipe nobody writes to: it never ends on its own.
        {"hangs", "mkfifo never && exec cat never", true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path printed = dir / c.what;
        // Two lines and a last one without its newline, then a file that says they are written.
        Process p = Process::Spawn({"/bin/sh", "-c",
                                    "cd '" + dir.string() + "' && printf 'one\\ntwo\\nthree' && : > '" +
                                        printed.string() + "' && " + c.then});
        for (const auto bound = Bound(); !fs::exists(printed) && Clock::now() < bound;)
            testsupport::PollPause();
        ASSERT_TRUE(fs::exists(printed));
        std::string out;
        EXPECT_EQ(p.Wait(c.boundRunOut ? Clock::now() : Bound(), &out), c.code);
        EXPECT_EQ(out, "one\ntwo\nthree\n");
    }
    fs::remove_all(dir);
}

}  // namespace

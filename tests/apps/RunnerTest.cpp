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

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct Outcome {
    int exitCode;
    std::string out, err;
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The program on the shipped content with a data folder of its own, bounded in time.
Outcome RunGame(const std::string& args) {
    const fs::path base = fs::path(::testing::TempDir()) / ("vdr-runner-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "data");
    const std::string cmd = "timeout 240 " VDR_GAME_EXE " --content-dir '" VDR_SOURCE_DIR
                            "/content' --data-dir '" +
                            (base / "data").string() + "' " + args + " >'" + (base / "out").string() +
                            "' 2>'" + (base / "err").string() + "'";
    const int status = std::system(cmd.c_str());
    Outcome r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(base / "out"), ReadAll(base / "err")};
    fs::remove_all(base);
    return r;
}

TEST(RunnerTest, OneSeedGivesOneFeedAndTable) {
    const std::string args = "--mode deathmatch --arena colosseum --bots 2 --seconds 25 --seed 11";
    const Outcome first = RunGame(args);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_THAT(first.out, HasSubstr(" killed "));
    EXPECT_THAT(first.out, HasSubstr("final table"));
    EXPECT_THAT(first.out, HasSubstr("winner: "));
    const Outcome second = RunGame(args);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(first.out, second.out);
}

TEST(RunnerTest, ABadFlagValueExitsNonZeroNamingTheFlag) {
    const struct {
        const char* args;
        const char* flag;
    } cases[] = {
        {"--bots 0", "--bots"},      {"--bots 255", "--bots"},    {"--bots many", "--bots"},
        {"--mode tennis", "--mode"}, {"--arena Menu", "--arena"}, {"--arena 99", "--arena"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = RunGame(c.args);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_THAT(r.err, HasSubstr(c.flag));
        EXPECT_THAT(r.out, ::testing::Not(HasSubstr("final table")));
    }
}

}  // namespace

// The main of every test program: each test runs with a home of its own (IsolatedHome), made fresh
// before it starts and removed after it ends, so no test sees what a player or another test
// stored, and none writes where a player's files are. Each test also ends with the environment
// the program started with, so a content folder or time zone one test points at is not the next
// one's (a program run whole, in any order, gives every test what a run of its own would).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/IsolatedHome.h"

extern char** environ;

namespace VDR {
// Present in programs that link the game (game/core/Hook.h): names each hook nothing set.
[[gnu::weak]] int ReportUnsetHooks(const char* program);
}  // namespace VDR

namespace {

std::map<std::string, std::string> Environment() {
    std::map<std::string, std::string> vars;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        const auto eq = entry.find('=');
        if (eq != std::string::npos) vars.emplace(entry.substr(0, eq), entry.substr(eq + 1));
    }
    return vars;
}

void RestoreEnvironment(const std::map<std::string, std::string>& kept) {
    std::vector<std::string> added;
    for (const auto& [name, value] : Environment())
        if (!kept.contains(name)) added.push_back(name);
    for (const std::string& name : added) unsetenv(name.c_str());
    for (const auto& [name, value] : kept) {
        const char* now = getenv(name.c_str());
        if (!now || value != now) setenv(name.c_str(), value.c_str(), 1);
    }
    tzset();  // the clock's zone follows TZ as restored
}

class HomePerTest : public ::testing::EmptyTestEventListener {
public:
    explicit HomePerTest(testsupport::IsolatedHome& home) : home_(home), environment_(Environment()) {}
    void OnTestStart(const ::testing::TestInfo&) override { home_.Enter(Name()); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        home_.Drop(Name());
        RestoreEnvironment(environment_);
        ++count_;
    }

private:
    std::string Name() const { return "test-" + std::to_string(count_); }

    testsupport::IsolatedHome& home_;
    const std::map<std::string, std::string> environment_;  // as before the first test
    int count_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    // A hook nothing answers would let tests pass on calls that do nothing: no test runs.
    if (VDR::ReportUnsetHooks && VDR::ReportUnsetHooks(argv[0]) > 0) return 1;
    testsupport::IsolatedHome home("test-home");
    // Listing the tests, or anything else before the first test, is kept off the player's files too.
    home.Enter("outside-tests");
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new HomePerTest(home));
    return RUN_ALL_TESTS();
}

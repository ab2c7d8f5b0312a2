// The main of every test program: each test runs with a home of its own (IsolatedHome), made fresh
// before it starts and removed after it ends, so no test sees what a player or another test
// stored, and none writes where a player's files are.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/IsolatedHome.h"

namespace {

class HomePerTest : public ::testing::EmptyTestEventListener {
public:
    explicit HomePerTest(testsupport::IsolatedHome& home) : home_(home) {}
    void OnTestStart(const ::testing::TestInfo&) override { home_.Enter(Name()); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        home_.Drop(Name());
        ++count_;
    }

private:
    std::string Name() const { return "test-" + std::to_string(count_); }

    testsupport::IsolatedHome& home_;
    int count_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    testsupport::IsolatedHome home("test-home");
    // Listing the tests, or anything else before the first test, is kept off the player's files too.
    home.Enter("outside-tests");
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new HomePerTest(home));
    return RUN_ALL_TESTS();
}

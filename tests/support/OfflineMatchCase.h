#pragma once
// A mode in an arena to a maximum score, as the offline match tests take their cases, and the
// fixture that plays them from the starter and the menu on the shipped content, with a data folder
// of the test's own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "apps/valdrune/OfflineMatch.h"
#include "game/session/Boot.h"
#include "platform/engine/system/Paths.h"
#include "tests/support/EngineTest.h"

namespace testsupport {

struct MatchCase {
    const char* mode;
    const char* arena;
    int maxScore;  // -1: the mode's own end
};

// Read by gtest when it names a failing case.
inline void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.mode << " in " << c.arena << " to "
        << (c.maxScore < 0 ? std::string("its own end") : std::to_string(c.maxScore));
}

inline std::string MatchCaseName(const ::testing::TestParamInfo<MatchCase>& info) {
    std::string name = std::string(info.param.mode) + "_" + info.param.arena;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

class MatchFromMenu : public enginetest::EngineTest {
protected:
    void SetUp() override {
        setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
        dataDir_ =
            std::filesystem::path(::testing::TempDir()) / ("vdr-offline-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir_);
        engine::Paths::SetDataDir(dataDir_);
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        std::filesystem::remove_all(dataDir_);
    }
    // A clean world and an empty data folder again, as the next test would start.
    void StartAfresh() {
        TearDown();
        engine::Paths::SetDataDir(dataDir_);
        EngineTest::SetUp();
    }

    // From the start scene to the menu on the simulated clock, and the case as a setup (the mode's
    // own number of bots until the caller sets it).
    ::testing::AssertionResult ReadyMatch(const MatchCase& c, VDR::runner::MatchSetup& setup) {
        VDR::runner::UseSimulatedClock();
        if (!VDR::Boot::LoadStartScene())
            return ::testing::AssertionFailure() << "no start scene: " << ::testing::PrintToString(logs);
        if (!VDR::runner::ReachMenu(1.0 / 60)) return ::testing::AssertionFailure() << "no menu";
        setup.mode = VDR::runner::FindMode(c.mode);
        setup.arena = VDR::runner::FindArena(c.arena);
        if (!setup.mode || !setup.arena) return ::testing::AssertionFailure() << "no such mode or arena";
        setup.maxScore = c.maxScore;
        return ::testing::AssertionSuccess();
    }

private:
    std::filesystem::path dataDir_;
};

}  // namespace testsupport

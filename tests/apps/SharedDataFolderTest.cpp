// Two games started at once on one data folder: one plays and keeps what it earns, the other is
// told the folder is in use and stops before it reads or writes anything there.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/core/SaveScrambler.h"
#include "game/progress/PhysicsStaticManager.h"
#include "game/progress/ProgressSettings.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/system/Prefs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ExitCodes.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testsupport::Bound;
using testsupport::Process;

class SharedDataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = fs::path(::testing::TempDir()) / ("vdr-shared-data-" + std::to_string(getpid()));
        fs::remove_all(data_);
        fs::create_directories(data_);
        engine::Paths::SetContentDir(VDR_SOURCE_DIR "/content");
        std::vector<std::string> problems;
        settings_ = VDR::ProgressSettings::Read(problems);
        ASSERT_TRUE(problems.empty()) << problems.front();
    }
    void TearDown() override {
        engine::Prefs::Reset();
        engine::Paths::Reset();
        fs::remove_all(data_);
    }

    // A bot match on the shared folder, stderr with stdout.
    Process Game(int seed) const {
        return Process::Spawn({"/bin/sh", "-c", "exec \"$@\" 2>&1", "sh", VDR_GAME_EXE, "--content-dir",
                               VDR_SOURCE_DIR "/content", "--data-dir", data_.string(), "--mode",
                               "deathmatch", "--bots", "1", "--max-score", "1", "--seconds", "30", "--seed",
                               std::to_string(seed)});
    }

    // The wallet as the next game reads it from the folder.
    std::int32_t StoredBalance() {
        engine::Prefs::Reset();
        engine::Paths::SetDataDir(data_);
        const auto plain = VDR::SaveScrambler::DecryptString(engine::Prefs::GetString("networkPingStats"),
                                                             settings_.walletKey);
        engine::Prefs::Reset();
        if (!plain) return 0;
        return VDR::PhysicsStaticManager::ParseBalance(*plain).value_or(0);
    }

    fs::path data_;
    VDR::ProgressSettings settings_;
};

TEST_F(SharedDataFolderTest, TheSecondOfTwoGamesStartedAtOnceIsToldAndNothingSavedIsLost) {
    std::int32_t balance = StoredBalance();
    ASSERT_EQ(balance, 0);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Process games[2] = {Game(round), Game(round + 100)};
        // The game holding the folder says its seed first; the other says only that it is in use.
        const std::string first[2] = {games[0].ReadLine(Bound()), games[1].ReadLine(Bound())};
        const int holder = first[0].rfind("seed ", 0) == 0 ? 0 : 1;
        const int other = 1 - holder;
        ASSERT_EQ(first[holder].rfind("seed ", 0), 0u) << first[0] << "\n" << first[1];
        std::string told = first[other] + "\n";
        EXPECT_EQ(games[other].Wait(Bound(), &told),
                  testsupport::ExitCodeOf("valdrune", "in use by another game"))
            << told;
        EXPECT_THAT(told, HasSubstr("the data folder " + data_.string() + " is in use by another game"));
        EXPECT_THAT(told, ::testing::Not(HasSubstr("seed ")));
        std::string played;
        // A match of thirty seconds of game time: the bound only ends a hung run.
        ASSERT_EQ(games[holder].Wait(Bound() + std::chrono::seconds(240), &played), 0) << played;
        EXPECT_THAT(played, HasSubstr("final table"));

        // What the match paid (nothing for a low place) is in the folder, on top of every earlier
        // round's: the refused game saved no stale copy over it.
        const std::int32_t now = StoredBalance();
        EXPECT_GE(now, balance);
        balance = now;
    }
    EXPECT_GT(balance, 0) << "twenty matches paid nothing";
}

}  // namespace

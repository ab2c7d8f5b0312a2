// The preferences writer seen from outside: a saving process killed at any moment leaves its
// last save or the one before, whole, and one that exits leaves its last save.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>

#include "platform/engine/system/Paths.h"
#include "platform/engine/system/Prefs.h"
#include "tests/platform/engine/system/TestSupport.h"
#include "tests/platform/engine/system/saver/PrefsSaver.h"
#include "tests/support/ChildProcess.h"

namespace engine {
namespace {
using test::LogCapture;
using test::TempDir;
using ::testing::SizeIs;
using testsupport::Bound;
using testsupport::Process;

class PrefsWriterTest : public ::testing::Test {
protected:
    void SetUp() override { Paths::SetDataDir(dir_.path()); }
    void TearDown() override {
        Prefs::Reset();
        Paths::Reset();
    }
    // The round the folder holds, read as the next start reads it; every value must be that
    // round's, or the file mixed two saves.
    int StoredRound() {
        Prefs::Reset();
        const int round = Prefs::GetInt("round");
        if (round > 0) {
            EXPECT_EQ(Prefs::GetInt("check"), saver::Check(round)) << "round " << round;
            EXPECT_EQ(Prefs::GetFloat("fraction"), saver::Fraction(round)) << "round " << round;
            EXPECT_EQ(Prefs::GetString("payload"), saver::Payload(round)) << "round " << round;
        }
        Prefs::Reset();
        return round;
    }
    static int Said(const std::string& line) {
        return line.rfind("saving ", 0) == 0 ? std::stoi(line.substr(7)) : -1;
    }

    TempDir dir_;
    LogCapture log_;
};

TEST_F(PrefsWriterTest, AProcessKilledWhileSavingLeavesItsLastSaveOrTheOneBeforeWhole) {
    std::mt19937 random(79);
    int stored = 0;
    for (int kill = 0; kill < 200; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        Process saver = Process::Spawn({VDR_PREFS_SAVER_EXE, dir_.path().string(), "wait", "1000000"});
        ASSERT_GT(saver.pid, 0);
        // Each run goes on from the round stored. Two rounds or more in, the kill lands at a
        // point drawn across the length of a round (as this machine runs it now): inside the next
        // save's encoding, its write, its rename, or between two saves.
        int last = Said(saver.ReadLine(Bound()));
        ASSERT_EQ(last, stored + 1);
        auto lineAt = std::chrono::steady_clock::now();
        std::chrono::steady_clock::duration round{};
        for (int more = 1 + static_cast<int>(random() % 3); more > 0; --more) {
            const std::string line = saver.ReadLine(Bound());
            ASSERT_EQ(Said(line), last + 1) << "the saver said '" << line << "'";
            last = Said(line);
            const auto now = std::chrono::steady_clock::now();
            round = now - lineAt;
            lineAt = now;
        }
        const auto roundMicros = std::chrono::duration_cast<std::chrono::microseconds>(round).count();
        ::usleep(static_cast<useconds_t>(random() % (roundMicros * 5 / 4 + 1)));
        ::kill(saver.pid, SIGKILL);
        std::string rest;
        saver.Wait(Bound(), &rest);
        for (std::size_t at = 0; (at = rest.find("saving ", at)) != std::string::npos; at += 7)
            last = std::stoi(rest.substr(at + 7));
        const int now = StoredRound();
        ASSERT_TRUE(now == last || now == last - 1) << "stored " << now << " after saving " << last;
        stored = now;
    }
    EXPECT_GT(stored, 0);
    EXPECT_THAT(log_.Lines(LogType::Warning), SizeIs(0)) << "a file was set aside";
    EXPECT_THAT(log_.Lines(LogType::Error), SizeIs(0));
}

TEST_F(PrefsWriterTest, SavesBackToBackReachTheDiskAsTheLastOneWhenTheProcessExits) {
    Process saver = Process::Spawn({VDR_PREFS_SAVER_EXE, dir_.path().string(), "nowait", "100"});
    ASSERT_GT(saver.pid, 0);
    ASSERT_EQ(saver.Wait(Bound()), 0);
    EXPECT_EQ(StoredRound(), 100);
    EXPECT_THAT(log_.Lines(LogType::Warning), SizeIs(0));
}

// In one process: a run of saves while the writer is busy ends as the latest state, and a reset
// never drops a save that was handed over.
TEST_F(PrefsWriterTest, ARunOfSavesEndsAsTheLatestStateAndAResetKeepsWhatWasHandedOver) {
    for (int round = 1; round <= 50; ++round) {
        Prefs::SetInt("round", round);
        Prefs::SetString("payload", saver::Payload(round));
        Prefs::SetFloat("fraction", saver::Fraction(round));
        Prefs::SetInt("check", saver::Check(round));
        ASSERT_TRUE(Prefs::Save());
    }
    EXPECT_EQ(StoredRound(), 50);
    Prefs::SetInt("round", 51);
    Prefs::SetInt("check", saver::Check(51));
    Prefs::SetString("payload", saver::Payload(51));
    Prefs::SetFloat("fraction", saver::Fraction(51));
    Prefs::Reset();  // never saved: gone
    EXPECT_EQ(StoredRound(), 50);
}

}  // namespace
}  // namespace engine

// The shared clock file: a file emptied or cut short while a process reads it leaves the clock at
// its last time (said once on stderr) and never faults the reader; a write brings it back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/engine/system/FileClock.h"
#include "tests/platform/engine/system/TestSupport.h"

namespace engine {
namespace {

TEST(FileClockTest, AFileCutShortWhileReadStandsTheClockStillAndNeverFaults) {
    test::TempDir dir;
    const std::string path = (dir.path() / "clock").string();
    ASSERT_TRUE(FileClock::Create(path, 1000));
    std::string error;
    const auto clock = FileClock::Open(path, error);
    ASSERT_TRUE(clock) << error;
    clock->Advance(2.5);
    EXPECT_DOUBLE_EQ(clock->Now(), 1002.5);

    const struct {
        const char* name;
        off_t size;
    } cuts[] = {{"emptied", 0}, {"cut to 3 bytes", 3}, {"cut to 7 bytes", 7}};
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.name);
        const double before = clock->Now();
        ASSERT_EQ(::truncate(path.c_str(), cut.size), 0);
        testing::internal::CaptureStderr();
        EXPECT_DOUBLE_EQ(clock->Now(), before);
        EXPECT_DOUBLE_EQ(clock->Now(), before);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(path), std::string::npos) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "said once: " << said;
        // Moving the clock writes the whole number again, and it reads on from there.
        clock->Advance(1);
        EXPECT_DOUBLE_EQ(clock->Now(), before + 1);
        EXPECT_EQ(std::filesystem::file_size(path), 8u);
    }
    // Made again by a test, the file is read at once.
    ASSERT_TRUE(FileClock::Create(path, 50));
    EXPECT_DOUBLE_EQ(clock->Now(), 50);
}

}  // namespace
}  // namespace engine

// Sound files as content names them: a damaged file (cut short, a header that claims more than the
// file holds, no format, a format no player takes) is refused naming the file, as the clip that
// names it loads; a sound file passes, and a clip without one is left to the front end's tone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/Runtime.h"
#include "platform/engine/audio/SoundFile.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

using ::testing::HasSubstr;

void Put16(std::string& b, size_t at, std::uint16_t v) {
    b[at] = static_cast<char>(v & 0xff);
    b[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& b, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// A canonical 44-byte header and `frames` frames of 16-bit samples.
std::string Wav(std::uint32_t frames, std::uint16_t channels = 1, std::uint32_t rate = 22050) {
    const std::uint32_t data = frames * channels * 2;
    std::string b =
        "RIFF" + std::string(4, '-') + "WAVEfmt " + std::string(20, '-') + "data" + std::string(4, '-');
    Put32(b, 4, 36 + data);
    Put32(b, 16, 16);
    Put16(b, 20, 1);
    Put16(b, 22, channels);
    Put32(b, 24, rate);
    Put32(b, 28, rate * channels * 2);
    Put16(b, 32, static_cast<std::uint16_t>(channels * 2));
    Put16(b, 34, 16);
    Put32(b, 40, data);
    return b + std::string(data, '\x10');
}

TEST(SoundFileTest, DamagedFilesAreRefusedSayingWhatIsWrong) {
    const std::string good = Wav(100);
    struct Case {
        const char* kind;
        std::string bytes;
        const char* says;  // empty: sound
    };
    auto with = [&](auto change) {
        std::string b = good;
        change(b);
        return b;
    };
    const Case cases[] = {
        {"sound", good, ""},
        {"stereo float", with([](std::string& b) {
             Put16(b, 20, 3);
             Put16(b, 22, 2);
             Put32(b, 28, 22050 * 8);
             Put16(b, 32, 8);
             Put16(b, 34, 32);
             Put32(b, 40, 200);
         }),
         ""},
        {"an odd-sized chunk, padded", with([](std::string& b) {
             b.insert(36, std::string("LIST\x03\0\0\0abc\0", 12));
             Put32(b, 4, static_cast<std::uint32_t>(b.size() - 8));
         }),
         ""},
        {"cut short", good.substr(0, 120), "cut short: its header says 244 bytes, the file holds 120"},
        {"a sample chunk that claims too much", with([](std::string& b) { Put32(b, 40, 1u << 20); }),
         "cut short: its 'data' chunk says 1048576 bytes, 200 follow"},
        {"a header past the file", with([](std::string& b) { Put32(b, 4, 1u << 30); }),
         "cut short: its header says 1073741832 bytes, the file holds 244"},
        {"not a sound", "RIFX0000WAVE", "not a WAV file"},
        {"empty", "", "not a WAV file"},
        {"compressed", with([](std::string& b) { Put16(b, 20, 2); }),
         "its samples are in format 2, not PCM or float"},
        {"no channels", with([](std::string& b) { Put16(b, 22, 0); }), "it has 0 channels"},
        {"a rate of nothing", with([](std::string& b) { Put32(b, 24, 0); }), "its rate of 0 Hz is outside"},
        {"a frame size that lies", with([](std::string& b) { Put16(b, 32, 4); }),
         "its frames are said to be 4 bytes"},
        {"samples ending mid-frame", with([](std::string& b) { Put32(b, 40, 199); }),
         "its 199 bytes of samples end inside a frame of 2 bytes"},
        {"no samples", Wav(0), "it holds no samples"},
        {"no format", with([](std::string& b) { b.replace(12, 4, "junk"); }),
         "its samples come before its format"},
        {"no samples at all", with([](std::string& b) {
             b.resize(36);
             Put32(b, 4, 28);
         }),
         "it has no sample chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string problem = CheckWav(c.bytes);
        if (*c.says)
            EXPECT_THAT(problem, HasSubstr(c.says));
        else
            EXPECT_EQ(problem, "");
    }
}

// A clip is checked against the content's file of its name once per clean world, the refusal
// naming the file; a clip without a file, or whose name names none, is no fault.
TEST(SoundFileTest, AClipsFileIsCheckedOnceNamingTheFile) {
    const testsupport::TempDir temp("vdr-sounds");
    const std::filesystem::path& dir = temp.path();
    std::filesystem::create_directories(dir / "sounds");
    ::setenv("VDR_CONTENT_DIR", dir.c_str(), 1);
    Runtime::Reset();
    std::ofstream(dir / "sounds" / "step.wav", std::ios::binary) << Wav(10);
    std::ofstream(dir / "sounds" / "cut.wav", std::ios::binary) << Wav(10).substr(0, 30);
    EXPECT_EQ(CheckClipFile("step"), "");
    EXPECT_EQ(CheckClipFile("no file"), "");
    EXPECT_EQ(CheckClipFile("../sounds/cut"), "");  // no file name: the front end names it
    EXPECT_THAT(CheckClipFile("cut"), HasSubstr((dir / "sounds" / "cut.wav").string() + ": cut short"));
    std::ofstream(dir / "sounds" / "cut.wav", std::ios::binary) << Wav(10);
    EXPECT_THAT(CheckClipFile("cut"), HasSubstr("cut short")) << "checked once per world";
    Runtime::Reset();
    EXPECT_EQ(CheckClipFile("cut"), "");
    ::unsetenv("VDR_CONTENT_DIR");
}

}  // namespace
}  // namespace engine

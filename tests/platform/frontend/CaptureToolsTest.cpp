// The developers' capture tools in the game program's window: a numbered sequence of frames and
// the item icons, each picture clear where nothing is drawn and opaque where something is. The
// pictures are kept with the other screenshots.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/frontend/Png.h"
#include "tests/support/RunGame.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct Coverage {
    int clear = 0, opaque = 0, other = 0;
};

Coverage AlphaOf(const frontend::Picture& p) {
    Coverage c;
    for (size_t i = 3; i < p.rgba.size(); i += 4) {
        const int a = p.rgba[i];
        (a == 0 ? c.clear : a == 255 ? c.opaque : c.other)++;
    }
    return c;
}

// A folder of its own to run the program in: the tools write beside where they are started.
fs::path RunFolder(const std::string& name) {
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("vdr-capture-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

frontend::Picture Read(const fs::path& file, const std::string& keepAs) {
    frontend::Picture p;
    std::string error;
    EXPECT_TRUE(frontend::ReadPng(file.string(), p, error)) << error;
    fs::copy_file(file, fs::path(VDR_SHOTS_DIR) / keepAs, fs::copy_options::overwrite_existing);
    return p;
}

// A picture the system will not take whole says the system's reason, and no cut file is left to
// pass for a capture; a device named as the path is left where it is.
TEST(CaptureToolsTest, APictureCutShortSaysTheSystemsReasonAndLeavesNoFile) {
    frontend::Picture noise{256, 256, std::vector<std::uint8_t>(256 * 256 * 4)};
    std::uint32_t x = 12345;
    for (auto& b : noise.rgba) b = static_cast<std::uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
    const fs::path dir = RunFolder("cut");
    struct Case {
        std::string path;
        rlim_t sizeLimit;  // the largest file the system lets this process write
        const char* reason;
    };
    const Case cases[] = {
        {"/dev/full", RLIM_INFINITY, "No space left on device"},
        {(dir / "big.png").string(), 4096, "File too large"},
        {(dir / "no-such-folder" / "a.png").string(), RLIM_INFINITY, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        rlimit before{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        rlimit limited = before;
        limited.rlim_cur = std::min(c.sizeLimit, before.rlim_max);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        std::string error;
        const bool written = frontend::WritePng(c.path, noise, error);
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(written);
        EXPECT_THAT(error, HasSubstr(c.path));
        EXPECT_THAT(error, HasSubstr(c.reason));
    }
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_TRUE(fs::exists("/dev/full"));
    fs::remove_all(dir);
}

TEST(CaptureToolsTest, TwoRecordedFramesAreClearWhereNothingIsDrawnAndOpaqueOverTheFigure) {
    const fs::path dir = RunFolder("frames");
    const testsupport::GameRun r =
        testsupport::RunGame("--window --width 320 --height 180 --scene EquipmentLister --capture frames:2",
                             "cd '" + dir.string() + "' &&");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("2 pictures with a transparent background in Screenshots/"));
    for (const char* name : {"0000 shot.png", "0001 shot.png"}) {
        SCOPED_TRACE(name);
        const frontend::Picture p = Read(dir / "Screenshots" / name, std::string("capture-") + name);
        ASSERT_EQ(p.width, 320);
        ASSERT_EQ(p.height, 180);
        const Coverage c = AlphaOf(p);
        // The background (most of the view) is clear; the dummy in front of the camera is not.
        EXPECT_GT(c.clear, p.width * p.height / 2);
        EXPECT_GT(c.opaque, p.width * p.height / 20);
        EXPECT_EQ(p.At(0, 0)[3], 0) << "the top-left corner shows only the background";
    }
    EXPECT_FALSE(fs::exists(dir / "Screenshots" / "0002 shot.png")) << "two frames were asked for";
    fs::remove_all(dir);
}

TEST(CaptureToolsTest, TheIconSceneMakesOneIconPerItemNamedAfterItAndCentredOnTheMaker) {
    const fs::path dir = RunFolder("icons");
    const testsupport::GameRun r = testsupport::RunGame("--window --width 256 --height 256 --capture icons",
                                                        "cd '" + dir.string() + "' &&");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("3 pictures with a transparent background"));
    for (const char* name : {"IronSwordSprite.png", "WoodenShieldSprite.png", "HealingPotionSprite.png"}) {
        SCOPED_TRACE(name);
        const frontend::Picture p = Read(dir / "Screenshots" / name, std::string("icon-") + name);
        ASSERT_EQ(p.width, 256);
        const Coverage c = AlphaOf(p);
        EXPECT_GT(c.clear, 0);
        EXPECT_GT(c.opaque, 0);
        // Laid out on the maker, straight ahead of the camera: the item fills the middle, the
        // corners are clear, and each icon shows its item alone.
        EXPECT_EQ(p.At(p.width / 2, p.height / 2)[3], 255);
        for (const auto [x, y] : {std::pair{0, 0}, {255, 0}, {0, 255}, {255, 255}})
            EXPECT_EQ(p.At(x, y)[3], 0);
    }
    // The potion is the smallest item: its icon is mostly clear, the shield's mostly not.
    const Coverage potion = AlphaOf(Read(dir / "Screenshots" / "HealingPotionSprite.png", "icon-potion.png"));
    const Coverage shield = AlphaOf(Read(dir / "Screenshots" / "WoodenShieldSprite.png", "icon-shield.png"));
    EXPECT_LT(potion.opaque, shield.opaque / 2);
    fs::remove_all(dir);
}

TEST(CaptureToolsTest, BadCaptureRequestsAreRefusedInOneLine) {
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"--window --capture pictures",
         "--capture takes icons, frames or frames:N with N from 1 to 100000, not 'pictures'"},
        {"--window --capture frames:0", "not 'frames:0'"},
        {"--window --capture frames:100001", "not 'frames:100001'"},
        {"--window --capture frames:2x", "not 'frames:2x'"},
        {"--window --capture frames:", "not 'frames:'"},
        {"--capture icons", "--window"},
        {"--window --capture icons --scene Menu", "--capture icons runs in a scene of its own"},
        {"--window --capture icons --mode deathmatch", "--capture icons runs in a scene of its own"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const testsupport::GameRun r = testsupport::RunGame(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_THAT(r.err, HasSubstr(c.says));
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace

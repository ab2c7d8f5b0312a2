// Pictures and sounds the content carries for the front end: a file that decodes is drawn or
// played; a missing, broken, oversized or badly named one is said once, naming it, and a plain
// frame or a tone stands in; content without the folders plays quietly as it is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "game/network/ServerList.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/UiTheme.h"
#include "platform/frontend/AssetFiles.h"
#include "platform/frontend/Frontend.h"
#include "platform/frontend/SpriteArt.h"
#include "platform/frontend/TextCache.h"
#include "tests/platform/engine/ui/UiTest.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

template <class T>
void Put(std::string& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// A RIFF WAV of one channel: format 1 (PCM) or 3 (float), `bits` a sample.
std::string Wav(int format, int bits, int rate, const std::string& data) {
    std::string w = "RIFF";
    Put<std::uint32_t>(w, static_cast<std::uint32_t>(36 + data.size()));
    w += "WAVEfmt ";
    Put<std::uint32_t>(w, 16);
    Put<std::uint16_t>(w, static_cast<std::uint16_t>(format));
    Put<std::uint16_t>(w, 1);
    Put<std::uint32_t>(w, static_cast<std::uint32_t>(rate));
    Put<std::uint32_t>(w, static_cast<std::uint32_t>(rate * bits / 8));
    Put<std::uint16_t>(w, static_cast<std::uint16_t>(bits / 8));
    Put<std::uint16_t>(w, static_cast<std::uint16_t>(bits));
    w += "data";
    Put<std::uint32_t>(w, static_cast<std::uint32_t>(data.size()));
    return w + data;
}

class AssetFilesTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        dir = fs::path(::testing::TempDir()) / ("vdr-assets-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "sounds");
    }
    void TearDown() override {
        fs::remove_all(dir);
        UiTest::TearDown();
    }
    frontend::Warn Collect() {
        return [this](const std::string& line) { said.push_back(line); };
    }
    int Said(const std::string& what) const {
        int n = 0;
        for (const std::string& line : said) n += line.find(what) != std::string::npos;
        return n;
    }

    fs::path dir;
    std::vector<std::string> said;
};

TEST_F(AssetFilesTest, SoundsDecodeToTheDeviceRateAndBadOnesAreNamedOnceWithATone) {
    std::string half;  // 0.1 s at 22050 Hz of half the full scale
    for (int i = 0; i < 2205; ++i) Put<std::int16_t>(half, 16384);
    WriteBytes(dir / "sounds" / "Step.wav", Wav(1, 16, 22050, half));
    std::string odd;  // float samples a mix cannot take
    for (float v :
         {0.25f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -7.f})
        Put<float>(odd, v);
    WriteBytes(dir / "sounds" / "Odd.wav", Wav(3, 32, 48000, odd));
    WriteBytes(dir / "sounds" / "Long.wav", Wav(1, 8, 1000, std::string(31000, '\x80')));
    WriteBytes(dir / "sounds" / "Broken.wav", "RIFF....WAVEjunk");

    frontend::AssetFiles files(dir, Collect());
    const auto step = files.Sound("Step", 48000);
    ASSERT_TRUE(step);
    EXPECT_NEAR(static_cast<double>(step->size()), 4800, 48);
    EXPECT_NEAR((*step)[step->size() / 2], 0.5f, 0.02f);
    const auto odd_ = files.Sound("Odd", 48000);
    ASSERT_TRUE(odd_);
    ASSERT_EQ(odd_->size(), 4u);
    EXPECT_EQ(*odd_, (std::vector<float>{0.25f, 0, 0, -1}));

    const struct {
        const char* name;
        const char* says;
    } refused[] = {
        {"Broken", "Broken.wav: not a WAV sound"},
        {"Long", "Long.wav: 31 s long, more than 30 s"},
        {"Missing", "Missing.wav: missing; a placeholder stands in for the sound 'Missing'"},
        {"../sprites/Probe", "the sound '../sprites/Probe' cannot name a file"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(files.Sound(c.name, 48000));
        EXPECT_FALSE(files.Sound(c.name, 48000));
        EXPECT_EQ(Said(c.says), 1) << ::testing::PrintToString(said);
    }
    EXPECT_EQ(said.size(), std::size(refused));

    // Content without the folder plays what the engine holds, saying nothing.
    said.clear();
    fs::remove_all(dir / "sounds");
    frontend::AssetFiles none(dir, Collect());
    EXPECT_FALSE(none.Sound("Step", 48000));
    EXPECT_TRUE(said.empty());
}

// Named sprites: the skin's frame in its colours, an icon from its SVG file in the table's colour;
// a skin colour out of range, a broken SVG, an icon whose file is missing and a name nothing
// provides each draw as a plain frame, said once naming the file (and the field or sprite).
TEST_F(AssetFilesTest, NamedSpritesDrawTheirSkinOrIconAndFaultsDrawAPlainFrameSaidOnce) {
    fs::create_directories(dir / "ui");
    fs::create_directories(dir / "sprites" / "game-icons");
    WriteBytes(dir / "ui" / "theme.json", R"({"sprites": {
        "probe_frame": {"shape": "rounded", "fill": "#E61414", "edge": "#FFFFFF", "edgeWidth": 2, "radius": 8},
        "bad_colour": {"shape": "rounded", "fill": [1, 2, 0, 1]}}})");
    WriteBytes(dir / "sprites" / "icons.json", R"({"icons": {
        "probe_icon": {"icon": "square", "color": "#14E614", "background": "#1414E6"},
        "broken_icon": {"icon": "broken", "color": "#FFFFFF"},
        "missing_icon": {"icon": "gone", "color": "#FFFFFF"}}})");
    WriteBytes(dir / "sprites" / "game-icons" / "square.svg",
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">)"
               R"(<path fill="currentColor" d="M0 0h512v512H0z"/></svg>)");
    WriteBytes(dir / "sprites" / "game-icons" / "broken.svg", "<svg><path d=\"M zz\"");
    // This content folder, for this test only.
    const std::string kept = std::getenv("VDR_CONTENT_DIR") ? std::getenv("VDR_CONTENT_DIR") : "";
    setenv("VDR_CONTENT_DIR", dir.c_str(), 1);
    struct Restore {
        std::string value;
        ~Restore() {
            if (value.empty())
                unsetenv("VDR_CONTENT_DIR");
            else
                setenv("VDR_CONTENT_DIR", value.c_str(), 1);
            engine::Runtime::Reset();
        }
    } restore{kept};
    engine::Runtime::Reset();
    const std::vector<std::string>& logged = logs;

    frontend::FrontendOptions o;
    o.width = 1920;
    o.height = 1080;
    o.audio = false;
    o.contentDir = dir;
    o.warn = Collect();
    std::string error;
    auto window = frontend::Frontend::Open(o, error);
    ASSERT_TRUE(window) << error;
    canvas = MakeCanvas("Canvas");
    const frontend::Picture plain = frontend::RasterizeSkin(engine::PlainFrame());
    const std::uint8_t* plainMiddle = plain.At(plain.width / 2, plain.height / 2);
    const struct {
        const char* sprite;
        engine::Vector2 at;
        int r, g, b;  // what the image's middle shows
    } cases[] = {
        {"probe_frame", {-600, 0}, 230, 20, 20},
        {"probe_icon", {-300, 0}, 20, 230, 20},
        {"bad_colour", {0, 0}, plainMiddle[0], plainMiddle[1], plainMiddle[2]},
        {"broken_icon", {300, 0}, plainMiddle[0], plainMiddle[1], plainMiddle[2]},
        {"missing_icon", {600, 0}, plainMiddle[0], plainMiddle[1], plainMiddle[2]},
        {"no_such_sprite", {0, 300}, plainMiddle[0], plainMiddle[1], plainMiddle[2]},
    };
    for (const auto& c : cases)
        Box(c.sprite, canvas, c.at, {200, 200})->GetComponent<engine::Image>()->SetSpriteName(c.sprite);
    ui.Frames(1);
    frontend::Picture shot;
    for (int i = 0; i < 3; ++i) window->Draw(&shot);  // drawn again from the kept textures
    ASSERT_EQ(shot.width, 1920);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sprite);
        const engine::Vector2 p = At(c.at);
        // The plain frame's middle is translucent: it shows the clear colour through it.
        const std::uint8_t* px = shot.At(static_cast<int>(p.x), 1080 - 1 - static_cast<int>(p.y));
        const bool plainOne = c.r == plainMiddle[0] && c.g == plainMiddle[1];
        if (plainOne) {
            EXPECT_LT(px[0], 60);
            EXPECT_LT(px[1], 60);
        } else {
            EXPECT_NEAR(px[0], c.r, 6);
            EXPECT_NEAR(px[1], c.g, 6);
            EXPECT_NEAR(px[2], c.b, 6);
        }
    }
    // The icon sits on its background square: a corner of the image shows the background.
    const engine::Vector2 corner = At({-300 - 90, -90});
    EXPECT_GT(shot.At(static_cast<int>(corner.x), 1080 - 1 - static_cast<int>(corner.y))[2], 180);
    auto count = [](const std::vector<std::string>& lines, const std::string& what) {
        int n = 0;
        for (const std::string& line : lines) n += line.find(what) != std::string::npos;
        return n;
    };
    EXPECT_EQ(
        count(logged, (dir / "ui" / "theme.json").string() + ": field \"sprites.bad_colour.fill\": each part "
                                                             "must be within 0..1"),
        1)
        << ::testing::PrintToString(logged);
    EXPECT_EQ(count(logged, "icons.missing_icon: " + (dir / "sprites" / "game-icons" / "gone.svg").string() +
                                " is missing"),
              1)
        << ::testing::PrintToString(logged);
    EXPECT_EQ(Said((dir / "sprites" / "game-icons" / "broken.svg").string() + ": "), 1)
        << ::testing::PrintToString(said);
    EXPECT_EQ(Said("gone.svg: missing; a plain frame stands in"), 1) << ::testing::PrintToString(said);
    EXPECT_EQ(
        Said("sprite 'no_such_sprite': 'no_such_sprite' is neither a sprite of ui/theme.json nor an icon"), 1)
        << ::testing::PrintToString(said);
    EXPECT_EQ(said.size(), 3u) << ::testing::PrintToString(said);
}

// A font that is not there: the first one leaves labels undrawn, a fallback leaves its glyphs to
// the first font's missing-glyph box; either is said in one line naming the file.
TEST(TextCacheTest, AnAbsentFontIsNamedAndItsGlyphsFallBackToTheBox) {
    frontend::TextCache noFallback({frontend::TextCache::kRegular, "/no/such/cjk.ttc#2"},
                                   {frontend::TextCache::kBold});
    EXPECT_TRUE(noFallback.ready());
    EXPECT_THAT(noFallback.error(), HasSubstr("font '/no/such/cjk.ttc' is missing"));
    EXPECT_THAT(noFallback.error(), HasSubstr("its glyphs show as boxes"));
    EXPECT_EQ(noFallback.Missing("Ann 玩家"), U"玩家");
    frontend::TextCache none({"/no/such/font.ttf"}, {});
    EXPECT_FALSE(none.ready());
    EXPECT_THAT(none.error(), HasSubstr("font '/no/such/font.ttf' is missing"));
    EXPECT_EQ(none.error().find('\n'), std::string::npos) << "one line";
}

// The game's own content: the theme's fonts draw the room list's check mark, every sound file
// decodes to an audible sound, effects under a second, and the music and ambience the arenas
// name are there as loops of a few seconds whose end leads into their start.
TEST(ContentAssetsTest, TheThemeFontsDrawTheCheckMarkAndTheContentSoundsDecode) {
    engine::Runtime::Reset();
    const engine::UiTheme& theme = engine::UiTheme::Active();
    ASSERT_FALSE(theme.regularFonts.empty());
    frontend::TextCache text(theme.regularFonts, theme.boldFonts);
    ASSERT_TRUE(text.ready()) << text.error();
    EXPECT_EQ(text.error(), "") << "every font the theme names is there";
    EXPECT_TRUE(text.Provides(U'\u2714'));
    EXPECT_STREQ(VDR::ServerListElement::kCheckMark, "\u2714");

    constexpr int kRate = 48000;
    const fs::path sounds = engine::Paths::ContentDir() / "sounds";
    const std::set<std::string> loops = {"music_colosseum", "music_colosseum_battle",
                                         "music_frostpeak", "music_frostpeak_battle",
                                         "ambient_crowd",   "ambient_wind"};
    const std::set<std::string> once = {"music_victory", "music_defeat"};
    std::set<std::string> found;
    int effects = 0;
    for (const auto& entry : fs::directory_iterator(sounds)) {
        if (entry.path().extension() != ".wav") continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        std::vector<float> samples;
        std::string error;
        ASSERT_TRUE(frontend::ReadWav(entry.path().string(), kRate, samples, error)) << error;
        ASSERT_GT(samples.size(), 2u);
        float peak = 0, steepest = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            peak = std::max(peak, std::fabs(samples[i]));
            if (i > 0) steepest = std::max(steepest, std::fabs(samples[i] - samples[i - 1]));
        }
        EXPECT_GT(peak, 0.1f);
        if (!loops.contains(name) && !once.contains(name)) {
            EXPECT_LT(samples.size(), size_t{kRate});  // effects, under a second
            ++effects;
            continue;
        }
        found.insert(name);
        EXPECT_GE(samples.size(), size_t{2 * kRate});  // a few seconds, and small
        EXPECT_LE(samples.size(), size_t{5 * kRate});
        if (loops.contains(name)) {
            // Played on, the last sample steps to the first as the sound steps anywhere inside.
            EXPECT_LE(std::fabs(samples.back() - samples.front()), steepest);
        } else {
            EXPECT_LT(std::fabs(samples.back()), 0.01f);  // a stinger dies away rather than stops
        }
    }
    EXPECT_GE(effects, 11);
    std::set<std::string> named = loops;
    named.insert(once.begin(), once.end());
    EXPECT_EQ(found, named);
}

}  // namespace

// Pictures and sounds the content carries for the front end: a file that decodes is drawn or
// played; a missing, broken, oversized or badly named one is said once, naming it, and the
// engine's texels or a tone stand in; content without the folders is drawn quietly as it is.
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
        fs::create_directories(dir / "sprites");
        fs::create_directories(dir / "sounds");
        frontend::Picture red{2, 2, {}};
        for (int i = 0; i < 4; ++i) red.rgba.insert(red.rgba.end(), {230, 20, 20, 255});
        std::string error;
        ASSERT_TRUE(frontend::WritePng((dir / "sprites" / "Probe.png").string(), red, error)) << error;
        WriteBytes(dir / "sprites" / "Broken.png", "not a picture at all");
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

    // Content without the folders draws and plays what the engine holds, saying nothing.
    said.clear();
    fs::remove_all(dir / "sounds");
    fs::remove_all(dir / "sprites");
    frontend::AssetFiles none(dir, Collect());
    EXPECT_FALSE(none.Sound("Step", 48000));
    EXPECT_FALSE(none.Sprite("Probe"));
    EXPECT_TRUE(said.empty());
}

TEST_F(AssetFilesTest, AnImageDrawsItsSpritesFileAndTheEnginesTexelsWhereTheFileIsBroken) {
    frontend::FrontendOptions o;
    o.width = 1920;
    o.height = 1080;
    o.audio = false;
    o.contentDir = dir;
    o.warn = Collect();
    std::string error;
    auto window = frontend::Frontend::Open(o, error);
    ASSERT_TRUE(window) << error;

    auto textured = [](const char* name) {
        // Texels of a mid grey: a file drawn in their place shows plainly.
        return engine::Sprite::Create(
            std::make_shared<engine::Texture2D>(name, 4, 4, engine::Color32(128, 128, 128, 255)), name);
    };
    const struct {
        const char* name;
        engine::Vector2 at;
        int r, g, b;  // what the image's centre shows
    } cases[] = {
        {"Probe", {-400, 0}, 230, 20, 20},
        {"Broken", {0, 0}, 128, 128, 128},
        {"NoFile", {400, 0}, 128, 128, 128},
    };
    for (const auto& c : cases)
        Box(c.name, canvas, c.at, {200, 200})->GetComponent<engine::Image>()->SetSprite(textured(c.name));
    ui.Frames(1);
    frontend::Picture shot;
    window->Draw(&shot);
    ASSERT_EQ(shot.width, 1920);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::Vector2 p = At(c.at);
        const std::uint8_t* px = shot.At(static_cast<int>(p.x), 1080 - 1 - static_cast<int>(p.y));
        EXPECT_NEAR(px[0], c.r, 3);
        EXPECT_NEAR(px[1], c.g, 3);
        EXPECT_NEAR(px[2], c.b, 3);
    }
    window->Draw();  // drawn again from the textures kept: nothing more is said
    EXPECT_EQ(Said("Broken.png"), 1) << ::testing::PrintToString(said);
    EXPECT_EQ(Said("NoFile.png: missing"), 1) << ::testing::PrintToString(said);
    EXPECT_EQ(Said("Probe"), 0) << ::testing::PrintToString(said);
}

// The game's own content: the theme's fonts draw the room list's check mark, every sound file
// decodes to an audible sound, effects under a second, and the music and ambience the arenas
// name are there as loops of a few seconds whose end leads into their start.
TEST(ContentAssetsTest, TheThemeFontsDrawTheCheckMarkAndTheContentSoundsDecode) {
    engine::Runtime::Reset();
    const engine::UiTheme& theme = engine::UiTheme::Active();
    ASSERT_FALSE(theme.regularFont.empty());
    frontend::TextCache text(theme.regularFont, theme.boldFont);
    ASSERT_TRUE(text.ready()) << text.error();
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

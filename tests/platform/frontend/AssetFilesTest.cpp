// Pictures and sounds the content carries for the front end: a file that decodes is drawn or
// played; a missing, broken, oversized or badly named one is said once, naming it, and a plain
// frame or a tone stands in; content without the folders plays quietly as it is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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
    // One that is there but is no font: said the same way, left out, and the faces after it used.
    const std::filesystem::path notAFont = std::filesystem::path(::testing::TempDir()) /
                                           ("vdr-not-a-font-" + std::to_string(::getpid()) + ".ttf");
    std::ofstream(notAFont) << "not a font";
    for (const bool bold : {false, true}) {
        SCOPED_TRACE(bold ? "bold" : "regular fallback");
        const std::vector<std::string> regular = {frontend::TextCache::kRegular, notAFont.string()};
        const std::vector<std::string> boldFonts = {notAFont.string(), frontend::TextCache::kBold};
        frontend::TextCache broken(bold ? std::vector<std::string>{frontend::TextCache::kRegular} : regular,
                                   bold ? boldFonts : std::vector<std::string>{frontend::TextCache::kBold});
        EXPECT_TRUE(broken.ready());
        EXPECT_THAT(broken.error(), HasSubstr("font '" + notAFont.string() + "' does not load"));
        EXPECT_THAT(broken.error(), HasSubstr("its glyphs show as boxes"));
        EXPECT_EQ(broken.Missing("Ann"), U"");
    }
    std::filesystem::remove(notAFont);
    frontend::TextCache none({"/no/such/font.ttf"}, {});
    EXPECT_FALSE(none.ready());
    EXPECT_THAT(none.error(), HasSubstr("font '/no/such/font.ttf' is missing"));
    EXPECT_EQ(none.error().find('\n'), std::string::npos) << "one line";
}

// How the content plays a clip, told by the field that names it, and so how long it may be.
enum class ClipUse {
    Effect,   // a shot, a hit, a step: fired often, so under a second to free its voice soon
    Cue,      // a notification or a roar: once for a match event, rate-limited; dies away
    Held,     // an area's sound while it acts: stopped and faded with the area
    Loop,     // the clip of a source that loops (a stream's): played round while it lasts
    Music,    // an arena's music and ambience, looped by the music
    Stinger,  // the victory and defeat music: once, dying away
};

struct ClipRule {
    float least, most;  // seconds
    bool loops, diesAway;
};

ClipRule RuleOf(ClipUse use) {
    switch (use) {
        case ClipUse::Effect:
            return {0, 1, false, false};
        case ClipUse::Cue:
            return {0, 2.5f, false, true};
        case ClipUse::Held:
            return {0, 5, false, false};
        case ClipUse::Loop:
            return {0.5f, 5, true, false};
        case ClipUse::Music:
            return {2, 5, true, false};
        case ClipUse::Stinger:
            return {2, 5, false, true};
    }
    return {0, 1, false, false};
}

struct ClipUseAt {
    ClipUse use;
    float declared;  // the length the content gives the clip
    std::string where;
};

// Every clip ({"name", "length"}) a content file names, with the use its field says: the nearest
// field of the path that names a use, else a source's clip that loops, else an effect.
void CollectClipUses(const nlohmann::json& j, std::vector<std::string>& path, const nlohmann::json* owner,
                     std::map<std::string, std::vector<ClipUseAt>>& out) {
    static const std::map<std::string, ClipUse> kByField = {{"sfxList", ClipUse::Cue},
                                                            {"roarSounds", ClipUse::Cue},
                                                            {"audioClipActiveState", ClipUse::Held},
                                                            {"musicDataRegular", ClipUse::Music},
                                                            {"musicDataIntence", ClipUse::Music},
                                                            {"ambientSoundData", ClipUse::Music},
                                                            {"victoryMusic", ClipUse::Stinger},
                                                            {"defeatMusic", ClipUse::Stinger}};
    if (j.is_object() && j.size() == 2 && j.contains("name") && j["name"].is_string() &&
        j.contains("length") && j["length"].is_number()) {
        ClipUse use = ClipUse::Effect;
        bool named = false;
        for (auto it = path.rbegin(); it != path.rend() && !named; ++it)
            if (auto f = kByField.find(*it); f != kByField.end()) {
                use = f->second;
                named = true;
            }
        if (!named && !path.empty() && path.back() == "clip" && owner && owner->value("loop", false))
            use = ClipUse::Loop;
        std::string where;
        for (const std::string& p : path) where += "." + p;
        out[j["name"].get<std::string>()].push_back({use, j["length"].get<float>(), where});
        return;
    }
    if (j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it) {
            path.push_back(it.key());
            CollectClipUses(*it, path, &j, out);
            path.pop_back();
        }
    else if (j.is_array())
        for (const auto& v : j) CollectClipUses(v, path, owner, out);
}

// The sample rate a WAV file was written at (0 when it does not load).
int RateOf(const fs::path& wav) {
    SDL_AudioSpec spec{};
    Uint8* bytes = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(wav.c_str(), &spec, &bytes, &length)) return 0;
    SDL_FreeWAV(bytes);
    return spec.freq;
}

std::map<std::string, std::vector<ClipUseAt>> ContentClipUses(const fs::path& content) {
    std::map<std::string, std::vector<ClipUseAt>> uses;
    for (const auto& entry : fs::recursive_directory_iterator(content)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << entry.path();
        std::vector<std::string> path{entry.path().filename().string()};
        CollectClipUses(j, path, nullptr, uses);
    }
    return uses;
}

// The game's own content: the theme's fonts draw the room list's check mark, and every sound file
// decodes to an audible sound as long as the way the content plays it allows: an effect under a
// second, a cue or an area's sound a few seconds, a loop whose end leads into its start; and none
// longer than the length its content gives it, where the source stops it there.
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
    const std::map<std::string, std::vector<ClipUseAt>> uses = ContentClipUses(engine::Paths::ContentDir());
    std::set<std::string> music, found;
    for (const auto& [name, at] : uses)
        for (const ClipUseAt& u : at)
            if (u.use == ClipUse::Music || u.use == ClipUse::Stinger) music.insert(name);
    std::map<ClipUse, int> count;
    for (const auto& entry : fs::directory_iterator(sounds)) {
        if (entry.path().extension() != ".wav") continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        std::vector<float> samples;
        std::string error;
        ASSERT_TRUE(frontend::ReadWav(entry.path().string(), kRate, samples, error)) << error;
        ASSERT_GT(samples.size(), 2u);
        float peak = 0;
        for (float v : samples) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.1f);
        if (music.contains(name)) found.insert(name);
        const float seconds = static_cast<float>(samples.size()) / kRate;
        const auto named = uses.find(name);
        // A file nothing names is held to an effect's bound, the strictest.
        const std::vector<ClipUseAt> at =
            named == uses.end() ? std::vector<ClipUseAt>{{ClipUse::Effect, 1, "(unnamed)"}} : named->second;
        for (const ClipUseAt& u : at) {
            SCOPED_TRACE(u.where);
            ++count[u.use];
            const ClipRule rule = RuleOf(u.use);
            EXPECT_GE(seconds, rule.least);
            if (u.use == ClipUse::Effect)
                EXPECT_LT(seconds, rule.most);
            else
                EXPECT_LE(seconds, rule.most);
            if (rule.loops) {
                // Played on, the last sample steps to the first as the sound steps anywhere inside,
                // at the clip's own rate and read as a loop at the device's.
                for (const int rate : {RateOf(entry.path()), kRate}) {
                    std::vector<float> looped;
                    ASSERT_TRUE(frontend::ReadWav(entry.path().string(), rate, looped, error, true)) << error;
                    float steepest = 0;
                    for (size_t i = 1; i < looped.size(); ++i)
                        steepest = std::max(steepest, std::fabs(looped[i] - looped[i - 1]));
                    EXPECT_LE(std::fabs(looped.back() - looped.front()), steepest) << rate << " Hz";
                    EXPECT_NEAR(static_cast<double>(looped.size()) / rate, seconds,
                                1.0 / RateOf(entry.path()));
                }
                continue;
            }
            // The game takes the clip to end at the length its content gives it (a source playing
            // it stops there): a longer file is cut.
            EXPECT_LE(seconds, u.declared + 0.001f);
            if (rule.diesAway) {
                EXPECT_LT(std::fabs(samples.back()), 0.01f);  // dies away rather than stops
            }
        }
    }
    EXPECT_GE(count[ClipUse::Effect], 11);
    for (ClipUse use : {ClipUse::Cue, ClipUse::Held, ClipUse::Loop, ClipUse::Music, ClipUse::Stinger})
        EXPECT_GE(count[use], 1) << static_cast<int>(use);
    EXPECT_EQ(found, music) << "the music and ambience the arenas name are there";
}

}  // namespace

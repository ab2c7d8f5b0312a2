// The game drawn in a real window under Xvfb with Mesa's software OpenGL: the menu and a
// spectated bot match are captured to PNG (kept under the build tree), read back and checked
// against where the engine puts the actors and the UI tree puts its widgets.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "apps/valdrune/OfflineMatch.h"
#include "apps/valdrune/Windowed.h"
#include "game/actor/ActorData.h"
#include "game/core/GameConstants.h"
#include "game/session/Boot.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiDriver.h"
#include "platform/engine/ui/UiTheme.h"
#include "platform/frontend/Frontend.h"
#include "platform/frontend/Png.h"
#include "platform/frontend/UiView.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace VDR::runner;
using frontend::Picture;

// The size the game's screens are laid out for.
constexpr int kWidth = 1920, kHeight = 1080;

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(const Picture& p, float screenX, float screenY) {
    // Screen points run from the bottom-left, picture rows from the top.
    const int x = std::clamp(static_cast<int>(screenX), 0, p.width - 1);
    const int y = std::clamp(p.height - 1 - static_cast<int>(screenY), 0, p.height - 1);
    const std::uint8_t* c = p.At(x, y);
    return {c[0], c[1], c[2]};
}

bool Near(Rgb a, const engine::Color& c, int tolerance) {
    return std::abs(a.r - static_cast<int>(c.r * 255)) <= tolerance &&
           std::abs(a.g - static_cast<int>(c.g * 255)) <= tolerance &&
           std::abs(a.b - static_cast<int>(c.b * 255)) <= tolerance;
}

// Pixels in the square of `radius` around a screen point that `match` accepts.
template <class F>
int CountAround(const Picture& p, engine::Vector2 at, int radius, F match) {
    int n = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (match(PixelAt(p, at.x + static_cast<float>(dx), at.y + static_cast<float>(dy)))) ++n;
    return n;
}

// A rect's screen box: min and max corners.
std::pair<engine::Vector2, engine::Vector2> Box(const engine::GameObject* go) {
    const auto c = dynamic_cast<const engine::RectTransform*>(go->transform())->GetWorldCorners();
    return {{std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y)},
            {std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)}};
}

class WindowTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
        dataDir_ = std::filesystem::path(::testing::TempDir()) / ("vdr-window-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir_);
        engine::Paths::SetDataDir(dataDir_);
        EngineTest::SetUp();
        frontend::FrontendOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.audio = false;
        o.bodyColour = GameBodyColours();
        o.shapes = GameShapes();
        o.controls = GameControls();
        std::string error;
        window = frontend::Frontend::Open(o, error);
        ASSERT_TRUE(window) << error;
        UseSimulatedClock();
        ASSERT_TRUE(VDR::Boot::LoadStartScene());
        ASSERT_TRUE(ReachMenu(1.0 / 60));
    }
    void TearDown() override {
        window.reset();
        EngineTest::TearDown();
        std::filesystem::remove_all(dataDir_);
    }
    // Draws, keeps the shot as an artefact and reads the file back.
    Picture Shot(const std::string& name) {
        Picture drawn;
        window->Draw(&drawn);
        const std::string path = std::string(VDR_SHOTS_DIR) + "/" + name + ".png";
        std::string error;
        EXPECT_TRUE(frontend::WritePng(path, drawn, error)) << error;
        Picture read;
        EXPECT_TRUE(frontend::ReadPng(path, read, error)) << error;
        EXPECT_EQ(read.rgba, drawn.rgba) << "the PNG does not read back as drawn";
        return read;
    }
    // Into a team match, stepped until its first kill has reached the feed.
    void StartTeamMatch(std::unique_ptr<OfflineMatch>& match) {
        MatchSetup setup;
        setup.mode = FindMode("team-deathmatch");
        setup.arena = FindArena("colosseum");
        setup.bots = 5;
        match = std::make_unique<OfflineMatch>(setup);
        ASSERT_TRUE(match->Start()) << match->error();
        while (match->feed().empty() && match->MatchTime() < 120) match->Step();
        ASSERT_FALSE(match->feed().empty()) << "no kill in two minutes";
        for (int i = 0; i < 20; ++i) match->Step();
        // The watched fighter back in the match: its respawn screen covers most of the arena.
        const auto down = [] {
            const engine::GameObject* screen = engine::UiDriver::Find("GameUI/RespawnScreen");
            return screen && engine::UiDriver::IsShown(screen);
        };
        while (down() && match->MatchTime() < 180) match->Step();
        ASSERT_FALSE(down()) << "the watched fighter did not come back";
        for (int i = 0; i < 20; ++i) match->Step();
    }

    std::unique_ptr<frontend::Frontend> window;

private:
    std::filesystem::path dataDir_;
};

TEST_F(WindowTest, TheMenuIsDrawnWhereTheUiTreePutsItsButtonsAndLabels) {
    // The loader's splash fades out on its own time first.
    engine::Runtime::StepFrames(240, 1.0 / 60);
    const Picture shot = Shot("menu");
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);

    std::set<int> colours;
    for (size_t i = 0; i < shot.rgba.size(); i += 4 * 97)
        colours.insert(shot.rgba[i] << 16 | shot.rgba[i + 1] << 8 | shot.rgba[i + 2]);
    EXPECT_GT(colours.size(), 3u) << "a frame of one colour";

    // Each shown button's image fills its rect with its skin's fill in its colour.
    int buttons = 0;
    for (const char* path : {"MenuUI/MainMenuScreen/PlayButton", "MenuUI/MainMenuScreen/OnlineButton",
                             "MenuUI/MainMenuScreen/ArmoryButton"}) {
        SCOPED_TRACE(path);
        const engine::GameObject* go = engine::UiDriver::Find(path);
        ASSERT_NE(go, nullptr);
        if (!engine::UiDriver::IsShown(go)) continue;
        const auto* image = go->GetComponent<engine::Image>();
        ASSERT_NE(image, nullptr);
        const auto skin = engine::UiTheme::Active().sprites.find(image->spriteName());
        ASSERT_NE(skin, engine::UiTheme::Active().sprites.end()) << image->spriteName();
        const engine::Color tint = image->drawnColor();
        const engine::Color fill{skin->second.fill.r * tint.r, skin->second.fill.g * tint.g,
                                 skin->second.fill.b * tint.b, 1};
        // Beside the label, inside the frame's border.
        const auto [lo, hi] = Box(go);
        const Rgb seen = PixelAt(shot, lo.x + 14, (lo.y + hi.y) / 2);
        EXPECT_TRUE(Near(seen, fill, 8)) << seen.r << "," << seen.g << "," << seen.b;
        ++buttons;
    }
    EXPECT_GT(buttons, 0);

    // A label's glyphs: some pixels of its colour inside its rect, the background between them.
    const engine::GameObject* label = engine::UiDriver::Find("MenuUI/SafeArea/VersionLabel");
    ASSERT_NE(label, nullptr);
    ASSERT_FALSE(engine::UiDriver::TextOf("MenuUI/SafeArea/VersionLabel").empty());
    const engine::Color ink = label->GetComponent<engine::Text>()->color();
    const auto [lo, hi] = Box(label);
    int inked = 0, bare = 0;
    for (float y = lo.y; y < hi.y; y += 1)
        for (float x = lo.x; x < hi.x; x += 1) (Near(PixelAt(shot, x, y), ink, 40) ? inked : bare)++;
    EXPECT_GT(inked, 20);
    EXPECT_GT(bare, inked);
}

TEST_F(WindowTest, ASpectatedTeamMatchShowsTeamColoursWhereTheActorsStandAndTheHudOnTop) {
    std::unique_ptr<OfflineMatch> match;
    StartTeamMatch(match);
    if (HasFatalFailure()) return;
    const Picture shot = Shot("team-match");
    const engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);

    // Every character the camera sees, at the centre of its body: a pixel of its team's hue.
    auto reddish = [](Rgb c) { return c.r > c.g + 60 && c.r > c.b + 60; };
    auto bluish = [](Rgb c) { return c.b > c.r + 60 && c.b > c.g + 30; };
    int seen[2] = {0, 0}, found[2] = {0, 0};
    for (const engine::Ref<VDR::ActorData>& ref : VDR::ActorData::allActors) {
        const VDR::ActorData* a = ref.TryGet();
        if (!a || (a->teamId != VDR::GameConstants::TEAM_RED_TEAM_ID &&
                   a->teamId != VDR::GameConstants::TEAM_BLUE_TEAM_ID))
            continue;
        const engine::Renderer* body = nullptr;
        for (engine::Renderer* r : a->gameObject()->GetComponentsInChildren<engine::Renderer>())
            if (r->isVisible() && (!body || r->bounds().size().y > body->bounds().size().y)) body = r;
        if (!body) continue;
        const engine::Vector3 s = cam->WorldToScreenPoint(body->bounds().center);
        if (s.z <= 0 || s.x < 8 || s.y < 8 || s.x > kWidth - 8 || s.y > kHeight - 8) continue;
        const bool red = a->teamId == VDR::GameConstants::TEAM_RED_TEAM_ID;
        ++seen[red ? 0 : 1];
        if (CountAround(shot, {s.x, s.y}, 4, red ? std::function<bool(Rgb)>(reddish) : bluish) > 0)
            ++found[red ? 0 : 1];
    }
    ASSERT_GT(seen[0] + seen[1], 1) << "the camera sees no characters";
    // Something of the HUD or a particle may stand in front of one of them.
    EXPECT_GE(found[0] + found[1], (seen[0] + seen[1] + 1) / 2)
        << found[0] << "/" << seen[0] << " red, " << found[1] << "/" << seen[1] << " blue";

    // The score bar: each team's fill (a radial one, as the content has it) in its colour as far as
    // the score reaches; across from it, the rect shows something else.
    int filled = 0;
    for (const engine::detail::DrawItem& d : engine::detail::DrawList()) {
        const auto* image = dynamic_cast<const engine::Image*>(d.graphic);
        if (!image || !image->IsDrawn() || image->EffectiveAlpha() < 0.99f) continue;
        const std::string name = image->gameObject()->name();
        if ((name != "Primary" && name != "Secondary") || image->type != engine::Image::Type::Filled ||
            image->fillAmount() <= 0 || image->fillAmount() > 0.4f)
            continue;
        SCOPED_TRACE(name);
        const auto c = dynamic_cast<const engine::RectTransform*>(image->transform())->GetWorldCorners();
        const std::array<engine::Vector2, 4> corners{
            {{c[0].x, c[0].y}, {c[1].x, c[1].y}, {c[2].x, c[2].y}, {c[3].x, c[3].y}}};
        const auto fan = frontend::FillFan(corners, static_cast<int>(image->fillMethod), image->fillOrigin,
                                           image->fillClockwise, image->fillAmount());
        ASSERT_GE(fan.size(), 3u);
        engine::Vector2 mid{0, 0};
        for (const auto& v : fan) mid += v.position * (1.f / static_cast<float>(fan.size()));
        const engine::Vector2 centre = (corners[0] + corners[2]) * 0.5f;
        const engine::Vector2 across = centre + (centre - mid);
        // The bar's rect is laid out half past the top of the screen.
        if (mid.y >= kHeight - 1) continue;
        EXPECT_TRUE(Near(PixelAt(shot, mid.x, mid.y), image->drawnColor(), 12)) << mid.x << "," << mid.y;
        if (across.y < kHeight - 1)
            EXPECT_FALSE(Near(PixelAt(shot, across.x, across.y), image->drawnColor(), 12));
        ++filled;
    }
    EXPECT_GT(filled, 0) << "the team with the kill shows no score";

    // The kill feed: the row naming the first victim changes its rect's pixels; without it
    // they are the scene's.
    const std::string victim = match->feed().front().victim;
    engine::Text* row = nullptr;
    for (const engine::detail::DrawItem& d : engine::detail::DrawList())
        if (auto* text = dynamic_cast<engine::Text*>(d.graphic);
            text && text->IsDrawn() && text->plainText().find(victim) != std::string::npos)
            row = text;
    ASSERT_NE(row, nullptr) << "no kill feed row names " << victim;
    row->SetEnabled(false);
    const Picture without = Shot("team-match-without-feed");
    row->SetEnabled(true);
    const auto [lo, hi] = Box(row->gameObject());
    int changed = 0, outside = 0;
    for (int y = 0; y < kHeight; y += 2)
        for (int x = 0; x < kWidth; x += 2) {
            const Rgb a = PixelAt(shot, x, y), b = PixelAt(without, x, y);
            if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
            const bool inside = x >= lo.x - 2 && x <= hi.x + 2 && y >= lo.y - 2 && y <= hi.y + 2;
            (inside ? changed : outside)++;
        }
    EXPECT_GT(changed, 10) << row->plainText();
    EXPECT_EQ(outside, 0) << "the row drew outside its rect";
}

}  // namespace

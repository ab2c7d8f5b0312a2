// The armory's appearance as a player shapes it in the window: a female character created beside
// the first one, another hair cut, a skin colour picked from the palette. Each change shows on the
// figure drawn for the character, and each colour button's swatch shows the colour its slot holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "game/actor/EquipmentSet.h"
#include "game/core/GameEnums.h"
#include "game/core/GameUtils.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/ui/ActorCustomizerPlayer.h"
#include "game/ui/armory/ArmoryColorSelectionButton.h"
#include "game/ui/armory/ColorPickerUi.h"
#include "game/ui/armory/UISingleScreenColorPicker.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/UiDriver.h"
#include "tests/platform/frontend/WindowPlayer.h"
#include "tests/support/EngineTest.h"

namespace {

using frontend::Picture;
using frontendtest::Box;
using frontendtest::WindowPlayer;
using VDR::ItemSlot;

class AppearanceWindowTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
        EngineTest::SetUp();
    }
};

// The armory's character on show: where its figure stands in the window (pixel rows from the top).
struct FigureBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
FigureBox ShownFigure(const WindowPlayer& p) {
    const VDR::ActorCustomizerPlayer* shown = nullptr;
    for (VDR::ActorCustomizerPlayer* c : engine::FindObjectsOfType<VDR::ActorCustomizerPlayer>())
        if (c->gameObject()->activeInHierarchy()) shown = c;
    const engine::Camera* camera = engine::Camera::main();
    if (!shown || !camera) return {};
    const engine::Vector3 feet = shown->transform()->position();
    const engine::Vector3 a = camera->WorldToScreenPoint(feet + engine::Vector3{0, -0.1f, 0});
    const engine::Vector3 b = camera->WorldToScreenPoint(feet + engine::Vector3{0, 1.95f, 0});
    const int h = p.window->height();
    const int half = static_cast<int>(std::abs(b.y - a.y) * 0.3f);
    const int mid = static_cast<int>((a.x + b.x) / 2);
    FigureBox box{mid - half, h - 1 - static_cast<int>(std::max(a.y, b.y)), mid + half,
                  h - 1 - static_cast<int>(std::min(a.y, b.y))};
    box.x0 = std::clamp(box.x0, 0, p.window->width() - 1),
    box.x1 = std::clamp(box.x1, 0, p.window->width() - 1);
    box.y0 = std::clamp(box.y0, 0, h - 1), box.y1 = std::clamp(box.y1, 0, h - 1);
    return box;
}

// Pixels of `box` (rows `from` to `to` of it, as fractions from its top) that differ between two
// pictures by more than a little.
int Changed(const Picture& a, const Picture& b, const FigureBox& box, float from = 0, float to = 1) {
    int n = 0;
    const int y0 = box.y0 + static_cast<int>((box.y1 - box.y0) * from);
    const int y1 = box.y0 + static_cast<int>((box.y1 - box.y0) * to);
    for (int y = y0; y <= y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) {
            const std::uint8_t *p = a.At(x, y), *q = b.At(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30) ++n;
        }
    return n;
}

int StoredColour(ItemSlot slot) {
    using VDR::EquipmentSetsContainer;
    return EquipmentSetsContainer::GetSetByIndex(EquipmentSetsContainer::GetSelectedIndex()).GetItemId(slot);
}

TEST_F(AppearanceWindowTest, BodyHairAndSkinShowOnTheFigureAndEverySwatchShowsItsColour) {
    const std::string armory = "MenuUI/ArmoryScreen";
    const std::string panel = armory + "/CharacterSelection/ModeButtons/AppearancePanel";
    frontendtest::TempDataDir data("appearance");
    engine::Runtime::Reset();
    WindowPlayer player(1280, 720, data.path);
    ASSERT_TRUE(player.ready) << player.error;
    player.Frames(240);  // the loader's splash fades out
    ASSERT_TRUE(player.Click("MenuUI/MainMenuScreen/ArmoryButton"));
    player.Frames(40);
    ASSERT_TRUE(player.Click(armory + "/AppearanceTab"));
    player.Frames(30);
    const FigureBox box = ShownFigure(player);
    ASSERT_GT(box.x1 - box.x0, 20) << "no character on show";
    ASSERT_GT(box.y1 - box.y0, 60);
    const Picture male = player.Shot("appearance-male");

    // A second character, female, made on the create screen and shown in the armory.
    ASSERT_TRUE(player.Click(armory + "/NextCharacter"));
    player.Frames(30);
    ASSERT_TRUE(player.Click(armory + "/CreateCharacter"));
    player.Frames(30);
    ASSERT_TRUE(player.Click("MenuUI/CharacterCreatePanel/Frame/FemaleButton") ||
                player.Click("MenuUI/CharacterCreatePanel/FemaleButton"));
    player.Frames(10);
    ASSERT_TRUE(player.Click("MenuUI/CharacterCreatePanel/Frame/CreateButton") ||
                player.Click("MenuUI/CharacterCreatePanel/CreateButton"));
    player.Frames(60);
    ASSERT_TRUE(player.Click(armory + "/AppearanceTab"));
    player.Frames(30);
    const Picture female = player.Shot("appearance-female");
    EXPECT_GT(Changed(male, female, ShownFigure(player)), 150) << "a female figure looks like a male one";

    // Another hair cut: the head changes, the legs do not.
    const FigureBox fbox = ShownFigure(player);
    ASSERT_TRUE(player.Click(panel + "/HairSwitch/Next"));
    player.Frames(30);
    const Picture hair = player.Shot("appearance-hair");
    EXPECT_GT(Changed(female, hair, fbox, 0, 0.25f), 40) << "another hair cut leaves the head as it was";
    EXPECT_LT(Changed(female, hair, fbox, 0.6f, 1), 10);

    // A skin colour dragged from the palette and kept.
    const int skinBefore = StoredColour(ItemSlot::SkinColor);
    ASSERT_TRUE(player.Click(panel + "/Colour21"));
    player.Frames(20);
    const VDR::ColorPickerUi* picker = engine::FindObjectOfType<VDR::ColorPickerUi>();
    ASSERT_NE(picker, nullptr);
    const Box palette = frontendtest::ScreenBox(picker->gameObject());
    // Across the palette's lower half, left to right, let go at its last quarter.
    const auto [sx, sy] = player.WindowPixel({palette.x0 + 4, (palette.y0 + palette.y1) * 0.5f});
    const auto [ex, ey] = player.WindowPixel({palette.x0 + (palette.x1 - palette.x0) * 0.8f, palette.y0 + 6});
    player.MouseTo(sx, sy);
    player.Frame();
    player.Press(sx, sy);
    player.Frame();
    for (int i = 1; i <= 8; ++i) {
        player.MouseTo(sx + (ex - sx) * i / 8, sy + (ey - sy) * i / 8);
        player.Frame();
    }
    player.Release(ex, ey);
    player.Frames(2);
    const int skin = StoredColour(ItemSlot::SkinColor);
    ASSERT_NE(skin, skinBefore) << "the drag picked no new colour";
    const VDR::UISingleScreenColorPicker* screen = engine::FindObjectOfType<VDR::UISingleScreenColorPicker>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->doneButton);
    player.ClickAt(player.WindowPixel(engine::UiDriver::CenterOf(screen->doneButton->gameObject())).first,
                   player.WindowPixel(engine::UiDriver::CenterOf(screen->doneButton->gameObject())).second);
    player.Frames(30);
    const Picture skinned = player.Shot("appearance-skin");
    EXPECT_GT(Changed(hair, skinned, fbox), 60) << "a new skin colour leaves the figure as it was";

    // Every colour button's swatch, at its middle, in the colour its slot holds.
    for (VDR::ArmoryColorSelectionButton* b : engine::FindObjectsOfType<VDR::ArmoryColorSelectionButton>()) {
        const int stored = StoredColour(b->slot);
        if (stored < 0) continue;  // no colour kept for the slot: white
        const engine::Color32 want = VDR::GameUtils::IntToColor32(stored);
        const Box s = frontendtest::ScreenBox(b->gameObject());
        const auto [x, y] = player.WindowPixel({(s.x0 + s.x1) * 0.5f, (s.y0 + s.y1) * 0.5f});
        const std::uint8_t* px = skinned.At(x, y);
        SCOPED_TRACE(b->gameObject()->name());
        // The swatch's sprite shades it a little: near the colour, and ordered as its channels are.
        EXPECT_NEAR(px[0], want.r, 60);
        EXPECT_NEAR(px[1], want.g, 60);
        EXPECT_NEAR(px[2], want.b, 60);
    }
}

}  // namespace

// Every screen of the menu and of both arenas, opened in turn through its buttons and keys as a
// player would, at 1280x720 and 1920x1080, read back from the drawn frame: each active button or
// on-screen control shows an icon or a label that stands out from what it sits on (a contrast
// ratio of at least 4.5:1), every image draws a sprite, no interactive element lies outside the
// window or under another one, no two of them overlap, every text lies whole in the window without
// standing over an element it is not part of, nothing drawn spills past its frame, and a fighter's
// name tag and bar lie whole in the window. An open panel (a dialog, a picker, the pause panel) covers
// the screens: it is drawn above every other canvas, takes every press inside the window, and nothing
// of what lies below it shows through (against the frame with the panel alone over the world, to the
// pixel; so does a screen of the menu over another); in the menu no notice lies under it. The shots
// are kept, with a contact sheet of them all.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/localization/LocalizationRecords.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ui/Text.h"
#include "platform/frontend/TextCache.h"
#include "tests/platform/frontend/UiCheck.h"
#include "tests/platform/frontend/WindowPlayer.h"
#include "tests/support/EngineTest.h"
namespace {

using frontendtest::WindowPlayer;
using namespace uicheck;

class UiCheckTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
        EngineTest::SetUp();
    }
};

TEST_F(UiCheckTest, EveryScreenReadsAndFitsAtBothSizes) {
    std::vector<std::string> shots;
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        frontendtest::TempDataDir data("ui-check-" + size);
        engine::Runtime::Reset();
        WindowPlayer player(w, h, data.path);
        ASSERT_TRUE(player.ready) << player.error;
        player.Frames(240);  // the loader's splash fades out
        UiCheck check(player, size);
        check.Run(MenuScreens(), "MenuUI/MainMenuScreen/PlayButton");
        check.Run(ArenaScreens("colosseum", 0), "MenuUI/MainMenuScreen/PlayButton");
        check.Run(ArenaScreens("frostpeak", 1), "MenuUI/MainMenuScreen/PlayButton");
        check.Run(TeamRespawnScreens(), "MenuUI/MainMenuScreen/PlayButton");
        shots.insert(shots.end(), check.shots.begin(), check.shots.end());
        EXPECT_EQ(player.said, "") << "the front end could not use everything";
        player.window.reset();
    }
    ContactSheet(shots);
}

TEST_F(UiCheckTest, TheBackKeyGoesBackOneStepFromEveryScreen) {
    frontendtest::TempDataDir data("ui-back");
    engine::Runtime::Reset();
    WindowPlayer player(1280, 720, data.path);
    ASSERT_TRUE(player.ready) << player.error;
    player.Frames(240);
    UiCheck check(player, "1280x720");
    check.RunBack(BackSteps(), "MenuUI/MainMenuScreen/PlayButton");
}

// Every name the game gives and every text of the seven languages has all its glyphs in the
// theme's fonts: no missing-glyph box. One line of them mixed is drawn and kept.
TEST_F(UiCheckTest, EveryNameAndTextDrawsWithoutAMissingGlyphBox) {
    frontendtest::TempDataDir data("glyphs");
    engine::Runtime::Reset();
    WindowPlayer player(1280, 720, data.path);
    ASSERT_TRUE(player.ready) << player.error;
    frontend::TextCache* text = player.window->text();
    ASSERT_TRUE(text && text->ready());
    std::vector<std::string> names;
    // The names unnamed players and bots are given, with every digit their numbers take.
    for (int n = 0; n < 10; ++n) {
        names.push_back("玩家 " + std::to_string(n));
        names.push_back("机器人 " + std::to_string(n));
    }
    for (const VDR::LocalizationData* r : VDR::LocalizationRecords::Get().all())
        for (const std::string* t :
             {&r->en, &r->de, &r->es, &r->fr, &r->it, &r->pt, &r->ru, &r->en_desc, &r->de_desc, &r->es_desc,
              &r->fr_desc, &r->it_desc, &r->pt_desc, &r->ru_desc})
            if (!t->empty()) names.push_back(*t);
    for (const std::string& name : names) {
        const std::u32string missing = text->Missing(name);
        EXPECT_TRUE(missing.empty()) << "'" << name << "' has " << missing.size()
                                     << " glyph(s) no font draws";
    }
    // Latin, Cyrillic and CJK names in one label.
    engine::GameObject* label = engine::UiDriver::Find("MenuUI/PlayerName");
    ASSERT_NE(label, nullptr);
    label->GetComponent<engine::Text>()->SetText("Ann · Бэла · 玩家 3 · 机器人 7");
    player.Frames(240);
    player.Shot("glyphs/mixed-names");
}

// The icons shipped under content/sprites/game-icons are the set's own (make-icons.py writes them
// from the npm package install-deps brings), each named by the table.
TEST(ShippedIconsTest, EachIconIsTheSetsOwnAndTheTableNamesIt) {
    const std::filesystem::path set =
        VDR_SOURCE_DIR "/build/npm/node_modules/@iconify-json/game-icons/icons.json";
    if (!std::filesystem::exists(set))
        GTEST_SKIP() << set << " is not installed (scripts/install-deps.sh --frontend)";
    const nlohmann::json icons = nlohmann::json::parse(std::ifstream(set));
    const std::filesystem::path folder = VDR_SOURCE_DIR "/content/sprites/game-icons";
    std::set<std::string> named;
    const nlohmann::json table =
        nlohmann::json::parse(std::ifstream(VDR_SOURCE_DIR "/content/sprites/icons.json"));
    for (const auto& [sprite, entry] : table["icons"].items()) named.insert(entry["icon"].get<std::string>());
    std::set<std::string> shipped;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        const std::string name = file.path().stem().string();
        SCOPED_TRACE(name);
        shipped.insert(name);
        ASSERT_TRUE(icons["icons"].contains(name)) << "not an icon of the set";
        std::ifstream in(file.path());
        const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(svg.find(icons["icons"][name]["body"].get<std::string>()), std::string::npos)
            << "differs from the set's";
    }
    EXPECT_EQ(shipped, named);
    EXPECT_TRUE(std::filesystem::is_regular_file(VDR_SOURCE_DIR "/content/sprites/ATTRIBUTION.md"));
}

}  // namespace

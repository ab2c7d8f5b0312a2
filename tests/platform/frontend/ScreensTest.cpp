// The menu as a player uses it in the window, by mouse and keys only: the offline create screen
// is left by Back and by Escape; the name field edits where its caret stands; settings changed there are what
// the next start shows; the system's language is every text's language; at a first start the two consumable
// buttons stand apart and key 4 presses the first one; the armory shows the character it dresses.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "apps/valdrune/OfflineMatch.h"
#include "game/localization/LocalizationRecords.h"
#include "game/ui/hud/NotificationsManager.h"
#include "game/ui/input/ButtonAbility.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/UiDriver.h"
#include "tests/platform/frontend/WindowPlayer.h"
#include "tests/support/EngineTest.h"

namespace {

using frontendtest::WindowPlayer;

constexpr const char* kPlay = "MenuUI/MainMenuScreen/PlayButton";
constexpr const char* kOffline = "MenuUI/OfflineScreen/OfflineCreatePanel/CreateButton";

class ScreensTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
        EngineTest::SetUp();
    }
    void TearDown() override {
        unsetenv("LANGUAGE");
        setenv("LANG", "C.UTF-8", 1);
        EngineTest::TearDown();
    }
    // The game started anew on `data`, at its main screen.
    std::unique_ptr<WindowPlayer> Start(const std::filesystem::path& data) {
        engine::Runtime::Reset();
        auto p = std::make_unique<WindowPlayer>(1280, 720, data);
        if (p->ready) p->Frames(240);  // the loader's splash fades out first
        return p;
    }
};

TEST_F(ScreensTest, TheOfflineCreateScreenIsLeftByBackAndByEscape) {
    frontendtest::TempDataDir data("offline-back");
    auto p = Start(data.path);
    ASSERT_TRUE(p->ready) << p->error;
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"the back button", [&] { p->Click("MenuUI/SafeArea/BackButton"); }},
        {"Escape", [&] { p->Key(SDLK_ESCAPE); }},
    };
    for (const auto& [way, leave] : ways) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(p->Click(kPlay));
        ASSERT_TRUE(p->FramesUntil([] { return engine::UiDriver::IsShown(kOffline); }, 60));
        leave();
        EXPECT_TRUE(p->FramesUntil([] { return engine::UiDriver::IsShown(kPlay); }, 60))
            << "still on the offline screen";
        EXPECT_TRUE(p->FramesUntil([] { return !engine::UiDriver::IsShown(kOffline); }, 60));
        p->Frames(40);  // the back key's cooldown runs out
    }
    p->Shot("screens/offline-left");
}

// The name field as a person edits it: a press selects the name, so typing replaces it (not
// "Player" with a name after it); then typing goes in where the caret stands, the arrows move it
// and backspace takes the character before it; the selection and the caret are drawn, and return
// keeps the name. A press again selects the name again, and an arrow keeps it, caret at that end.
TEST_F(ScreensTest, TheNameFieldEditsWhereItsCaretStandsAndShowsIt) {
    frontendtest::TempDataDir data("name-field");
    auto p = Start(data.path);
    ASSERT_TRUE(p->ready) << p->error;
    const char* kField = "MenuUI/PlayerNameInput";
    auto* field = engine::UiDriver::Find(kField)->GetComponent<engine::InputField>();
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->text(), "Player");
    const frontend::Picture before = p->Shot("screens/name-field-before");
    ASSERT_TRUE(p->Click(kField));
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(field->textSelected());
    p->Frames(2);
    const frontend::Picture selected = p->Shot("screens/name-field-selected");
    const frontendtest::Box box = frontendtest::ScreenBox(engine::UiDriver::Find(kField));
    // The first and last columns of the field where two frames differ by more than `by`, and the
    // last column of the second's bright ink.
    struct Columns {
        int first = -1, last = -1, inkEnd = -1;
    };
    const auto changed = [&](const frontend::Picture& a, const frontend::Picture& b, int by) {
        Columns c;
        for (int x = static_cast<int>(box.x0) + 4; x < static_cast<int>(box.x1) - 4; ++x)
            for (int sy = static_cast<int>(box.y0) + 4; sy < static_cast<int>(box.y1) - 4; ++sy) {
                const int y = a.height - 1 - sy;  // the picture's rows run top first
                const std::uint8_t *pa = a.At(x, y), *pb = b.At(x, y);
                if (std::abs(pa[0] - pb[0]) + std::abs(pa[1] - pb[1]) + std::abs(pa[2] - pb[2]) > by) {
                    c.first = c.first < 0 ? x : c.first;
                    c.last = x;
                }
                if (pb[0] > 160 && pb[1] > 160 && pb[2] > 160) c.inkEnd = std::max(c.inkEnd, x);
            }
        return c;
    };
    // The name's whole width is shaded, not one bar.
    const Columns shade = changed(before, selected, 30);
    EXPECT_GT(shade.last - shade.first, 30) << "the selected name is not shown as selected";
    p->Type("Anne");
    EXPECT_EQ(field->text(), "Anne") << "typing appends to the name instead of replacing it";
    p->Key(SDLK_LEFT);
    p->Key(SDLK_LEFT);
    p->Key(SDLK_BACKSPACE);
    p->Type("X");
    EXPECT_EQ(field->text(), "AXne");
    EXPECT_EQ(field->caretPosition(), 2u);
    p->Frames(2);
    const frontend::Picture editing = p->Shot("screens/name-field-editing");
    p->Key(SDLK_RETURN);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(engine::Prefs::GetString("PLAYER_NICKNAME", ""), "AXne");
    p->Frames(2);
    const frontend::Picture done = p->Shot("screens/name-field-done");
    // The two frames differ in one narrow column inside the field, left of the name's end: the
    // caret after "AX".
    const auto [first, last, inkEnd] = changed(editing, done, 60);
    ASSERT_GE(first, 0) << "no caret is drawn";
    EXPECT_LE(last - first, 5) << "the caret is not one narrow bar";
    EXPECT_LT(last, inkEnd - 5) << "the caret is not before the name's last letters";

    // A press again selects the name again; an arrow drops the selection, the caret at its end.
    ASSERT_TRUE(p->Click(kField));
    EXPECT_TRUE(field->textSelected());
    p->Key(SDLK_LEFT);
    EXPECT_FALSE(field->textSelected());
    p->Type("Z");
    p->Key(SDLK_RETURN);
    EXPECT_EQ(field->text(), "ZAXne");
}

TEST_F(ScreensTest, SettingsChangedInTheWindowAreThoseOfTheNextStart) {
    frontendtest::TempDataDir data("settings-kept");
    const std::string music = "ServicesUI/Settings/MusicVolume";
    const std::string stick = "ServicesUI/Settings/StaticJoystick";
    {
        auto p = Start(data.path);
        ASSERT_TRUE(p->ready) << p->error;
        ASSERT_TRUE(p->Click("MenuUI/MainMenuScreen/SettingsButton"));
        ASSERT_TRUE(p->FramesUntil([&] { return engine::UiDriver::IsShown(music + "/Background"); }, 60));
        // A click at a fifth of the music slider's length, and one on the fixed-stick switch.
        const engine::GameObject* bar = engine::UiDriver::Find(music + "/Background");
        const auto c = dynamic_cast<const engine::RectTransform*>(bar->transform())->GetWorldCorners();
        const auto [x, y] = p->WindowPixel({c[0].x + (c[2].x - c[0].x) * 0.2f, (c[0].y + c[2].y) / 2});
        p->ClickAt(x, y);
        const bool stickWas = engine::UiDriver::Find(stick)->GetComponent<engine::Toggle>()->isOn();
        ASSERT_TRUE(p->Click(stick));
        p->Frames(10);
        EXPECT_NEAR(engine::UiDriver::Find(music)->GetComponent<engine::Slider>()->value(), 0.2f, 0.05f);
        EXPECT_NE(engine::UiDriver::Find(stick)->GetComponent<engine::Toggle>()->isOn(), stickWas);
        p->Shot("screens/settings-changed");
        engine::Prefs::Flush();
    }
    // The next start: the same values, read back from the stored preferences.
    auto p = Start(data.path);
    ASSERT_TRUE(p->ready) << p->error;
    ASSERT_TRUE(p->Click("MenuUI/MainMenuScreen/SettingsButton"));
    ASSERT_TRUE(p->FramesUntil([&] { return engine::UiDriver::IsShown(music + "/Background"); }, 60));
    EXPECT_NEAR(engine::UiDriver::Find(music)->GetComponent<engine::Slider>()->value(), 0.2f, 0.05f);
    EXPECT_NEAR(engine::Prefs::GetFloat("musicVolume", 1), 0.2f, 0.05f);
    EXPECT_EQ(engine::Prefs::GetInt("STATIC_JOYSTICK", 0) > 0,
              engine::UiDriver::Find(stick)->GetComponent<engine::Toggle>()->isOn());
    p->Shot("screens/settings-next-start");
}

// Under a German system every text shown is the records' German one: the main screen's, the
// armory's tabs and its panels'.
TEST_F(ScreensTest, TheSystemsLanguageIsTheLanguageOfEveryVisibleText) {
    setenv("LANG", "de_DE.UTF-8", 1);
    frontendtest::TempDataDir data("language");
    auto p = Start(data.path);
    ASSERT_TRUE(p->ready) << p->error;
    // Every text a record gives in English that reads otherwise in German.
    std::map<std::string, std::string> english;
    for (const VDR::LocalizationData* r : VDR::LocalizationRecords::Get().all())
        if (!r->en.empty() && r->en != r->de) english[r->en] = r->de;
    auto check = [&](const std::string& screen) {
        SCOPED_TRACE(screen);
        p->Shot("screens/german-" + screen);
        int shown = 0;
        for (const std::string& text : engine::UiDriver::VisibleTexts()) {
            ++shown;
            const auto it = english.find(text);
            EXPECT_TRUE(it == english.end())
                << "'" << text << "' is shown in English, not as '" << it->second << "'";
        }
        EXPECT_GT(shown, 3);
    };
    EXPECT_EQ(engine::UiDriver::TextOf("MenuUI/MainMenuScreen/PlayButton"), "Spielen");
    check("main");
    ASSERT_TRUE(p->Click("MenuUI/MainMenuScreen/ArmoryButton"));
    p->Frames(40);
    EXPECT_EQ(engine::UiDriver::TextOf("MenuUI/ArmoryScreen/EquipmentTab"), "Ausrüstung");
    EXPECT_EQ(engine::UiDriver::TextOf("MenuUI/ArmoryScreen/AppearanceTab"), "Aussehen");
    EXPECT_EQ(engine::UiDriver::TextOf("MenuUI/ArmoryScreen/SkillsTab"), "Fertigkeiten");
    check("armory");
    ASSERT_TRUE(p->Click("MenuUI/ArmoryScreen/SkillsTab"));
    p->Frames(40);
    check("armory-skills");
}

// The first start stores the scene's layout; the match shows the two consumables apart, and key 4
// holds a finger on the first one only.
TEST_F(ScreensTest, AtAFirstStartTheConsumableButtonsStandApartAndKey4UsesTheFirst) {
    frontendtest::TempDataDir data("consumables");
    auto p = Start(data.path);
    ASSERT_TRUE(p->ready) << p->error;
    VDR::runner::MatchSetup setup;
    setup.mode = VDR::runner::FindMode("deathmatch");
    setup.arena = VDR::runner::FindArena("colosseum");
    setup.bots = 1;
    VDR::runner::OfflineMatch match(setup);
    ASSERT_TRUE(match.Start()) << match.error();
    while (match.MatchTime() < 3) match.Step();
    auto* first = engine::UiDriver::Find("MatchControls/Consumable0")->GetComponent<VDR::ButtonAbility>();
    auto* second = engine::UiDriver::Find("MatchControls/Consumable1")->GetComponent<VDR::ButtonAbility>();
    ASSERT_TRUE(first && second);
    const engine::Vector2 a = engine::UiDriver::CenterOf(first->gameObject());
    const engine::Vector2 b = engine::UiDriver::CenterOf(second->gameObject());
    EXPECT_GT((a - b).magnitude(), 60) << "the two consumables share a place";
    EXPECT_EQ(
        engine::Prefs::GetFloat("CTRL_CONSUMABLE0X", 0) == engine::Prefs::GetFloat("CTRL_CONSUMABLE1X", 0) &&
            engine::Prefs::GetFloat("CTRL_CONSUMABLE0Y", 0) ==
                engine::Prefs::GetFloat("CTRL_CONSUMABLE1Y", 0),
        false)
        << "the stored layout puts them on one place";
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = SDLK_4;
    SDL_PushEvent(&down);
    p->window->PumpEvents();
    match.Step();
    p->window->PumpEvents();
    match.Step();
    EXPECT_TRUE(first->pressed) << "key 4 does not press consumable 0";
    EXPECT_FALSE(second->pressed) << "key 4 presses consumable 1";
    p->Shot("screens/consumables-first-start");
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    SDL_PushEvent(&up);
    p->window->PumpEvents();
    match.Step();
}

// The menu shows what is told while it is up (sign-in failed, purchases, unlocks, overweight): it
// has a notifications manager of its own.
TEST_F(ScreensTest, TheMenuShowsItsNotifications) {
    frontendtest::TempDataDir data("menu-notes");
    auto p = Start(data.path);
    ASSERT_TRUE(p->ready) << p->error;
    ASSERT_NE(VDR::NotificationsManager::GetInstance(), nullptr) << "the menu has no notifications manager";
    const std::string said = VDR::LocalizationRecords::Get().Find("ui_sign_in_failed")->en;
    VDR::NotificationsManager::ShowText(7, said);
    EXPECT_TRUE(p->FramesUntil(
        [&] {
            for (const std::string& t : engine::UiDriver::VisibleTexts())
                if (t == said) return true;
            return false;
        },
        60))
        << "'" << said << "' is not shown";
    p->Shot("screens/menu-notification");
}

// The armory shows the character it dresses, standing between the arrows that switch characters.
TEST_F(ScreensTest, TheArmoryShowsItsCharacterBetweenItsArrows) {
    frontendtest::TempDataDir data("armory-figure");
    auto p = Start(data.path);
    ASSERT_TRUE(p->ready) << p->error;
    p->Click("MenuUI/MainMenuScreen/ArmoryButton");
    p->Frames(120);  // the camera glides to the character's place
    const frontend::Picture shot = p->Shot("screens/armory-character");
    const engine::GameObject* prevGo = engine::UiDriver::Find("MenuUI/ArmoryScreen/PrevCharacter");
    const engine::GameObject* nextGo = engine::UiDriver::Find("MenuUI/ArmoryScreen/NextCharacter");
    ASSERT_TRUE(prevGo && nextGo);
    const frontendtest::Box prev = frontendtest::ScreenBox(prevGo), next = frontendtest::ScreenBox(nextGo);
    ASSERT_GT(next.x0, prev.x1);
    // What differs from the empty ground beneath the arrows, between them, above them and below the
    // title and the names (the top quarter).
    const auto [groundX, groundY] = p->WindowPixel({(prev.x1 + next.x0) / 2, prev.y0});
    const std::uint8_t* ground = shot.At(groundX, std::min(groundY + 20, shot.height - 1));
    int drawn = 0, seen = 0;
    for (int x = static_cast<int>(prev.x1) + 1; x < static_cast<int>(next.x0); ++x)
        for (int y = shot.height / 4; y < groundY; ++y, ++seen) {
            const std::uint8_t* c = shot.At(x, y);
            drawn +=
                std::abs(c[0] - ground[0]) + std::abs(c[1] - ground[1]) + std::abs(c[2] - ground[2]) > 40;
        }
    EXPECT_GT(drawn, seen / 50) << "no character between the arrows (" << drawn << " of " << seen
                                << " pixels)";
}

// A stored layout with two controls on one place is put back to the scene's layout, said once.
TEST_F(ScreensTest, AStoredLayoutWithTwoControlsOnOnePlaceIsPutBackSayingSo) {
    frontendtest::TempDataDir data("shared-place");
    float defaultX = 0;
    {
        auto p = Start(data.path);
        ASSERT_TRUE(p->ready) << p->error;
        defaultX = engine::Prefs::GetFloat("CTRL_CONSUMABLE0X", 0);
        engine::Prefs::SetFloat("CTRL_CONSUMABLE0X", engine::Prefs::GetFloat("CTRL_CONSUMABLE1X", 0));
        engine::Prefs::SetFloat("CTRL_CONSUMABLE0Y", engine::Prefs::GetFloat("CTRL_CONSUMABLE1Y", 0));
        engine::Prefs::Flush();
    }
    logs.clear();
    auto p = Start(data.path);
    ASSERT_TRUE(p->ready) << p->error;
    int said = 0;
    for (const std::string& line : logs)
        said +=
            line.find(
                "controls layout: stored \"CTRL_CONSUMABLE0\" and \"CTRL_CONSUMABLE1\" put two controls on "
                "one place; the scene's layout is used") != std::string::npos;
    EXPECT_EQ(said, 1) << ::testing::PrintToString(logs);
    EXPECT_EQ(engine::Prefs::GetFloat("CTRL_CONSUMABLE0X", 0), defaultX)
        << "the scene's layout is not stored back";
}

}  // namespace

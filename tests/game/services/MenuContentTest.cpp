/*
 * Loads the real menu scene and the real settings files, so these tests guard the content as much
 * as the code. The first test looks for the service widgets in the scene and works the consent and
 * settings screens through their own buttons and dropdowns. The second swaps in a copy of the
 * content with spoilt settings files and checks both the values used instead and the messages
 * logged. That swap touches process-wide state, the content directory and an environment variable,
 * which is put back when the test ends.
 */
#include <gmock/gmock.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "game/services/AiStateSwitcher.h"
#include "game/services/DataPrivacyManager.h"
#include "game/services/GPGSButtons.h"
#include "game/services/OnlineServices.h"
#include "game/services/RemoteSettingsManager.h"
#include "game/services/SettingsManager.h"
#include "game/ui/framework/UIManagerMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/engine/system/QualitySettings.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Dropdown.h"
#include "tests/game/data/DataFixture.h"

namespace VDR::test {
namespace {

class MenuContentTest : public DataFixture {};

TEST_F(MenuContentTest, TheMenuCarriesTheSettingsScreenAndTheServicesWidgets) {
    const bool loaded = engine::SceneManager::LoadScene("Menu");
    // Any line logged while loading fails the test. The lines are reported before the assertion on
    // the result, so a scene that does not load still shows its reasons.
    for (const auto& l : logs) ADD_FAILURE() << l;
    ASSERT_TRUE(loaded);
    engine::Runtime::Step(1.0 / 60);
    EXPECT_NE(engine::FindObjectOfType<ButtonGPGSSignIn>(), nullptr);
    EXPECT_NE(engine::FindObjectOfType<GPGSStatusVizualizer>(), nullptr);
    EXPECT_NE(engine::FindObjectOfType<AiStateSwitchButton>(), nullptr);
    EXPECT_NE(engine::FindObjectOfType<RemoteSettingsManager>(), nullptr);
    auto* menu = engine::FindObjectOfType<UIManagerMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->consentScreen);

    // The consent screen opens on request and an answer is stored and closes it.
    menu->ShowConsentScreen(1);
    ASSERT_TRUE(menu->consentScreen->IsShown());
    engine::Runtime::Step(1.0 / 60);
    // Agree must store 2 and Disagree 1. The screen is opened again in each round because the
    // answer of the round before has closed it.
    for (auto [button, status] : {std::pair{"Agree", 2}, {"Disagree", 1}}) {
        menu->ShowConsentScreen(1);
        engine::GameObject* b = menu->consentScreen->transform()->Find(button)->gameObject();
        ASSERT_TRUE(menu->consentScreen->IsShown()) << button;
        b->GetComponent<engine::Button>()->Press();
        EXPECT_EQ(DataPrivacyManager::GetConsentStatus(), status) << button;
        EXPECT_FALSE(menu->consentScreen->IsShown()) << button;
    }

    // The search passes true to take in inactive objects, and the screen is activated before its
    // dropdowns are read.
    auto* settings = engine::FindObjectOfType<SettingsManager>(true);
    ASSERT_NE(settings, nullptr);
    settings->gameObject()->SetActive(true);
    ASSERT_EQ(settings->graphicsDropdown->options().size(), 4u);
    EXPECT_EQ(settings->graphicsDropdown->options()[3].text, "Ultra");
    EXPECT_EQ(settings->autoAimDropdown->options().size(), 3u);
    EXPECT_EQ(settings->regionDropdown->options().size(), 9u);
}

TEST_F(MenuContentTest, BrokenServiceSettingsAreNamedAndLeaveNoKeyOrAddress) {
    const auto dir = CopyContent();
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before anything reads it. The path characters in "../x" break the rule for autosaveName, and
    // the empty ids object lacks its fields.
    std::ofstream(dir / "settings" / "services.json")
        << R"({"gamesService": {"ids": {}, "autosaveName": "../x"}, "build": {}})";
    // One short entry breaks two rules at once: the list needs 4 levels, and levels[0] has no
    // lodBias. Both are expected in the log, so checking must go on after the first problem.
    std::ofstream(dir / "settings" / "quality.json") << R"({"levels": [{"name": "Only"}]})";
    // The copy stands for the content for this test alone: the next one reads what the program
    // was started with.
    struct ContentBack {
        // Holds a copy of the text, since the pointer from getenv need not survive a later change
        // of the environment. Empty means the variable was not set at all, and then it is unset
        // again rather than set to "".
        std::optional<std::string> was;
        // A destructor does the restoring so that it happens on every way out of the test, a
        // failed assertion included.
        ~ContentBack() {
            if (was)
                ::setenv("VDR_CONTENT_DIR", was->c_str(), 1);
            else
                ::unsetenv("VDR_CONTENT_DIR");
            engine::Paths::SetContentDir({});
        }
    } back{std::getenv("VDR_CONTENT_DIR") ? std::optional<std::string>(std::getenv("VDR_CONTENT_DIR"))
                                          : std::nullopt};
    ::unsetenv("VDR_CONTENT_DIR");
    engine::Paths::SetContentDir(dir);
    engine::Runtime::Reset();
    // Cleared after the reset, so the checks below see only what reading the spoilt files says.
    logs.clear();
    EXPECT_TRUE(OnlineServices::Config().adAppKey.empty());
    EXPECT_TRUE(OnlineServices::Config().privacyPolicyUrl.empty());
    // The refused name is replaced by this default and does not reach the configuration.
    EXPECT_EQ(OnlineServices::Config().autosaveName, "AUTO_SAVE_NAME");
    SettingsManager::LoadStored();
    // The file lists a single level, so a preset at index 3 can only come from the built-in list.
    EXPECT_EQ(engine::QualitySettings::preset(3).name, "Ultra");  // the built-ins
    // Every problem is its own line, naming the file and the field.
    EXPECT_THAT(logs, ::testing::Contains(::testing::HasSubstr(
                          "services.json: gamesService.ids: no field leaderboard_warrior_level")));
    EXPECT_THAT(logs, ::testing::Contains(::testing::HasSubstr(
                          "services.json: gamesService: field autosaveName must be letters, digits")));
    EXPECT_THAT(
        logs, ::testing::Contains(::testing::HasSubstr("quality.json: levels must list exactly 4 presets")));
    EXPECT_THAT(logs, ::testing::Contains(::testing::HasSubstr("quality.json: levels[0]: no field lodBias")));
}

}  // namespace
}  // namespace VDR::test

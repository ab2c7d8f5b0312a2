#include "game/services/AiStateSwitcher.h"
#include "game/services/GPGSButtons.h"
#include "game/services/RemoteSettingsManager.h"
#include "game/services/SettingsManager.h"
#include "game/ui/UIManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ui/Dropdown.h"
#include "tests/game/data/DataFixture.h"

namespace VDR::test {
namespace {

class MenuContentTest : public DataFixture {};

TEST_F(MenuContentTest, TheMenuCarriesTheSettingsScreenAndTheServicesWidgets) {
    const bool loaded = engine::SceneManager::LoadScene("Menu");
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

    auto* settings = engine::FindObjectOfType<SettingsManager>(true);
    ASSERT_NE(settings, nullptr);
    settings->gameObject()->SetActive(true);
    ASSERT_EQ(settings->graphicsDropdown->options().size(), 4u);
    EXPECT_EQ(settings->graphicsDropdown->options()[3].text, "Ultra");
    EXPECT_EQ(settings->autoAimDropdown->options().size(), 3u);
    EXPECT_EQ(settings->regionDropdown->options().size(), 9u);
}

}  // namespace
}  // namespace VDR::test

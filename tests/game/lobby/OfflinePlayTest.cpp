// The shipped menu's offline layout: the start screen's play button opens it, its choices are
// kept under their own keys, and its create button starts a local match against bots on the
// chosen map, in the client's offline mode.
#include <gtest/gtest.h>

#include "game/data/GameDatabase.h"
#include "game/network/MultiplayerUIServerCreate.h"
#include "game/network/NetworkLauncher.h"
#include "game/ui/framework/UIManagerMenu.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/UiDriver.h"
#include "platform/multiplayer/Network.h"
#include "tests/game/scene/ArenaFixture.h"
#include "tests/game/ui/framework/UiRig.h"

namespace VDR::arenatest {
namespace {

class OfflinePlay : public ArenaFixture {};

TEST_F(OfflinePlay, ThePlayButtonOpensTheOfflineLayoutWhoseCreateStartsALocalMatchOnTheChosenMap) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Menu"));
    uitest::Frames(1);
    auto* ui = dynamic_cast<UIManagerMenu*>(UIManager::Instance());
    ASSERT_NE(ui, nullptr);
    engine::Button* play = engine::UiDriver::FindButton("MenuUI/MainMenuScreen/PlayButton");
    ASSERT_NE(play, nullptr);
    play->Press();
    uitest::Frames(1);
    EXPECT_EQ(ui->CurrentScreenId(), ScreenId::Screen20);
    ASSERT_TRUE(engine::UiDriver::IsShown("MenuUI/OfflineScreen/OfflineCreatePanel"));

    // Two layouts of one screen component: the offline one is the one on the shown screen.
    auto* offline = engine::UiDriver::Find("MenuUI/OfflineScreen/OfflineCreatePanel")
                        ->GetComponent<MultiplayerUIServerCreate>();
    ASSERT_NE(offline, nullptr);
    EXPECT_TRUE(offline->offlineMode);
    EXPECT_EQ(offline->mapKey, "ServerMapOffline");
    EXPECT_TRUE(offline->bots);  // an offline match always fills up with bots
    ASSERT_EQ(offline->mapScenes.size(), 2u);
    offline->mapDropdown->SetValue(1);
    offline->knockoutsToggle->SetIsOn(false);
    const SceneData* map = offline->mapScenes[1];
    EXPECT_EQ(engine::Prefs::GetInt("ServerMapOffline", -1), 1);
    EXPECT_FALSE(engine::Prefs::HasKey("ServerMap"));  // the online layout's choices are its own

    const int modeId = offline->gameModeId;
    offline->buttonCreate->Press();  // the menu, and this panel with it, goes with the load
    for (int i = 0; i < 100 && engine::SceneManager::GetActiveScene().name() != map->sceneFileName; ++i)
        engine::Runtime::Step(0.1);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), map->sceneFileName);
    net::NetworkClient& client = multiplayer::Network::Client();
    EXPECT_TRUE(client.OfflineMode());
    ASSERT_TRUE(client.InRoom());
    const auto p = NetworkLauncher::ReadRoomProperties(client.CurrentRoom()->customProperties);
    EXPECT_EQ(p.sceneId, map->id);
    EXPECT_EQ(p.modeId, modeId);
    EXPECT_TRUE(p.bots);
    EXPECT_FALSE(p.locked);
}

}  // namespace
}  // namespace VDR::arenatest

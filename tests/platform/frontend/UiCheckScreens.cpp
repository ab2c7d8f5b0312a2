// The screens the UI check walks: the menu's, and those of matches in both arenas.
#include "tests/platform/frontend/UiCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/DamageReciever.h"
#include "game/core/GameConstants.h"
#include "game/data/GameModeData.h"
#include "game/data/GameModeDataContainer.h"
#include "game/localization/LocalizationRecords.h"
#include "game/match/PlayerSpawner.h"
#include "game/ui/ObjectFinder.h"
#include "game/ui/armory/Armory.h"
#include "game/ui/armory/ArmoryItemList.h"
#include "game/ui/framework/UIManagerGame.h"
#include "game/ui/hud/HealthBarHover.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/render/Camera.h"
#include "platform/multiplayer/Network.h"
namespace uicheck {

using frontendtest::ScreenBox;

Step Until(std::string path, int most) {
    return Do([path, most](WindowPlayer& p) {
        EXPECT_TRUE(p.FramesUntil([&] { return engine::UiDriver::IsShown(path); }, most))
            << path << " never shows";
    });
}

// The menu's screens, each from the main screen and back to it.
std::vector<Screen> MenuScreens() {
    const std::string back = "MenuUI/SafeArea/BackButton";
    const std::string armory = "MenuUI/ArmoryScreen";
    const std::string settings = "ServicesUI/Settings";
    return {
        {true, "main", {}, "MenuUI/MainMenuScreen/PlayButton", {}},
        {true, "offline-create", {Click("MenuUI/MainMenuScreen/PlayButton")}, "MenuUI/OfflineScreen", {}},
        {false, "offline-map-list", {Click("MenuUI/OfflineScreen/OfflineCreatePanel/Map")}, "", {}},
        {true, "profile", {Click("MenuUI/MainMenuScreen/ProfileButton")}, "MenuUI/ProfileScreen", {}},
        {false,
         "class-progress",
         {Click("MenuUI/ProfileScreen/Class1")},
         "MenuUI/ClassProgressPanel/Frame",
         {}},
        {true,
         "settings",
         {Click("MenuUI/MainMenuScreen/SettingsButton")},
         settings + "/Graphics",
         {},
         settings},
        {false, "settings-quality-list", {Click(settings + "/Graphics")}, "", {Click(settings + "/Title")}},
        {false,
         "controls-layout",
         {Click(settings + "/Controls")},
         "MenuUI/ControlsLayout/ControlsPanel",
         {}},
        {true, "armory-equipment", {Click("MenuUI/MainMenuScreen/ArmoryButton")}, armory, {}},
        {false,
         "armory-item-list",
         {Click(armory + "/CharacterSelection/ModeButtons/EquipmentPanel/Weapon0")},
         armory + "/ItemSelection",
         {}},
        // The starting warrior carries more than its strength allows (its load in red): choosing an
        // item it owns says what that means.
        {false,
         "armory-overweight-lesson",
         {Do([](WindowPlayer& p) {
              VDR::Armory* a = VDR::Armory::GetInstance();
              VDR::ArmoryItemListManager* list = a ? a->armoryItemListManager.TryGet() : nullptr;
              VDR::ArmoryItemButton* cell = list ? list->FindCell(a->previewItemId) : nullptr;
              ASSERT_NE(cell, nullptr) << "no cell of the equipped item";
              ASSERT_GT(a->previewSet.weightTotal, a->previewSet.weightTotalMax)
                  << "the warrior is not over its load";
              const auto [x, y] = p.WindowPixel(engine::UiDriver::CenterOf(cell->gameObject()));
              p.ClickAt(x, y);
              p.Frames(20);
          }),
          Do([](WindowPlayer&) {
              const VDR::LocalizationData* lesson =
                  VDR::LocalizationRecords::Get().Find("tutorial_overweight");
              ASSERT_NE(lesson, nullptr);
              const std::vector<std::string> shown = engine::UiDriver::VisibleTexts("MenuUI/Dialog");
              EXPECT_NE(std::find(shown.begin(), shown.end(), lesson->TranslatedDescription().value_or("?")),
                        shown.end())
                  << "the overweight lesson does not say what the red load means";
              const VDR::LocalizationData* notice = VDR::LocalizationRecords::Get().Find("armory_overweight");
              ASSERT_NE(notice, nullptr);
              EXPECT_NE(std::find(shown.begin(), shown.end(), notice->TranslatedName().value_or("?")),
                        shown.end())
                  << "the overweight lesson's panel has no title";
          })},
         "MenuUI/Dialog/Frame",
         {Click("MenuUI/Dialog/Confirm"), Press(SDLK_ESCAPE)}},
        {false,
         "armory-appearance",
         {Click(armory + "/AppearanceTab")},
         armory + "/CharacterSelection/ModeButtons/AppearancePanel",
         {}},
        {false,
         "armory-skills",
         {Click(armory + "/SkillsTab")},
         armory + "/CharacterSelection/ModeButtons/SkillsPanel",
         {}},
        {false,
         "armory-skill-tree",
         {Click(armory + "/CharacterSelection/ModeButtons/SkillsPanel/SkillSlot1")},
         armory + "/SkillsSelection",
         {Press(SDLK_ESCAPE)}},
        {false,
         "armory-reset-question",
         {Click(armory + "/CharacterSelection/ResetCharacter")},
         "MenuUI/Dialog/Frame",
         {Click("MenuUI/Dialog/Decline")}},
        {false,
         "character-create",
         {Click(armory + "/NextCharacter"), Click(armory + "/CreateCharacter")},
         "MenuUI/CharacterCreatePanel/Frame",
         {}},
        {true,
         "privacy",
         {Click("MenuUI/MainMenuScreen/PrivacyButton")},
         "ServicesUI/Consent/Frame",
         {Click("ServicesUI/Consent/Disagree")}},
        {true,
         "coins",
         {Click("MenuUI/SafeArea/CurrencyButton")},
         "MenuUI/CurrencyPanel/Frame",
         {Click("MenuUI/CurrencyPanel/CloseButton")}},
        {true,
         "online-no-server",
         // A server that cannot be found: the message says so inside its panel, over its one
         // button in the middle.
         {Do([](WindowPlayer&) { multiplayer::Network::Client().SetServer("no-such-host.invalid", 5055); }),
          Click("MenuUI/MainMenuScreen/OnlineButton"), Until("MenuUI/Dialog/Frame"), Do([](WindowPlayer&) {
              const Box ok = ScreenBox(engine::UiDriver::Find("MenuUI/Dialog/Confirm"));
              const Box panel = ScreenBox(engine::UiDriver::Find("MenuUI/Dialog/Frame"));
              EXPECT_NEAR((ok.x0 + ok.x1) / 2, (panel.x0 + panel.x1) / 2, 2)
                  << "the lone button is off centre";
          })},
         "MenuUI/Dialog/Frame",
         {Click("MenuUI/Dialog/Confirm")}},
        {true,
         "quit-question",
         // The back key on the main screen (pressed again while a back step's cooldown runs).
         {Do([](WindowPlayer& p) {
             for (int i = 0; i < 3 && !engine::UiDriver::IsShown("MenuUI/Dialog/Frame"); ++i) {
                 p.Key(SDLK_ESCAPE);
                 p.Frames(40);
             }
         })},
         "MenuUI/Dialog/Frame",
         {Click("MenuUI/Dialog/Decline")}},
    };
}

// The menu's screens and panels that have a way back, each with what shows one step back (in
// `covers`).
std::vector<Screen> BackSteps() {
    const std::string main = "MenuUI/MainMenuScreen/PlayButton";
    const std::string armory = "MenuUI/ArmoryScreen";
    const std::string modes = armory + "/CharacterSelection/ModeButtons";
    const std::string settings = "ServicesUI/Settings";
    const Step toArmory = Click("MenuUI/MainMenuScreen/ArmoryButton");
    return {
        {true,
         "offline-create",
         {Click("MenuUI/MainMenuScreen/PlayButton")},
         "MenuUI/OfflineScreen",
         {},
         main},
        {true, "profile", {Click("MenuUI/MainMenuScreen/ProfileButton")}, "MenuUI/ProfileScreen", {}, main},
        {true,
         "class-progress",
         {Click("MenuUI/MainMenuScreen/ProfileButton"), Click("MenuUI/ProfileScreen/Class1")},
         "MenuUI/ClassProgressPanel/Frame",
         {},
         "MenuUI/ProfileScreen"},
        {true, "settings", {Click("MenuUI/MainMenuScreen/SettingsButton")}, settings + "/Graphics", {}, main},
        {true,
         "controls-layout",
         {Click("MenuUI/MainMenuScreen/SettingsButton"), Click(settings + "/Controls")},
         "MenuUI/ControlsLayout/ControlsPanel",
         {},
         settings + "/Graphics"},
        {true, "armory", {toArmory}, armory, {}, main},
        {true,
         "armory-item-list",
         {toArmory, Click(modes + "/EquipmentPanel/Weapon0")},
         armory + "/ItemSelection",
         {},
         modes + "/EquipmentPanel"},
        {true,
         "armory-skill-tree",
         {toArmory, Click(armory + "/SkillsTab"), Click(modes + "/SkillsPanel/SkillSlot1")},
         armory + "/SkillsSelection",
         {},
         modes + "/SkillsPanel"},
        {true,
         "armory-reset-question",
         {toArmory, Click(armory + "/CharacterSelection/ResetCharacter")},
         "MenuUI/Dialog/Frame",
         {},
         armory},
        {true,
         "character-create",
         {toArmory, Click(armory + "/NextCharacter"), Click(armory + "/CreateCharacter")},
         "MenuUI/CharacterCreatePanel/Frame",
         {},
         armory},
        {true,
         "privacy",
         {Click("MenuUI/MainMenuScreen/PrivacyButton")},
         "ServicesUI/Consent/Frame",
         {},
         main},
        {true, "coins", {Click("MenuUI/SafeArea/CurrencyButton")}, "MenuUI/CurrencyPanel/Frame", {}, main},
    };
}

namespace {

// Picks the option at `index` of a dropdown as a player does: opens it and clicks the option.
Step Pick(std::string dropdown, int index) {
    return Do([dropdown, index](WindowPlayer& p) {
        p.Click(dropdown);
        p.Frames(6);
        const engine::GameObject* list = engine::UiDriver::Find(dropdown + "/Dropdown List");
        ASSERT_NE(list, nullptr) << dropdown << " opened no list";
        const auto& items = list->transform()->children();
        ASSERT_LT(static_cast<size_t>(index), items.size());
        p.Click(dropdown + "/Dropdown List/" + items[static_cast<size_t>(index)]->gameObject()->name());
        p.Frames(6);
    });
}

const std::string kRespawn = "GameUI/RespawnScreen/RespawnButton";
// It covers the match below it: no name tag, number or control of the match shows on it.
const std::string kRespawnScreen = "GameUI/RespawnScreen";

// From the main screen into an offline match on the map and the mode at those places of their
// lists, up to its opening respawn screen with the button unlocked.
std::vector<Step> StartMatch(int mapIndex, int modeIndex) {
    const std::string offline = "MenuUI/OfflineScreen/OfflineCreatePanel";
    return {Click("MenuUI/MainMenuScreen/PlayButton"),
            Pick(offline + "/Map", mapIndex),
            Pick(offline + "/Mode", modeIndex),
            Click(offline + "/CreateButton"),
            Until(kRespawn),
            Do([](WindowPlayer& p) {
                auto* ui = VDR::UIManagerGame::Instance();
                ASSERT_NE(ui, nullptr);
                p.FramesUntil([&] { return ui->repawnButton->interactable(); });
            })};
}

// The local player dies, and the respawn screen comes.
std::vector<Step> Die() {
    return {
        Do([](WindowPlayer&) {
            VDR::ActorData* local = VDR::PlayerSpawner::LocalPlayer();
            // A bot may have got there first: the respawn screen is then already on its way.
            if (!local || local->GetHealth() <= 0) return;
            auto* body =
                local->transform()->Find("HitBoxes/Body")->gameObject()->GetComponent<VDR::DamageReciever>();
            // A hit from nobody, as a hazard's, of the health left: the number it floats is
            // one a player could see.
            body->ApplyDamage(VDR::Hit{.attackerPlayerId = VDR::GameConstants::NEUTRAL_PLAYER_ID,
                                       .attackerTeamId = VDR::GameConstants::NEUTRAL_TEAM_ID,
                                       .damage = local->GetHealth(),
                                       .ignoreModifiers = true,
                                       .direction = {0, 0, -1}});
        }),
        Until(kRespawn, 900)};
}

// Out of the match through the pause panel and its question, back to the main screen.
std::vector<Step> LeaveMatch() {
    return {Press(SDLK_ESCAPE), Click("GameUI/PausePanel/ExitButton"), Click("GameUI/Dialog/Confirm"),
            Until("MenuUI/MainMenuScreen/PlayButton")};
}

// The board while Tab is held: `panel` shows on it.
Screen Board(const std::string& name, const std::string& panel) {
    return {false,
            name,
            {Do([](WindowPlayer& p) { p.Down(SDLK_TAB); }), Wait(10)},
            "GameUI/ScoreBoard/" + panel,
            {Do([](WindowPlayer& p) { p.Up(SDLK_TAB); }), Wait(10)},
            "GameUI/ScoreBoard"};
}

// A bot moved to stand at the window's left edge, half in it, with its tag shown; the match is
// held still for the shot, and goes on when it is taken.
std::vector<Step> BotAtTheLeftEdge(std::string shot) {
    auto moved = std::make_shared<VDR::ActorData*>(nullptr);
    return {Do([moved](WindowPlayer&) {
                VDR::ObjectFinder* finder = VDR::ObjectFinder::Instance();
                const engine::Camera* camera = finder ? finder->GetMainCamera() : nullptr;
                ASSERT_NE(camera, nullptr);
                for (VDR::ActorData* actor : engine::FindObjectsOfType<VDR::ActorData>())
                    if (!actor->IsLocalPlayer() && actor->GetHealth() > 0 && actor->components.TryGet() &&
                        actor->components->healthBarAnchor.TryGet() && actor->healthBar.TryGet())
                        *moved = actor;
                ASSERT_NE(*moved, nullptr) << "no bot in the match";
                engine::Time::PushPause();
                VDR::ActorData& bot = **moved;
                const engine::Vector3 edge = camera->ViewportToWorldPoint({0, 0.55f, 8});
                bot.transform()->SetPosition(bot.transform()->position() + edge -
                                             bot.components->healthBarAnchor->position());
                bot.healthBar->ShowFor(5);
            }),
            Wait(2), Do([moved, shot](WindowPlayer&) {
                const auto* bar = dynamic_cast<const VDR::HealthBarHover*>((*moved)->healthBar.TryGet());
                ASSERT_NE(bar, nullptr);
                EXPECT_EQ(bar->healthBarStateFact, VDR::HealthBarState::Shown)
                    << "the bot at the edge shows no tag for " << shot;
                EXPECT_NEAR(bar->screenPoint.x, 0, 2) << "the bot does not stand at the window's edge";
            })};
}

}  // namespace

// An arena's screens: into a deathmatch from the menu's offline create screen, through the first
// respawn, the match and its board, the pause panel and its leave question, a death, and back to
// the menu.
std::vector<Screen> ArenaScreens(const std::string& name, int mapIndex) {
    return {
        {true, name + "-respawn-first", StartMatch(mapIndex, 0), kRespawn, {}, kRespawnScreen},
        {false, name + "-match", {Click(kRespawn), Wait(120)}, "", {}},
        {false, name + "-edge-tag", BotAtTheLeftEdge(name), "", {Do([](WindowPlayer&) {
             engine::Time::PopPause();
         })}},
        Board(name + "-board", "PanelAll"),
        {false, name + "-pause", {Press(SDLK_ESCAPE)}, "GameUI/PausePanel/ResumeButton", {}},
        {false,
         name + "-leave-question",
         {Click("GameUI/PausePanel/ExitButton")},
         "GameUI/Dialog/Frame",
         {Click("GameUI/Dialog/Decline"), Click("GameUI/PausePanel/ResumeButton")}},
        {false, name + "-respawn", Die(), kRespawn, LeaveMatch(), kRespawnScreen},
    };
}

// A team match's board with its two panels, and its respawn screen after a death, where the team
// switch joins the Respawn button.
std::vector<Screen> TeamRespawnScreens() {
    std::vector<Step> open = StartMatch(0, 1);
    open.push_back(Do([](WindowPlayer&) {
        const VDR::GameModeData* mode = VDR::GameModeDataContainer::GetActiveGameMode();
        ASSERT_TRUE(mode && mode->teamBasedGameMode) << "the second mode of the list has no teams";
    }));
    for (Step& step : std::vector<Step>{Click(kRespawn), Wait(120)}) open.push_back(std::move(step));
    std::vector<Screen> screens{{true, "colosseum-team-match", open, "", {}},
                                Board("colosseum-team-board", "PanelRed"),
                                {false, "colosseum-team-respawn", Die(),
                                 "GameUI/RespawnScreen/TeamSwitchButton", LeaveMatch(), kRespawnScreen}};
    return screens;
}

}  // namespace uicheck

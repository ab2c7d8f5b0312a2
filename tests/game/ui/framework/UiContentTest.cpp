// Broken UI content is refused at load, each problem naming file, object and field.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "game/ui/framework/UiContent.h"
#include "platform/engine/Runtime.h"
#include "tests/support/ContentCopy.h"
#include "tests/support/EngineTest.h"

namespace VDR {
namespace {

using Json = nlohmann::json;

class UiContentTest : public enginetest::EngineTest {
protected:
    void Edit(const std::string& relative, const std::function<void(Json&)>& edit) {
        content_.Edit(relative, edit);
    }
    // A child by its name, or a placement by its template's.
    static Json& Child(Json& parent, const std::string& name) {
        for (Json& c : parent["children"])
            if (c.value("name", c.value("template", "")) == name) return c;
        throw std::runtime_error("no child " + name);
    }
    static Json& MenuUi(Json& scene) {
        for (Json& o : scene["objects"])
            if (o["name"] == "MenuUI") return o;
        throw std::runtime_error("no MenuUI");
    }
    static bool Names(const std::vector<std::string>& problems, const std::string& piece) {
        for (const auto& p : problems)
            if (p.find(piece) != std::string::npos) return true;
        return false;
    }
    testsupport::ContentCopy content_{"ui-content"};  // made before SetUp loads anything
};

TEST_F(UiContentTest, TheShippedContentHolds) {
    EXPECT_EQ(UiContent::Problems(), std::vector<std::string>{});
}

TEST_F(UiContentTest, BadScreenIdsAndPopUpTemplatesAreNamed) {
    // The menu's screens are templates it places: a screen's id, in its own file or set where the
    // menu places it, stands under the menu's manager.
    Edit("scenes/Menu.json", [](Json& scene) {
        Json& ui = MenuUi(scene);
        ui["components"]["UIManagerMenu"]["homeScreenId"] = 1;
        Child(ui, "MenuOfflineScreen")["components"]["UIScreen"]["screenId"] = 18;
    });
    Edit("templates/MenuProfileScreen.json", [](Json& t) { t["components"]["UIScreen"]["screenId"] = 1; });
    // The pop-up's controller without its way in and its way out.
    Edit("animators/PopUp.json", [](Json& a) {
        Json kept = Json::array();
        for (const Json& state : a["layers"][0]["states"])
            if (state["name"] != "PopIn" && state["name"] != "PopOut") kept.push_back(state);
        a["layers"][0]["states"] = kept;
    });
    const auto problems = UiContent::Problems();
    EXPECT_TRUE(Names(problems, "Menu.json: MenuUI: UIManagerMenu.homeScreenId: 1 is Previous"))
        << problems.size();
    EXPECT_TRUE(Names(problems, "Menu.json: MenuUI/ProfileScreen: UIScreen.screenId: 1 is Previous"));
    EXPECT_TRUE(Names(problems, "MenuProfileScreen.json: ProfileScreen: UIScreen.screenId: 1 is Previous"));
    EXPECT_TRUE(Names(
        problems, "MenuUI/OfflineScreen: UIScreen.screenId: 18 is also the id of 'MenuUI/SettingsScreen'"));
    for (const char* state : {"PopIn", "PopOut"})
        EXPECT_TRUE(Names(problems, std::string("NotificationPopUp.json: NotificationPanelPopUp.animator: "
                                                "no state \"") +
                                        state + "\" on the first layer of animators/PopUp.json"))
            << state << ": " << ::testing::PrintToString(problems);

    // A template without its panel component.
    Edit("templates/NotificationPopUp.json",
         [](Json& t) { t["components"].erase("NotificationPanelPopUp"); });
    engine::Runtime::Reset();  // templates are cached until then
    EXPECT_TRUE(
        Names(UiContent::Problems(), "NotificationPopUp.json: NotificationPanel: a notification template"));
    EXPECT_THROW(UiContent::Check(), std::exception);
}

// Every image names a sprite, and every sprite a scene, a template or a design record names is the
// skin's or the icon table's: one that is not is refused naming the file, the object and the sprite.
TEST_F(UiContentTest, ASpriteNoFileProvidesIsRefusedNamingFileObjectAndSprite) {
    Edit("templates/MenuMainScreen.json", [](Json& screen) {
        Child(screen, "PlayButton")["components"]["Image"]["sprite"] = "ui_buton";
        Child(screen, "OnlineButton")["components"]["Image"].erase("sprite");
    });
    Edit("templates/HudRadar.json", [](Json& t) { t["components"]["Radar"]["spriteKing"] = "RadarKrown"; });
    Edit("data/weapons.json", [](Json& d) { d["wItems"][0]["sprite"] = "icon_w_no_such_weapon"; });
    const auto problems = UiContent::Problems();
    for (const std::string piece :
         {"MenuMainScreen.json: MainMenuScreen/PlayButton: Image.sprite: 'ui_buton' is neither a sprite of "
          "ui/theme.json nor an icon of sprites/icons.json",
          "MenuMainScreen.json: MainMenuScreen/OnlineButton: Image.sprite is not set",
          "HudRadar.json: HudRadar: Radar.spriteKing: 'RadarKrown' is neither",
          "weapons.json: wItems[0].sprite: 'icon_w_no_such_weapon' is neither"})
        EXPECT_TRUE(Names(problems, piece)) << piece << "\n" << ::testing::PrintToString(problems);
    EXPECT_EQ(problems.size(), 4u) << ::testing::PrintToString(problems);
}

}  // namespace
}  // namespace VDR

// The HUD's templates are checked at load: each setting's template carries the component that
// uses it, each game mode's score bar is a score bar, and a lone canvas scaler is logged.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "game/ui/framework/UiContent.h"
#include "game/ui/hud/HudContent.h"
#include "platform/engine/Runtime.h"
#include "tests/support/ContentCopy.h"
#include "tests/support/EngineTest.h"

namespace VDR {
namespace {

using Json = nlohmann::json;

// The edits go to content_, a copy of the content that the fixture owns, so a test can break
// templates without touching the shipped files.
class HudContentTest : public enginetest::EngineTest {
protected:
    void Edit(const std::string& relative, const std::function<void(Json&)>& edit) {
        content_.Edit(relative, edit);
    }
    // Matches a part of a problem's text, so an expected string may leave out what stands before
    // it, such as the template path.
    static bool Names(const std::vector<std::string>& problems, const std::string& text) {
        for (const auto& p : problems)
            if (p.find(text) != std::string::npos) return true;
        return false;
    }
    testsupport::ContentCopy content_{"hud-content"};  // made before SetUp loads anything
};

TEST_F(HudContentTest, TheShippedContentHoldsAndEachMissingComponentIsNamed) {
    EXPECT_EQ(HudContent::Problems(), std::vector<std::string>{});
    EXPECT_EQ(UiContent::Problems(), std::vector<std::string>{});
    // The log search at the end must see only what the broken content causes, so messages from the
    // clean pass are dropped.
    logs.clear();

    struct Case {
        const char* file;
        const char* component;
        const char* named;
    };
    // The component removed and the one named may differ. A check for a base type reports that
    // type: without NotificationPanelRowFrag the problem names NotificationPanel, and without
    // ScoreBarOneTeam it names ScoreBar.
    const Case cases[] = {
        {"NotificationKillFeed", "NotificationPanelRowFrag",
         "HudNotifications: NotificationsManager.killFeedTemplate: 'NotificationKillFeed' carries no "
         "NotificationPanel"},
        {"HealthBarHoverKing", "HealthBarHover",
         "HudHealthBars: HealthBarsManager.healthBarKing: 'HealthBarHoverKing' carries no HealthBarHover"},
        {"RadarArrow", "RadarArrow", "HudRadar: Radar.arrowPrefab: 'RadarArrow' carries no RadarArrow"},
        {"FloatingDamageNumber", "FloatingDamageNumber",
         "DamageVisualizer.floatingDamageNumberPrefab: 'FloatingDamageNumber' carries no "
         "FloatingDamageNumber"},
        {"ScoreBarsIndividual", "ScoreBarOneTeam",
         "modes.json: gameModes[0].scoreBarsTemplate: 'ScoreBarsIndividual' carries no ScoreBar"},
    };
    for (const Case& c : cases)
        Edit(std::string("templates/") + c.file + ".json",
             [&](Json& t) { t["components"].erase(c.component); });
    // The scaler may sit on any object of the tree, so the walk goes down through the children. A
    // list of one entry is short of the two that the scaler needs.
    Edit("templates/MatchControls.json", [](Json& t) {
        std::function<void(Json&)> lone = [&](Json& o) {
            if (o.contains("components") && o["components"].contains("ScreenScaler"))
                o["components"]["ScreenScaler"]["canvasScalersToResize"] = Json::array({"x"});
            if (o.contains("children"))
                for (Json& child : o["children"]) lone(child);
        };
        lone(t);
    });
    engine::Runtime::Reset();  // templates are cached until then
    const auto problems = HudContent::Problems();
    for (const Case& c : cases) EXPECT_TRUE(Names(problems, c.named)) << c.named;
    // Each once: the arenas share the match interface that names the number template.
    EXPECT_EQ(problems.size(), std::size(cases)) << ::testing::PrintToString(problems);
    // The case above matches the number template's problem without its path; this one pins the
    // file and the object that it is reported for.
    EXPECT_TRUE(Names(problems, "templates/GameUI.json: GameUI/HitFeedback: DamageVisualizer"))
        << ::testing::PrintToString(problems);
    // A short scaler list is logged but is not a problem: the count above is already used up by
    // the five cases.
    bool logged = false;
    for (const auto& l : logs)
        logged |= l.find("ScreenScaler.canvasScalersToResize: fewer than two") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace VDR

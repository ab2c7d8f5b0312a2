// The toolkit's colour scheme and fonts from the content's theme file: read as written, and a
// broken file refused naming the field at fault.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/Runtime.h"
#include "platform/engine/ui/UiTheme.h"

using namespace engine;

namespace {

TEST(UiThemeTest, TheContentThemeIsReadAndBadThemesAreRefusedNamingTheField) {
    Runtime::Reset();
    const UiTheme& content = UiTheme::Active();
    EXPECT_NE(content.primary, Color::white);
    EXPECT_NE(content.primary, content.secondary);
    for (const std::string& font : {content.regularFont, content.boldFont})
        EXPECT_TRUE(std::filesystem::is_regular_file(font)) << font;

    const UiTheme t = UiTheme::Parse(
        R"({"colors": {"secondary": [0, 0.5, 1, 0.25]}, "fonts": {"bold": "B.ttf"}})", "t.json");
    EXPECT_EQ(t.primary, Color::white);  // what the file leaves out stays at its default
    EXPECT_EQ(t.secondary, Color(0, 0.5f, 1, 0.25f));
    EXPECT_EQ(t.boldFont, "B.ttf");
    EXPECT_EQ(t.regularFont, "");

    struct Case {
        const char* text;
        const char* said;
    };
    for (Case c :
         {Case{"[1]", "field \"\": expected an object"},
          Case{"{\"colors\": {\"primary\": [1, 1, 1]}}", "\"colors.primary\": expected [r, g, b, a]"},
          Case{"{\"colors\": {\"primary\": [1, 1, 2, 1]}}",
               "\"colors.primary\": each part must be within 0..1"},
          Case{"{\"colors\": {\"primary\": [1, \"x\", 1, 1]}}",
               "\"colors.primary\": expected [r, g, b, a] of numbers"},
          Case{"{\"colors\": {\"tertiary\": [1, 1, 1, 1]}}", "\"colors.tertiary\": unknown colour"},
          Case{"{\"fonts\": {\"regular\": \"\"}}", "\"fonts.regular\": expected a file path"},
          Case{"{\"fonts\": {\"regular\": 3}}", "\"fonts.regular\": expected a file path"},
          Case{"{\"fonts\": []}", "\"fonts\": expected an object"},
          Case{"{\"sizes\": {}}", "\"sizes\": unknown field"}, Case{"{\"colors\": ", "not valid JSON"}}) {
        try {
            UiTheme::Parse(c.text, "bad.json");
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("bad.json: ", 0), 0u) << e.what();
        }
    }
    Runtime::Reset();
}

}  // namespace

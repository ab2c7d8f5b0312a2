// The toolkit's colour scheme, fonts and skin from the content's theme file: read as written; a
// field at fault is named with the file and keeps its default (a sprite, a plain frame), and a
// file that is no JSON object is refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/Runtime.h"
#include "platform/engine/ui/SpriteCatalog.h"
#include "platform/engine/ui/UiTheme.h"

using namespace engine;

namespace {

TEST(UiThemeTest, TheContentThemeIsReadAndBadFieldsAreNamedKeepingTheirDefault) {
    Runtime::Reset();
    const UiTheme& content = UiTheme::Active();
    EXPECT_NE(content.primary, Color::white);
    EXPECT_NE(content.primary, content.secondary);
    EXPECT_EQ(content.problems, std::vector<std::string>{});
    // At least two, so a glyph missing from the first font can be sought in the next.
    ASSERT_GE(content.regularFonts.size(), 2u) << "a fallback for the glyphs DejaVu lacks";
    for (const auto* list : {&content.regularFonts, &content.boldFonts})
        for (std::string font : *list) {
            // Keeps everything up to and including the extension: in "file.ttc#2" the ".tt" is at
            // 4, and 4 + 4 = 8 characters give "file.ttc". The loop variable is a copy, so the
            // theme's list keeps the face number.
            font = font.substr(0, font.rfind(".tt") + 4);  // "file.ttc#2": the file
            EXPECT_TRUE(std::filesystem::is_regular_file(font)) << font;
        }
    // Every sprite of the icon table has its file; none is refused.
    EXPECT_EQ(SpriteCatalog::Active().problems, std::vector<std::string>{});
    // An empty string means that the check has nothing to report about the sprite.
    EXPECT_EQ(SpriteCatalog::Check("ui_button"), "");
    EXPECT_EQ(SpriteCatalog::Check("icon_w_iron_sword"), "");

    // Covers the accepted spellings: a colour as a hex string or as four numbers, and fonts as a
    // single path or a list. A single path becomes a list of one.
    const UiTheme t = UiTheme::Parse(
        R"({"colors": {"secondary": "#0080FF40"}, "fonts": {"bold": "B.ttf", "regular": ["R.ttf", "C.ttc#2"]},
            "sprites": {"b": {"shape": "ellipse", "fill": [0, 0, 0, 1], "label": "#FFFFFF"}}})",
        "t.json");
    EXPECT_EQ(t.primary, Color::white);  // what the file leaves out stays at its default
    EXPECT_NEAR(t.secondary.b, 1, 1e-6);
    // The last two hex digits are the alpha: 0x40 is 64, and 64 / 255 is about 0.251.
    EXPECT_NEAR(t.secondary.a, 0x40 / 255.f, 1e-6);
    EXPECT_EQ(t.boldFonts, std::vector<std::string>{"B.ttf"});
    EXPECT_EQ(t.regularFonts, (std::vector<std::string>{"R.ttf", "C.ttc#2"}));
    ASSERT_TRUE(t.sprites.contains("b"));
    EXPECT_EQ(t.sprites.at("b").shape, SkinSprite::Shape::Ellipse);
    EXPECT_TRUE(t.problems.empty());

    struct Case {
        const char* text;
        const char* said;
    };
    // Each text has one fault, and the expected words begin with the dotted path to it. In the
    // last case both colours are valid alone, but white on #777777 has a contrast ratio of 4.48,
    // just under the limit of 4.5, so the pair is reported at the label.
    for (Case c :
         {Case{"{\"colors\": {\"primary\": [1, 1, 1]}}", "\"colors.primary\": expected [r, g, b, a]"},
          Case{"{\"colors\": {\"primary\": [1, 1, 2, 1]}}",
               "\"colors.primary\": each part must be within 0..1"},
          Case{"{\"colors\": {\"primary\": [1, \"x\", 1, 1]}}",
               "\"colors.primary\": expected [r, g, b, a] of numbers"},
          Case{"{\"colors\": {\"tertiary\": [1, 1, 1, 1]}}", "\"colors.tertiary\": unknown colour"},
          Case{"{\"fonts\": {\"regular\": \"\"}}", "\"fonts.regular\": expected a file path"},
          Case{"{\"fonts\": {\"regular\": 3}}", "\"fonts.regular\": expected a file path"},
          Case{"{\"fonts\": {\"regular\": []}}",
               "\"fonts.regular\": expected a file path or a list of 1 to 8"},
          Case{"{\"fonts\": []}", "\"fonts\": expected an object"},
          Case{"{\"sizes\": {}}", "\"sizes\": unknown field"},
          Case{"{\"sprites\": {\"a\": {\"fill\": [0, 0, 1.5, 1]}}}",
               "\"sprites.a.fill\": each part must be within 0..1"},
          Case{"{\"sprites\": {\"a\": {\"shape\": \"star\"}}}",
               "\"sprites.a.shape\": expected rounded, ellipse"},
          Case{"{\"sprites\": {\"a\": {\"radius\": -1}}}", "\"sprites.a.radius\": must be within 0..256"},
          Case{"{\"sprites\": {\"a\": {\"fill\": \"#777777\", \"label\": \"#FFFFFF\"}}}",
               "\"sprites.a.label\": stands out from the fill by 4.48:1, less than the 4.5:1 a label "
               "needs"}}) {
        const UiTheme bad = UiTheme::Parse(c.text, "bad.json");
        // Exactly one message, so a single fault does not set off others. It also has to stop here
        // on an empty list, since the next lines read the first entry.
        ASSERT_EQ(bad.problems.size(), 1u) << c.text;
        EXPECT_NE(bad.problems[0].find(c.said), std::string::npos) << bad.problems[0];
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix.
        EXPECT_EQ(bad.problems[0].rfind("bad.json: ", 0), 0u) << bad.problems[0];
        // Holds for the cases that set "primary" wrongly too: a rejected colour is not applied in
        // part.
        EXPECT_EQ(bad.primary, Color::white);
        // A sprite at fault is still there, as a plain frame.
        if (std::string(c.text).find("sprites") != std::string::npos) {
            ASSERT_TRUE(bad.sprites.contains("a"));
            // The whole sprite falls back, not just the faulty field: in the label case the fill
            // itself was readable, yet the plain frame's fill is expected.
            EXPECT_EQ(bad.sprites.at("a").fill, PlainFrame().fill);
        }
    }
    // An array is valid JSON but no object, and the second text is cut off. Neither has fields to
    // fall back on one by one, so both throw instead of filling the problems list.
    for (const char* text : {"[1]", "{\"colors\": "})
        EXPECT_THROW(UiTheme::Parse(text, "bad.json"), std::runtime_error);
    Runtime::Reset();
}

}  // namespace

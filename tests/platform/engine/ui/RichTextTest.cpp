// Rich text: styles from the sheet nest and close innermost first, tags give spans, and names
// from players are shown as typed.
#include "platform/engine/system/Utf8.h"
#include "platform/engine/ui/RichText.h"
#include "tests/platform/engine/ui/UiTest.h"

namespace uitest {
namespace {

// Each style is a pair of markup strings put in for its opening and closing tag. Title opens two
// tags and closes them in reverse order. The sizes are percentages, so they depend on the format
// around them: from the base size 20, Title gives 30 and Space 10.
StyleSheet TestSheet() {
    return StyleSheet::Parse(R"({"styles": [
        {"name": "PropertyWhite", "open": "<color=#FFFFFF>", "close": "</color>"},
        {"name": "PropertyRed", "open": "<color=#FF0000>", "close": "</color>"},
        {"name": "Title", "open": "<b><size=150%>", "close": "</size></b>"},
        {"name": "Space", "open": "<size=50%>", "close": "</size>"}]})",
                             "test sheet");
}

// The look of text outside any tag. Gray and 20 differ from what the test styles set, so a check
// can tell an inherited value from one that a style applied.
TextFormat Base() {
    TextFormat f;
    f.color = Color::gray;
    f.size = 20;
    return f;
}

using Styles = std::vector<std::string>;

TEST(RichTextTest, StylesNestAndCloseInnermostFirst) {
    StyleSheet sheet = TestSheet();
    // A compared property line, a blank line and an underlined header, as the item texts write them.
    RichText r = ParseRichText(
        "<style=\"PropertyWhite\">Damage: <style=\"PropertyRed\">5</style> hits</style>\n"
        "<style=\"Space\">\n</style>"
        "<u><style=\"Title\">Resistances</style></u>\nend",
        Base(), sheet);
    // Tags leave no characters behind. The two line breaks in a row are the one that ends the
    // first line and the one inside the Space style.
    EXPECT_EQ(r.text, "Damage: 5 hits\n\nResistances\nend");

    struct Expect {
        const char* piece;
        Styles styles;
        Color color;
        float size;
        bool bold, underline;
    };
    // The inner style's red wins over white for the 5, and the first closing tag brings white back
    // for " hits". Styles are listed outermost first. Title sets no colour, so its text stays gray
    // at 20 * 150% = 30, and the underline comes from the tag around it, which is not a style and
    // is not listed.
    for (const Expect& e : {Expect{"Damage: ", {"PropertyWhite"}, Color::white, 20, false, false},
                            Expect{"5", {"PropertyWhite", "PropertyRed"}, Color::red, 20, false, false},
                            Expect{" hits", {"PropertyWhite"}, Color::white, 20, false, false},
                            Expect{"Resistances", {"Title"}, Color::gray, 30, true, true},
                            Expect{"end", {}, Color::gray, 20, false, false}}) {
        const TextSpan* s = r.SpanOf(e.piece);
        // An assertion that ends the test, because the checks below go through the pointer.
        ASSERT_NE(s, nullptr) << e.piece;
        size_t at = r.text.find(e.piece);
        // The whole piece must lie in one span; otherwise the format checked below would hold for
        // only the start of it.
        EXPECT_LE(at + std::string_view(e.piece).size(), s->end) << e.piece << " runs past its span";
        EXPECT_EQ(s->format.styles, e.styles) << e.piece;
        EXPECT_EQ(s->format.color, e.color) << e.piece;
        EXPECT_FLOAT_EQ(s->format.size, e.size) << e.piece;
        EXPECT_EQ(s->format.bold, e.bold) << e.piece;
        EXPECT_EQ(s->format.underline, e.underline) << e.piece;
    }
    // The blank line's break lies inside the Space style, which sets its height.
    size_t blank = r.text.find("\n\n") + 1;
    // Looks for a span that begins exactly at the second break, offset 15 here. A break merged
    // into the line before would have no such span.
    auto span =
        std::find_if(r.spans.begin(), r.spans.end(), [&](const TextSpan& s) { return s.begin == blank; });
    ASSERT_NE(span, r.spans.end());
    EXPECT_EQ(span->format.styles, Styles{"Space"});
    EXPECT_FLOAT_EQ(span->format.size, 10);
}

TEST(RichTextTest, TagsAndMalformedMarkup) {
    StyleSheet sheet = TestSheet();
    struct Case {
        const char* markup;
        const char* text;
        const char* piece;
        // Gets the format of the span that holds `piece` and tells whether it is as expected.
        std::function<bool(const TextFormat&)> check;
    };
    // Rules these cases fix: tag names ignore case; an inner close returns to the outer value, so
    // "y" stays bold; percentages and +4 work from the size in force (30 + 4 = 34); an unclosed
    // tag lasts to the end and a stray close is dropped. An unknown style changes no look but is
    // still listed. Unknown tags and unusable values stay visible as text, and noparse shows its
    // content as typed, closed or not.
    const Case cases[] = {
        {"<b>bold</b> plain", "bold plain", "bold", [](auto& f) { return f.bold; }},
        {"<B>Bold</B>", "Bold", "Bold", [](auto& f) { return f.bold; }},
        {"<b><b>x</b>y</b>z", "xyz", "y", [](auto& f) { return f.bold; }},
        {"<size=40>big</size>small", "bigsmall", "small", [](auto& f) { return f.size == 20; }},
        {"<size=150%>x", "x", "x", [](auto& f) { return f.size == 30; }},
        {"<size=30><size=+4>x", "x", "x", [](auto& f) { return f.size == 34; }},
        {"<color=red>r</color>", "r", "r", [](auto& f) { return f.color == Color::red; }},
        {"<color=\"#00FF0080\">g", "g", "g",
         [](auto& f) { return std::abs(f.color.a - 128 / 255.0f) < 1e-6f; }},
        {"<b>never closed", "never closed", "never", [](auto& f) { return f.bold; }},
        {"x</b></color></style>y", "xy", "y", [](auto& f) { return !f.bold && f.styles.empty(); }},
        {"<style=\"Nope\">x</style>y", "xy", "x",
         [](auto& f) { return f.styles == Styles{"Nope"} && !f.bold; }},
        {"<i>x</i>", "<i>x</i>", "x", [](auto& f) { return !f.bold; }},
        {"a < b > c", "a < b > c", "b", [](auto&) { return true; }},
        {"<b", "<b", "<b", [](auto& f) { return !f.bold; }},
        {"<color=banana>x", "<color=banana>x", "x", [](auto& f) { return f.color == Color::gray; }},
        {"<size=-x>x", "<size=-x>x", "x", [](auto&) { return true; }},
        {"<noparse><b>x</b></noparse>", "<b>x</b>", "x", [](auto& f) { return !f.bold; }},
        {"<noparse><b>open", "<b>open", "open", [](auto& f) { return !f.bold; }},
    };
    for (const Case& c : cases) {
        RichText r = ParseRichText(c.markup, Base(), sheet);
        EXPECT_EQ(r.text, c.text) << c.markup;
        const TextSpan* s = r.SpanOf(c.piece);
        ASSERT_NE(s, nullptr) << c.markup;
        EXPECT_TRUE(c.check(s->format)) << c.markup;
        // The spans must tile the text: the first begins at 0, each next one where the last ended,
        // and the final one ends at the text's end. For "bold plain" that can be 0 to 4 and 4 to
        // 10. A gap would leave characters without a format, an overlap would give them two.
        size_t covered = 0;
        for (auto& span : r.spans) {
            EXPECT_EQ(span.begin, covered) << c.markup;
            covered = span.end;
        }
        EXPECT_EQ(covered, r.text.size()) << c.markup;
    }
}

// The names hold a known style, a size tag, bare angle brackets and both noparse tags. The closing
// noparse matters most: merely wrapping a name in noparse would let that one end the wrapper early
// and have the rest read as markup.
TEST(RichTextTest, EscapedNamesShowAsTypedInsideStyledLines) {
    StyleSheet sheet = TestSheet();
    for (std::string name :
         {"<style=\"Title\">Boss</style>", "</noparse><b>x", "<noparse>", "a<<b>>", "<size=200>"}) {
        RichText r = ParseRichText("<style=\"PropertyWhite\">" + EscapeRichText(name) + "</style> joined",
                                   Base(), sheet);
        EXPECT_EQ(r.text, name + " joined") << name;
        for (auto& s : r.spans) {
            // Escaping may cut a name into several spans, so each is judged by where it begins.
            // Those before the name's length belong to the name and keep the line's style; the one
            // at that length is " joined", where the style has closed.
            bool inName = s.begin < name.size();
            EXPECT_EQ(s.format.styles, inName ? Styles{"PropertyWhite"} : Styles{}) << name;
            EXPECT_FALSE(s.format.bold) << name;
            EXPECT_FLOAT_EQ(s.format.size, 20) << name;
        }
    }
}

using TextFixture = UiTest;

TEST_F(TextFixture, LabelsParseWithTheGameSheetUnlessRichTextIsOff) {
    // The ten styles the item texts name are defined, and each closes back to the plain look.
    for (const char* style : {"Title", "NameEpic", "NameRare", "NameLegendary", "PropertyWhite",
                              "PropertyBlue", "PropertyGreen", "PropertyRed", "Description", "Space"}) {
        EXPECT_NE(StyleSheet::Default().Find(style), nullptr) << style;
        RichText r = ParseRichText(std::string("<style=\"") + style + "\">a</style>b", Base());
        // The style must change at least something compared with the base, and the next check
        // needs its closing text to undo all of it, or the rest of an item's text would keep the
        // look.
        EXPECT_NE(r.SpanOf("a")->format, Base()) << style;
        EXPECT_EQ(r.SpanOf("b")->format, Base()) << style;
    }
    // The lookups and parses above must not have logged anything, which a style merely existing
    // would not show.
    EXPECT_TRUE(logs.empty());

    auto* label = Ui("Label", canvas)->AddComponent<Text>();
    label->SetText("<style=\"NameEpic\">Sword</style>");
    EXPECT_EQ(label->plainText(), "Sword");
    EXPECT_TRUE(label->spans().front().format.bold);
    // Switching rich text off must bring the raw markup back, so the label has to keep the string
    // it was given and not just the parsed result.
    label->SetRichText(false);
    EXPECT_EQ(label->plainText(), "<style=\"NameEpic\">Sword</style>");
}

TEST(StyleSheetTest, BrokenSheetsNameTheFault) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // A cut-off document, a missing "styles" field, an entry without "close", and a repeated name.
    // Entries count from 0, so the duplicate is reported at styles[1], the second one.
    for (
        Case c :
        {Case{"{", "not valid JSON"}, Case{R"({"style": []})", "field \"styles\""},
         Case{R"({"styles": [{"name": "A", "open": "<b>"}]})", "styles[0], field \"close\""},
         Case{
             R"({"styles": [{"name": "A", "open": "", "close": ""}, {"name": "A", "open": "", "close": ""}]})",
             "styles[1], field \"name\": style \"A\" is defined twice"}}) {
        try {
            StyleSheet::Parse(c.json, "styles.json");
            // Reached only when Parse returns without throwing.
            ADD_FAILURE() << c.json;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            // The message begins with the source name passed to Parse, so the reader knows which
            // file to open.
            EXPECT_TRUE(std::string(e.what()).starts_with("styles.json")) << e.what();
        }
    }
}

TEST(Utf8Test, TruncationCountsCodePointsAndNeverSplitsOne) {
    struct Case {
        std::string text;
        size_t max;
        std::string expected;
        size_t length;
    };
    // The limit and the length count code points, not bytes: cutting the second case to 2 keeps 3
    // bytes. Bad bytes turn into the replacement character EF BF BD, here one for each byte of a
    // cut-off or overlong sequence. Some literals are split before "b" because a hex escape takes
    // in every hex digit that follows it.
    for (const Case& c : {Case{"hello", 3, "hel", 5}, Case{"h\xC3\xA9llo", 2, "h\xC3\xA9", 5},
                          Case{"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 2, "\xE6\x97\xA5\xE6\x9C\xAC", 3},
                          Case{"a\xF0\x9F\x98\x80"
                               "b",
                               2, "a\xF0\x9F\x98\x80", 3},
                          Case{"abc", 10, "abc", 3}, Case{"", 4, "", 0},
                          Case{"a\xFF"
                               "b",
                               3,
                               "a\xEF\xBF\xBD"
                               "b",
                               3},
                          Case{"\xE6\x97", 5, "\xEF\xBF\xBD\xEF\xBF\xBD", 2},
                          Case{"\xC0\xAF", 5, "\xEF\xBF\xBD\xEF\xBF\xBD", 2}}) {
        // Replacement happens even when the text is shorter than the limit, so the result can have
        // more bytes than the input.
        EXPECT_EQ(TruncateUtf8(c.text, c.max), c.expected) << c.text;
        EXPECT_EQ(Utf8Length(c.text), c.length) << c.text;
    }
    std::string s = "a\xF0\x9F\x98\x80";
    // Removes the last code point with all four of its bytes; dropping one byte would leave a
    // broken sequence.
    Utf8PopBack(s);
    EXPECT_EQ(s, "a");
}

}  // namespace
}  // namespace uitest

#pragma once
// Rich text: named styles from a style sheet in content (<style="Title">…</style>), <b>, <u>,
// <color=#RRGGBB[AA]|name>, <size=N|N%|+N|-N> and <noparse>, nested and closed innermost first.
// Parsing yields the plain text and spans of uniform format over it. Text that did not come
// from the game's own data (players' names) goes through EscapeRichText first.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/Color.h"

namespace engine {

struct TextStyle {
    std::string name;
    std::string open;   // markup put in place of <style="name">
    std::string close;  // markup put in place of the </style> that closes it
};

class StyleSheet {
public:
    // {"styles": [{"name": "Title", "open": "<b>", "close": "</b>"}, ...]}. Throws
    // std::runtime_error naming the source, entry and field of the first fault.
    static StyleSheet Parse(std::string_view json, const std::string& source);
    static StyleSheet Load(const std::filesystem::path& path);
    // The game's sheet, content/ui/styles.json, read on first use. A missing or broken file is
    // logged once and gives an empty sheet, so texts still show, unstyled.
    static const StyleSheet& Default();

    const TextStyle* Find(std::string_view name) const;
    void Add(TextStyle style);  // replaces a style of the same name
    const std::vector<TextStyle>& styles() const { return styles_; }

private:
    std::vector<TextStyle> styles_;
};

struct TextFormat {
    bool bold = false;
    bool underline = false;
    Color color = Color::white;
    float size = 14;
    std::vector<std::string> styles;  // open styles, outermost first
    bool operator==(const TextFormat& o) const = default;
};

struct TextSpan {
    size_t begin = 0, end = 0;  // byte offsets into the plain text
    TextFormat format;
};

struct RichText {
    std::string text;
    std::vector<TextSpan> spans;  // cover the text in order, neighbours differ in format
    // The span holding the first byte of the first occurrence of `piece`; nullptr when absent.
    const TextSpan* SpanOf(std::string_view piece) const;
};

RichText ParseRichText(std::string_view markup, const TextFormat& base = {},
                       const StyleSheet& sheet = StyleSheet::Default());
// Makes any text show as itself inside rich text.
std::string EscapeRichText(std::string_view text);

}  // namespace engine

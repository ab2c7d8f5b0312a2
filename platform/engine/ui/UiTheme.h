#pragma once
// The toolkit's active colour scheme, fonts and skin, from the content's ui/theme.json:
//   {"colors": {"primary": [r, g, b, a], "secondary": "#RRGGBB[AA]"},
//    "fonts": {"regular": ["first.ttf", "fallback.ttc"], "bold": "path.ttf"},
//    "sprites": {"ui_button": {"shape": "rounded", "fill": ..., "edge": ..., "edgeWidth": 3,
//                              "radius": 10, "label": ...}}}
// Screens take their images' primary and secondary colours from it; the front end draws text
// with its fonts, each glyph in the first font that has it, and draws the skin's sprites as
// nine-slice frames (rounded) or shapes scaled to the image (ellipse, ring, glow). A sprite with
// a label colour is one labels sit on: the label must stand out from its fill by a contrast
// ratio of at least 4.5:1. A field at fault is said on stderr, naming the file and the field, and
// keeps its default (a sprite, a plain frame); without the file, or with one that is no JSON
// object, the colours are white, no font is named and there is no skin.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/Color.h"

namespace engine {

struct SkinSprite {
    enum class Shape { Rounded, Ellipse, Ring, Glow };
    Shape shape = Shape::Rounded;
    Color fill = Color::white;
    Color edge = Color::clear;
    float edgeWidth = 0;  // reference pixels, scaled with the canvas
    float radius = 0;     // corner radius (rounded), reference pixels
    std::optional<Color> label;
};

// What a sprite of the skin at fault draws as.
SkinSprite PlainFrame();

struct UiTheme {
    Color primary = Color::white;
    Color secondary = Color::white;
    // Each glyph is drawn in the first of these fonts that has it.
    std::vector<std::string> regularFonts, boldFonts;
    std::map<std::string, SkinSprite, std::less<>> sprites;
    // What was at fault in the file, a line each; the field at fault keeps its default.
    std::vector<std::string> problems;

    // Throws std::runtime_error naming the source when the text is not a JSON object; a field at
    // fault is named in `problems` and keeps its default.
    static UiTheme Parse(std::string_view text, const std::string& source);
    static UiTheme Load(const std::filesystem::path& path);
    // The content's theme, read once per content folder (again after a world reset).
    static const UiTheme& Active();
};

// WCAG's relative luminance of a colour (alpha ignored) and the contrast ratio of two, 1 to 21.
float RelativeLuminance(const Color& c);
float ContrastRatio(const Color& a, const Color& b);

// The least contrast ratio two colours meet to be read: labels, and the colours that hold them.
inline constexpr float kMinLabelContrast = 4.5f;

}  // namespace engine

#pragma once
// The toolkit's active colour scheme and fonts, from the content's ui/theme.json:
//   {"colors": {"primary": [r, g, b, a], "secondary": [r, g, b, a]},
//    "fonts": {"regular": "path.ttf", "bold": "path.ttf"}}
// Screens take their images' primary and secondary colours from it; the front end draws text with
// its fonts. Without the file, or with a broken one (logged, naming what is wrong), the colours
// are white and no font is named.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/engine/math/Color.h"

namespace engine {

struct UiTheme {
    Color primary = Color::white;
    Color secondary = Color::white;
    std::string regularFont, boldFont;

    // Throws std::runtime_error naming the source and the field at fault.
    static UiTheme Parse(std::string_view text, const std::string& source);
    static UiTheme Load(const std::filesystem::path& path);
    // The content's theme, read once per content folder (again after a world reset).
    static const UiTheme& Active();
};

}  // namespace engine

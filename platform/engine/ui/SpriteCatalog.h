#pragma once
// Every sprite the content may name: the skin's sprites of ui/theme.json and the icons of
// sprites/icons.json, a table of sprite name to an icon of the game-icons set and its colours:
//   {"icons": {"icon_w_iron_sword": {"icon": "broadsword", "color": "#E6E1D3",
//                                    "background": "#3B3026"}}}
// The icon is the SVG file sprites/game-icons/<icon>.svg, drawn in `color` over a rounded square
// of `background` (none: no square). An entry at fault, or whose file is missing, is said on
// stderr naming the file and the sprite and draws as a plain frame.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/Color.h"

namespace engine {

struct IconSprite {
    std::string icon;            // the set's name of the icon
    std::filesystem::path file;  // its SVG file
    Color color = Color::white;
    std::optional<Color> background;
};

struct SpriteCatalog {
    std::map<std::string, IconSprite, std::less<>> icons;
    std::vector<std::string> problems;  // a line each

    // `folder`: where the icons' files are (sprites/ of the content). Throws std::runtime_error
    // naming the source when the text is not a JSON object.
    static SpriteCatalog Parse(std::string_view text, const std::string& source,
                               const std::filesystem::path& folder);
    // The content's table, read once per content folder (again after a world reset).
    static const SpriteCatalog& Active();
    // What is wrong with a sprite name the content uses, empty when the skin or the icon table
    // has it.
    static std::string Check(std::string_view name);
};

}  // namespace engine

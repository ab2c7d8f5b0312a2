/*
 * Turns the icon table's JSON text into a map of sprite name to icon, colours and SVG path, and
 * answers whether a sprite name is known. Parse throws when the text is no JSON object; other
 * faults become lines in `problems`, and the entry is kept where its name is usable. Active reads
 * the content's table through a cache and logs its problems, while Check looks a name up in the
 * theme's sprites and then in that table.
 */
#include "platform/engine/ui/SpriteCatalog.h"

#include <cctype>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/system/ContentFile.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/ui/ContentFileCache.h"
#include "platform/engine/ui/UiTheme.h"

namespace engine {

namespace {

using nlohmann::json;

constexpr size_t kMaxIcons = 4096;
// Bounds, in bytes, both the sprite names of the table and the icon names they point to.
constexpr size_t kMaxName = 128;

// An icon's name as the set spells it: lower-case words and digits joined by '-', so it names a
// file of the folder and nothing else.
bool IconName(const std::string& s) {
    if (s.empty() || s.size() > kMaxName || s.front() == '-') return false;
    // The loop variable is unsigned because std::islower and std::isdigit are undefined for
    // negative values, which a plain char holding a UTF-8 byte can have.
    for (unsigned char c : s)
        if (!std::islower(c) && !std::isdigit(c) && c != '-') return false;
    return true;
}

// Gives the cache a two-argument Parse like UiTheme's by fixing the folder to the content's
// sprites/. This Parse hides the base's, so the call names SpriteCatalog outright, and the result
// is assigned to the base part alone.
struct Loaded : SpriteCatalog {
    static Loaded Parse(std::string_view text, const std::string& source) {
        Loaded l;
        static_cast<SpriteCatalog&>(l) = SpriteCatalog::Parse(text, source, Paths::ContentDir() / "sprites");
        return l;
    }
};

}  // namespace

SpriteCatalog SpriteCatalog::Parse(std::string_view text, const std::string& source,
                                   const std::filesystem::path& folder) {
    json doc;
    try {
        doc = ParseContentJson(text);
    } catch (const std::exception& e) {
        throw std::runtime_error(source + ": not valid JSON: " + e.what());
    }
    if (!doc.is_object()) throw std::runtime_error(source + ": expected an object");
    SpriteCatalog catalog;
    auto say = [&](const std::string& where, const std::string& why) {
        catalog.problems.push_back(source + ": " + where + ": " + why);
    };
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "icons" && it.key() != "source") say(it.key(), "unknown field (icons, source)");
    // `contains` goes first because operator[] on a json that is not const would insert a null
    // member for an absent key.
    if (!doc.contains("icons") || !doc["icons"].is_object()) {
        say("icons", "expected an object of sprite name to icon");
        return catalog;
    }
    const json& icons = doc["icons"];
    if (icons.size() > kMaxIcons) {
        say("icons", "more than " + std::to_string(kMaxIcons) + " icons");
        return catalog;
    }
    for (auto it = icons.begin(); it != icons.end(); ++it) {
        const std::string where = "icons." + it.key();
        if (it.key().empty() || it.key().size() > kMaxName) {
            say(where, "a sprite's name takes 1 to " + std::to_string(kMaxName) + " bytes");
            continue;
        }
        IconSprite icon;
        bool ok = it->is_object();
        if (!ok) say(where, "expected an object");
        // A value that is not an object has no fields to walk, so `ok` is tested before the
        // default iterator could be compared. A bad value clears `ok` and ends the walk at that
        // field; an unknown field is reported but leaves the entry usable.
        for (auto f = ok ? it->begin() : json::const_iterator(); ok && f != it->end(); ++f) {
            const std::string field = where + "." + f.key();
            if (f.key() == "icon") {
                if (!f->is_string() || !IconName(f->get<std::string>())) {
                    say(field, "expected the name of an icon of the set (lower-case words joined by '-')");
                    ok = false;
                } else {
                    icon.icon = f->get<std::string>();
                }
            } else if (f.key() == "color" || f.key() == "background") {
                std::optional<Color> c;
                if (f->is_string()) c = ParseHtmlColorF(f->get_ref<const std::string&>());
                if (!c) {
                    say(field, "expected \"#RRGGBB\" or \"#RRGGBBAA\"");
                    ok = false;
                } else if (f.key() == "color") {
                    icon.color = *c;
                } else {
                    icon.background = *c;
                }
            } else {
                say(field, "unknown field (icon, color, background)");
            }
        }
        // Asked only while `ok` holds, so an entry whose icon was already refused is not reported
        // a second time.
        if (ok && icon.icon.empty()) {
            say(where, "names no icon");
            ok = false;
        }
        if (ok) {
            // Set for sound entries alone; one at fault keeps an empty path. With folder "sprites"
            // and icon "broadsword" this gives sprites/game-icons/broadsword.svg.
            icon.file = folder / "game-icons" / (icon.icon + ".svg");
            // With an error_code the check does not throw on a file system error; such a file
            // counts as missing.
            std::error_code ec;
            if (!std::filesystem::is_regular_file(icon.file, ec))
                say(where, icon.file.string() + " is missing; a plain frame stands in");
        }
        // An entry at fault is still the content's sprite: it draws as a plain frame.
        catalog.icons.emplace(it.key(), std::move(icon));
    }
    return catalog;
}

const SpriteCatalog& SpriteCatalog::Active() {
    static ContentFileCache<Loaded> cache("sprites/icons.json", true, "icon table not loaded, no icons: ");
    const SpriteCatalog& catalog = cache.Get();
    static std::vector<std::string> said;
    // The whole list is compared, so repeated calls stay quiet until a reload changes it, and then
    // the full new list is logged.
    if (said != catalog.problems) {
        for (const std::string& p : catalog.problems) Debug::LogAlways(LogType::Error, p);
        said = catalog.problems;
    }
    return catalog;
}

// An entry at fault also passes, since Parse keeps it in the map and has reported it already.
std::string SpriteCatalog::Check(std::string_view name) {
    if (name.empty()) return "names no sprite";
    if (UiTheme::Active().sprites.contains(name) || Active().icons.contains(name)) return {};
    return "'" + std::string(name) +
           "' is neither a sprite of ui/theme.json nor an icon of sprites/icons.json";
}

}  // namespace engine

/*
 * Reads the UI theme (two colours, two font lists and the skin's sprites) from JSON. Parse walks
 * the groups and hands each value to Reader, which checks it and, on a fault, records a line in
 * the theme's `problems` and throws Fault to leave that value. Parse catches Fault around each
 * read, so the rest of the file still counts. Active serves the content's theme through a cache
 * and logs its problems. The luminance and contrast functions let a sprite's label be checked
 * against its fill.
 */
#include "platform/engine/ui/UiTheme.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/system/ContentFile.h"
#include "platform/engine/ui/ContentFileCache.h"

namespace engine {

namespace {

using nlohmann::json;

constexpr size_t kMaxFontPath = 4096;
constexpr size_t kMaxFonts = 8;
constexpr size_t kMaxSprites = 256;
constexpr size_t kMaxSpriteName = 128;
// Whole numbers, because ReadNumber prints its bound as an int: 64 shows as "0..64".
constexpr float kMaxEdge = 64, kMaxRadius = 256;

// A fault inside a group costs only its field, which keeps its default (a sprite at fault draws
// as a plain frame); each is said once. A file that is no JSON object is refused whole.
struct Fault {};

// Both members are references: a fault is written straight into the theme being built, even from
// these const methods, and the reader must not outlive either object.
struct Reader {
    const std::string& source;
    std::vector<std::string>& problems;
    // The message is stored before the throw, so Fault carries nothing. Fault is no
    // std::exception, so a call must run inside Parse's `field`, which catches it.
    [[noreturn]] void Fail(const std::string& field, const std::string& why) const {
        problems.push_back(source + ": field \"" + field + "\": " + why);
        throw Fault{};
    }
    Color ReadColor(const json& c, const std::string& field) const {
        if (c.is_string()) {
            if (auto parsed = ParseHtmlColorF(c.get_ref<const std::string&>())) return *parsed;
            // Fail does not return, so a string that is no colour never reaches the array checks
            // below.
            Fail(field, "expected \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
        }
        if (!c.is_array() || c.size() != 4) Fail(field, "expected [r, g, b, a]");
        float v[4];
        for (size_t i = 0; i < 4; ++i) {
            if (!c[i].is_number()) Fail(field, "expected [r, g, b, a] of numbers");
            // The range is checked on the double, before narrowing: 1.00000001 is refused here but
            // would round to exactly 1 as a float.
            const double d = c[i].get<double>();
            if (!std::isfinite(d) || d < 0 || d > 1) Fail(field, "each part must be within 0..1");
            v[i] = static_cast<float>(d);
        }
        return Color(v[0], v[1], v[2], v[3]);
    }
    float ReadNumber(const json& v, const std::string& field, float most) const {
        if (!v.is_number()) Fail(field, "expected a number");
        const double d = v.get<double>();
        if (!std::isfinite(d) || d < 0 || d > most)
            Fail(field, "must be within 0.." + std::to_string(int(most)));
        return static_cast<float>(d);
    }
    std::vector<std::string> ReadFonts(const json& f, const std::string& field) const {
        std::vector<std::string> out;
        // A lone value is wrapped in a list, so both spellings take the same checks: "a.ttf"
        // becomes ["a.ttf"], and 5 becomes [5] and fails as no file path. An empty list is
        // refused.
        const json list = f.is_array() ? f : json::array({f});
        if (list.empty() || list.size() > kMaxFonts)
            Fail(field, "expected a file path or a list of 1 to " + std::to_string(kMaxFonts));
        for (const json& p : list) {
            if (!p.is_string() || p.get_ref<const std::string&>().empty())
                Fail(field, "expected a file path");
            const std::string& path = p.get_ref<const std::string&>();
            // A JSON string can hold a NUL character, at which a C file call would cut the path
            // short.
            if (path.size() > kMaxFontPath || path.find('\0') != std::string::npos)
                Fail(field, "not a usable file path");
            out.push_back(path);
        }
        return out;
    }
    // The first fault throws out of the whole sprite, unknown fields included, so no half-read
    // sprite is returned and later faults in it go unreported.
    SkinSprite ReadSprite(const json& s, const std::string& field) const {
        if (!s.is_object()) Fail(field, "expected an object");
        SkinSprite sprite;
        for (auto it = s.begin(); it != s.end(); ++it) {
            const std::string f = field + "." + it.key();
            if (it.key() == "shape") {
                static constexpr std::pair<const char*, SkinSprite::Shape> kShapes[] = {
                    {"rounded", SkinSprite::Shape::Rounded},
                    {"ellipse", SkinSprite::Shape::Ellipse},
                    {"ring", SkinSprite::Shape::Ring},
                    {"glow", SkinSprite::Shape::Glow}};
                const auto* found = std::find_if(std::begin(kShapes), std::end(kShapes), [&](const auto& k) {
                    // The type is tested first because get_ref throws json's own exception on
                    // other types, which `field` does not catch. A value that is no string thus
                    // matches no shape and fails below.
                    return it->is_string() && it->get_ref<const std::string&>() == k.first;
                });
                if (found == std::end(kShapes)) Fail(f, "expected rounded, ellipse, ring or glow");
                sprite.shape = found->second;
            } else if (it.key() == "fill") {
                sprite.fill = ReadColor(*it, f);
            } else if (it.key() == "edge") {
                sprite.edge = ReadColor(*it, f);
            } else if (it.key() == "label") {
                sprite.label = ReadColor(*it, f);
            } else if (it.key() == "edgeWidth") {
                sprite.edgeWidth = ReadNumber(*it, f, kMaxEdge);
            } else if (it.key() == "radius") {
                sprite.radius = ReadNumber(*it, f, kMaxRadius);
            } else {
                Fail(f, "unknown field (shape, fill, edge, edgeWidth, radius, label)");
            }
        }
        // Done after the loop because it needs the final fill, whichever order the fields come in;
        // with no fill given, the default one is used.
        if (sprite.label) {
            // A translucent fill shows what lies behind it: the label must read over black and white.
            float worst = 21;
            for (const Color& behind : {Color::black, Color::white}) {
                // Blends the fill over the backdrop. A black fill at alpha 0.5 is seen as 0 over
                // black and 0.5 over white; a white label then has ratios of 21 and about 3.98,
                // and the lower one is judged.
                const float a = sprite.fill.a;
                const Color seen{sprite.fill.r * a + behind.r * (1 - a),
                                 sprite.fill.g * a + behind.g * (1 - a),
                                 sprite.fill.b * a + behind.b * (1 - a), 1};
                worst = std::min(worst, ContrastRatio(*sprite.label, seen));
            }
            if (worst < kMinLabelContrast) {
                char ratio[32];
                std::snprintf(ratio, sizeof ratio, "%.2f", worst);
                Fail(field + ".label", std::string("stands out from the fill by ") + ratio +
                                           ":1, less than the 4.5:1 a label needs");
            }
        }
        return sprite;
    }
};

}  // namespace

// Gives 0 for black and 1 for white, as the three weights add up to 1. Alpha is ignored, so a
// translucent colour must be blended with its backdrop first, as ReadSprite does.
float RelativeLuminance(const Color& c) {
    auto channel = [](float v) {
        // A NaN or infinite channel counts as 0, and others are clamped to 0..1 before the curve.
        v = std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f);
        // Undoes the sRGB curve, which is a straight line near black and a power above it: 0.5
        // becomes about 0.214.
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

// The lighter colour goes on top, so the order of the arguments does not matter and the result
// lies within 1..21. Adding 0.05 keeps the divisor above zero for black.
float ContrastRatio(const Color& a, const Color& b) {
    const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

UiTheme UiTheme::Parse(std::string_view text, const std::string& source) {
    json doc;
    try {
        doc = ParseContentJson(text);
    } catch (const std::exception& e) {
        throw std::runtime_error(source + ": not valid JSON: " + e.what());
    }
    if (!doc.is_object()) throw std::runtime_error(source + ": field \"\": expected an object");
    UiTheme theme;
    const Reader r{source, theme.problems};
    // Runs one field's reading; a fault leaves the field as it was.
    auto field = [](auto&& read) {
        try {
            read();
        } catch (const Fault&) {
        }
    };
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const json& group = *it;
        const std::string& key = it.key();
        // `continue` cannot leave the outer loop from inside the lambda, so the test below repeats
        // the conditions that make a group unreadable. An unknown group that is an object passes
        // that test, but no branch of the inner loop reads it.
        field([&] {
            if (key != "colors" && key != "fonts" && key != "sprites") r.Fail(key, "unknown field");
            if (!group.is_object()) r.Fail(key, "expected an object");
            if (key == "sprites" && group.size() > kMaxSprites)
                r.Fail(key, "more than " + std::to_string(kMaxSprites) + " sprites");
        });
        if (!group.is_object() || (key == "sprites" && group.size() > kMaxSprites)) continue;
        for (auto f = group.begin(); f != group.end(); ++f) {
            const std::string name = key + "." + f.key();
            if (key == "colors") {
                field([&] {
                    // Null marks an unknown key, and Fail throws before it could be written
                    // through. The colour is assigned after ReadColor has returned, so a bad value
                    // leaves the default in place.
                    Color* out = f.key() == "primary"     ? &theme.primary
                                 : f.key() == "secondary" ? &theme.secondary
                                                          : nullptr;
                    if (!out) r.Fail(name, "unknown colour (primary, secondary)");
                    *out = r.ReadColor(*f, name);
                });
            } else if (key == "fonts") {
                field([&] {
                    auto* out = f.key() == "regular" ? &theme.regularFonts
                                : f.key() == "bold"  ? &theme.boldFonts
                                                     : nullptr;
                    if (!out) r.Fail(name, "unknown font (regular, bold)");
                    *out = r.ReadFonts(*f, name);
                });
            } else if (key == "sprites") {
                if (f.key().empty() || f.key().size() > kMaxSpriteName) {
                    // Here `field` catches the Fault that Fail throws, so control reaches the
                    // `continue` after it.
                    field([&] {
                        r.Fail(name,
                               "a sprite's name takes 1 to " + std::to_string(kMaxSpriteName) + " bytes");
                    });
                    continue;
                }
                // A sprite at fault is still the content's: it draws as a plain frame.
                // Read into storage of its own: an optimizer may build a returned value in the
                // assigned-to object, so a fault halfway would leave a half-read sprite.
                std::optional<SkinSprite> read;
                field([&] { read.emplace(r.ReadSprite(*f, name)); });
                theme.sprites.emplace(f.key(), read ? *read : PlainFrame());
            }
        }
    }
    return theme;
}

// Shape and radius keep SkinSprite's defaults, and there is no label colour to check.
SkinSprite PlainFrame() {
    SkinSprite s;
    s.fill = Color(0.1f, 0.1f, 0.12f, 0.9f);
    s.edge = Color(0.85f, 0.85f, 0.85f, 1);
    s.edgeWidth = 2;
    return s;
}

// Reads the file at each call and logs nothing, unlike Active, so the caller has to look at
// `problems`. The path becomes the prefix of the messages.
UiTheme UiTheme::Load(const std::filesystem::path& path) {
    return Parse(ReadToolkitFile(path), path.string());
}

const UiTheme& UiTheme::Active() {
    static ContentFileCache<UiTheme> cache("ui/theme.json", true,
                                           "UI theme not loaded, white images, no fonts and no skin: ");
    const UiTheme& theme = cache.Get();
    // Each fault is said once, not at every look.
    static std::vector<std::string> said;
    // When a reload brings a different list, the whole of it is logged, including lines said
    // before.
    if (said != theme.problems) {
        for (const std::string& p : theme.problems) Debug::LogAlways(LogType::Error, p);
        said = theme.problems;
    }
    return theme;
}

}  // namespace engine

#include "platform/engine/ui/UiTheme.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/system/BoundedJson.h"
#include "platform/engine/ui/ContentFileCache.h"

namespace engine {

namespace {
constexpr size_t kMaxFontPath = 4096;
}  // namespace

UiTheme UiTheme::Parse(std::string_view text, const std::string& source) {
    using nlohmann::json;
    json doc;
    try {
        doc = ParseJson(text);
    } catch (const std::exception& e) {
        throw std::runtime_error(source + ": not valid JSON: " + e.what());
    }
    auto fail = [&](const std::string& field, const std::string& why) {
        throw std::runtime_error(source + ": field \"" + field + "\": " + why);
    };
    if (!doc.is_object()) fail("", "expected an object");
    UiTheme theme;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const json& group = *it;
        if (it.key() != "colors" && it.key() != "fonts") fail(it.key(), "unknown field");
        if (!group.is_object()) fail(it.key(), "expected an object");
        for (auto f = group.begin(); f != group.end(); ++f) {
            const std::string field = it.key() + "." + f.key();
            if (it.key() == "colors") {
                Color* out = f.key() == "primary"     ? &theme.primary
                             : f.key() == "secondary" ? &theme.secondary
                                                      : nullptr;
                if (!out) fail(field, "unknown colour (primary, secondary)");
                const json& c = *f;
                if (!c.is_array() || c.size() != 4) fail(field, "expected [r, g, b, a]");
                float v[4];
                for (size_t i = 0; i < 4; ++i) {
                    if (!c[i].is_number()) fail(field, "expected [r, g, b, a] of numbers");
                    v[i] = c[i].get<float>();
                    if (!std::isfinite(v[i]) || v[i] < 0 || v[i] > 1)
                        fail(field, "each part must be within 0..1");
                }
                *out = Color(v[0], v[1], v[2], v[3]);
            } else {
                std::string* out = f.key() == "regular" ? &theme.regularFont
                                   : f.key() == "bold"  ? &theme.boldFont
                                                        : nullptr;
                if (!out) fail(field, "unknown font (regular, bold)");
                if (!f->is_string() || f->get_ref<const std::string&>().empty())
                    fail(field, "expected a file path");
                *out = f->get<std::string>();
                if (out->size() > kMaxFontPath || out->find('\0') != std::string::npos)
                    fail(field, "not a usable file path");
            }
        }
    }
    return theme;
}

UiTheme UiTheme::Load(const std::filesystem::path& path) {
    return Parse(ReadToolkitFile(path), path.string());
}

const UiTheme& UiTheme::Active() {
    static ContentFileCache<UiTheme> cache("ui/theme.json", true,
                                           "UI theme not loaded, white images and no fonts: ");
    return cache.Get();
}

}  // namespace engine

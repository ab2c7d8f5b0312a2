/*
 * Turns markup into plain text plus format spans, with a style sheet read from JSON whose styles
 * stand for pieces of markup. Feed scans for tags, Tag updates the open formats, and Emit appends
 * text under whatever Current() gives. A style tag sends its open or close markup back through
 * Feed, so it acts on the same state as the text around it. Tags that are not understood show as
 * text, while a malformed sheet throws with the place of the error. EscapeRichText writes text so
 * that Feed gives it back literally.
 */
#include "platform/engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/system/ContentFile.h"
#include "platform/engine/ui/ContentFileCache.h"

namespace engine {

// ---- Style sheet -----------------------------------------------------------------------------

StyleSheet StyleSheet::Parse(std::string_view text, const std::string& source) {
    using nlohmann::json;
    json doc;
    try {
        doc = ParseContentJson(text);
    } catch (const std::exception& e) {
        throw std::runtime_error(source + ": not valid JSON: " + e.what());
    }
    if (!doc.is_object() || !doc.contains("styles") || !doc["styles"].is_array())
        throw std::runtime_error(source + ": field \"styles\": expected an array of styles");
    StyleSheet sheet;
    const json& list = doc["styles"];
    for (size_t i = 0; i < list.size(); ++i) {
        // Throws on each call, so the checks below need no return. The index counts from 0: a bad
        // third entry reads styles[2], field "open": expected a string.
        auto fail = [&](const char* field, const std::string& why) {
            throw std::runtime_error(source + ": styles[" + std::to_string(i) + "], field \"" + field +
                                     "\": " + why);
        };
        const json& e = list[i];
        if (!e.is_object()) fail("", "expected an object");
        for (const char* field : {"name", "open", "close"})
            if (!e.contains(field) || !e[field].is_string()) fail(field, "expected a string");
        TextStyle style{e["name"].get<std::string>(), e["open"].get<std::string>(),
                        e["close"].get<std::string>()};
        if (style.name.empty()) fail("name", "must not be empty");
        // Find sees the styles added so far, so the second of two equal names is reported. Add, in
        // contrast, replaces the first.
        if (sheet.Find(style.name)) fail("name", "style \"" + style.name + "\" is defined twice");
        sheet.styles_.push_back(std::move(style));
    }
    return sheet;
}

StyleSheet StyleSheet::Load(const std::filesystem::path& path) {
    return Parse(ReadToolkitFile(path), path.string());
}

const StyleSheet& StyleSheet::Default() {
    static ContentFileCache<StyleSheet> cache("ui/styles.json", false, "Text styles not loaded: ");
    return cache.Get();
}

// Names match with their case. The pointer goes into styles_, so don't hold it across an Add.
const TextStyle* StyleSheet::Find(std::string_view name) const {
    for (auto& s : styles_)
        if (s.name == name) return &s;
    return nullptr;
}

void StyleSheet::Add(TextStyle style) {
    for (auto& s : styles_)
        if (s.name == style.name) {
            s = std::move(style);
            return;
        }
    styles_.push_back(std::move(style));
}

// ---- Parser ----------------------------------------------------------------------------------

namespace {

// Counted from the opening to the closing bracket, so up to 127 characters fit between them; a
// longer run is text.
constexpr size_t kMaxTagLength = 128;
constexpr int kMaxStyleDepth = 4;  // styles whose markup opens styles; guards a sheet that loops

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower needs an unsigned char value; a negative char, as UTF-8 bytes can be, would be
    // undefined behaviour.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Unquote(std::string_view v) {
    // Needs two characters, so a lone quote is not taken for both ends of a pair.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

std::optional<Color> ParseColorValue(std::string_view v) {
    v = Unquote(v);
    if (!v.empty() && v[0] == '#') return ParseHtmlColorF(v);
    static const std::map<std::string, Color, std::less<>> named = {
        {"black", Color::black},
        {"blue", Color::blue},
        {"green", Color::green},
        {"orange", Color(1.0f, 0.5f, 0.0f)},
        {"purple", Color(0.627451f, 0.1254902f, 0.9411765f)},
        {"red", Color::red},
        {"white", Color::white},
        {"yellow", Color::yellow},
    };
    auto it = named.find(Lower(v));
    if (it == named.end()) return std::nullopt;
    return it->second;
}

std::optional<float> ParseNumber(std::string_view v) {
    float f = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
    // The whole value must be a number, so 12pt and an empty value fail. from_chars also reads inf
    // and nan, which isfinite rejects.
    if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(f)) return std::nullopt;
    return f;
}

// Holds the output so far and the formats now open. Colours and sizes are stacks: the innermost
// open tag wins, and closing it brings back the one outside. Nested Feed calls share all of this
// state.
class Parser {
public:
    Parser(const TextFormat& base, const StyleSheet& sheet) : base_(base), sheet_(sheet) {}

    void Feed(std::string_view s, int depth) {
        size_t i = 0;
        while (i < s.size()) {
            if (s[i] == '<') {
                size_t close = s.find('>', i + 1);
                size_t nextOpen = s.find('<', i + 1);
                // Another opening bracket before the closing one means this one is plain text, as
                // in "1 < 2" followed by a tag.
                if (close != std::string_view::npos && close - i <= kMaxTagLength &&
                    (nextOpen == std::string_view::npos || nextOpen > close)) {
                    std::string_view inner = s.substr(i + 1, close - i - 1);
                    if (Lower(inner) == "noparse") {
                        size_t from = close + 1;
                        // Nothing up to the closing tag is read as markup, and without one the
                        // rest of the input is literal. The 10 added below is the closing tag's
                        // length.
                        size_t end = FindNoCase(s, "</noparse>", from);
                        Emit(s.substr(from,
                                      end == std::string_view::npos ? std::string_view::npos : end - from));
                        i = end == std::string_view::npos ? s.size() : end + 10;
                        continue;
                    }
                    if (Tag(inner, depth)) {
                        i = close + 1;
                        continue;
                    }
                }
            }
            // Searches from i + 1, so a rejected bracket goes out as text and the scan moves on.
            size_t next = s.find('<', i + 1);
            Emit(s.substr(i, next == std::string_view::npos ? std::string_view::npos : next - i));
            i = next == std::string_view::npos ? s.size() : next;
        }
    }

    // Moves the result out, so call it once, after the last Feed.
    RichText Finish() {
        RichText out;
        out.text = std::move(text_);
        out.spans = std::move(spans_);
        return out;
    }

private:
    // `what` is lower case.
    static size_t FindNoCase(std::string_view s, std::string_view what, size_t from) {
        for (size_t i = from; i + what.size() <= s.size(); ++i) {
            size_t k = 0;
            while (k < what.size() && std::tolower(static_cast<unsigned char>(s[i + k])) == what[k]) ++k;
            if (k == what.size()) return i;
        }
        return std::string_view::npos;
    }

    TextFormat Current() const {
        TextFormat f = base_;
        f.bold = base_.bold || bold_ > 0;
        f.underline = base_.underline || underline_ > 0;
        if (!colors_.empty()) f.color = colors_.back();
        if (!sizes_.empty()) f.size = sizes_.back();
        for (auto& s : styles_) f.styles.push_back(s);
        return f;
    }

    void Emit(std::string_view piece) {
        if (piece.empty()) return;
        TextFormat f = Current();
        size_t begin = text_.size();
        text_.append(piece);
        // Extends the last span when the format is the same, so escaped text or an empty pair of
        // tags doesn't split it. Spans stay in order, half open and without gaps.
        if (!spans_.empty() && spans_.back().format == f && spans_.back().end == begin)
            spans_.back().end = text_.size();
        else
            spans_.push_back(TextSpan{begin, text_.size(), std::move(f)});
    }

    // Applies one tag; false when it is not markup (it then shows as text).
    bool Tag(std::string_view inner, int depth) {
        bool closing = !inner.empty() && inner[0] == '/';
        if (closing) inner.remove_prefix(1);
        size_t eq = inner.find('=');
        std::string name = Lower(inner.substr(0, eq));
        std::string_view value = eq == std::string_view::npos ? std::string_view() : inner.substr(eq + 1);
        // A close with nothing open is swallowed: it changes nothing and does not show as text.
        if (closing) {
            if (eq != std::string_view::npos) return false;
            if (name == "b")
                bold_ = std::max(0, bold_ - 1);
            else if (name == "u")
                underline_ = std::max(0, underline_ - 1);
            else if (name == "color") {
                if (!colors_.empty()) colors_.pop_back();
            } else if (name == "size") {
                if (!sizes_.empty()) sizes_.pop_back();
            } else if (name == "style")
                CloseStyle(depth);
            else
                return false;
            return true;
        }
        if (eq == std::string_view::npos) {
            if (name == "b")
                ++bold_;
            else if (name == "u")
                ++underline_;
            else
                return false;
            return true;
        }
        if (name == "color") {
            auto c = ParseColorValue(value);
            // Fails before the push, so a bad value leaves the stack as it was and the tag shows
            // as text.
            if (!c) return false;
            colors_.push_back(*c);
            return true;
        }
        if (name == "size") {
            auto size = ParseSize(Unquote(value));
            if (!size) return false;
            sizes_.push_back(*size);
            return true;
        }
        if (name == "style") {
            std::string styleName(Unquote(value));
            if (styleName.empty()) return false;
            // Pushed before the markup runs, so text in that markup carries the name. A name the
            // sheet lacks is kept as well, with no markup applied.
            styles_.push_back(styleName);
            const TextStyle* style = sheet_.Find(styleName);
            // The input itself is depth 0, so style markup nests four deep at most; beyond that
            // the name is recorded but its markup is skipped.
            if (style && depth < kMaxStyleDepth) Feed(style->open, depth + 1);
            return true;
        }
        return false;
    }

    void CloseStyle(int depth) {
        if (styles_.empty()) return;
        const TextStyle* style = sheet_.Find(styles_.back());
        // Popped before the close markup runs, so a closing style tag inside it acts on the style
        // outside.
        styles_.pop_back();
        if (style && depth < kMaxStyleDepth) Feed(style->close, depth + 1);
    }

    // A percentage is of the base size, a signed number is relative to the current size, a bare
    // one is absolute. With base 20 inside a size of 30, 50% gives 10, +4 gives 34, -40 gives 0
    // and 12px gives 12.
    std::optional<float> ParseSize(std::string_view v) const {
        float current = sizes_.empty() ? base_.size : sizes_.back();
        if (v.ends_with("px")) v.remove_suffix(2);
        if (v.ends_with('%')) {
            auto pct = ParseNumber(v.substr(0, v.size() - 1));
            if (!pct || *pct < 0) return std::nullopt;
            return base_.size * *pct / 100.0f;
        }
        if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
            auto d = ParseNumber(v.substr(1));
            if (!d) return std::nullopt;
            return std::max(0.0f, current + (v[0] == '+' ? *d : -*d));
        }
        auto n = ParseNumber(v);
        if (!n || *n < 0) return std::nullopt;
        return *n;
    }

    TextFormat base_;
    const StyleSheet& sheet_;
    std::string text_;
    std::vector<TextSpan> spans_;
    // Counts rather than flags, so with two nested b tags the first close leaves the text bold.
    int bold_ = 0, underline_ = 0;
    std::vector<Color> colors_;
    std::vector<float> sizes_;
    std::vector<std::string> styles_;
};

}  // namespace

RichText ParseRichText(std::string_view markup, const TextFormat& base, const StyleSheet& sheet) {
    Parser p(base, sheet);
    p.Feed(markup, 0);
    return p.Finish();
}

std::string EscapeRichText(std::string_view text) {
    // Every '<' becomes a literal one, so no tag (not even </noparse>) can form.
    std::string out;
    // A lower bound: each opening bracket adds 19 characters more.
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            out += "<noparse><</noparse>";
        else
            out += c;
    }
    return out;
}

const TextSpan* RichText::SpanOf(std::string_view piece) const {
    // Takes the first occurrence; the result is the span holding its first character, even if the
    // piece runs past that span's end.
    size_t at = text.find(piece);
    if (at == std::string::npos) return nullptr;
    for (auto& s : spans)
        if (at >= s.begin && at < s.end) return &s;
    return nullptr;
}

}  // namespace engine

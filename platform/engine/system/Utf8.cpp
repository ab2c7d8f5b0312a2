/*
 * Decodes, encodes, counts, cuts and filters UTF-8 text. The functions that walk a text all step
 * by the length DecodeUtf8 reports, which is at least 1 even for a bad byte, so each loop ends.
 * Bad bytes become U+FFFD whenever text is rebuilt, which makes the output valid whatever came in.
 */
#include "platform/engine/system/Utf8.h"

namespace engine {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
bool Continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
}  // namespace

// Needs pos < text.size(), since the first byte is read unchecked. The lead byte gives the
// sequence length and the top bits; each further byte adds six. E2 82 AC starts with 2, then gives
// 0x82, then 0x20AC.
char32_t DecodeUtf8(std::string_view text, size_t pos, size_t* length) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    unsigned char c = byte(0);
    *length = 1;
    if (c < 0x80) return c;
    size_t n;
    char32_t cp, min;
    if ((c & 0xE0) == 0xC0)
        n = 2, cp = c & 0x1F, min = 0x80;
    else if ((c & 0xF0) == 0xE0)
        n = 3, cp = c & 0x0F, min = 0x800;
    else if ((c & 0xF8) == 0xF0)
        n = 4, cp = c & 0x07, min = 0x10000;
    else
        return kReplacement;
    // A sequence cut off by the end of the text counts as one bad byte, and the check keeps the
    // loop below inside the view.
    if (pos + n > text.size()) return kReplacement;
    for (size_t i = 1; i < n; ++i) {
        if (!Continuation(byte(i))) return kReplacement;
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and values past the last plane are not characters.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    *length = n;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Surrogates and values past 0x10FFFF have no UTF-8 form, so they are written as U+FFFD.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // 0xE9 becomes C3 A9: the top bits 3 go into the lead byte, the low six bits 0x29 into the
        // second.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

size_t Utf8Length(std::string_view text) {
    size_t n = 0, len = 0;
    for (size_t i = 0; i < text.size(); i += len, ++n) DecodeUtf8(text, i, &len);
    return n;
}

std::string TruncateUtf8(std::string_view text, size_t maxCodePoints) {
    std::string out;
    size_t len = 0;
    for (size_t i = 0, n = 0; i < text.size() && n < maxCodePoints; i += len, ++n) {
        DecodeUtf8(text, i, &len);
        // Only ASCII is well formed at length 1, so a high byte of length 1 is a bad one. A U+FFFD
        // really present in the text has length 3 and is copied as it is.
        bool malformed = len == 1 && static_cast<unsigned char>(text[i]) >= 0x80;
        if (malformed)
            AppendUtf8(out, kReplacement);
        else
            out.append(text.substr(i, len));
    }
    return out;
}

void Utf8PopBack(std::string& text) {
    if (text.empty()) return;
    // Step back over continuation bytes to a lead byte, then keep it only if it decodes whole.
    size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && Continuation(static_cast<unsigned char>(text[start])))
        --start;
    size_t len = 0;
    DecodeUtf8(text, start, &len);
    // A whole character ending exactly at the end goes in one piece: "a" plus E2 82 AC shrinks to
    // size 1. Otherwise the tail is malformed and only its last byte goes.
    text.resize(start + len == text.size() ? start : text.size() - 1);
}

bool IsValidUtf8(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        size_t length = 0;
        if (DecodeUtf8(text, pos, &length) == kReplacement && length == 1) return false;
        pos += length;
    }
    return true;
}

bool IsUnprintable(char32_t c) {
    // Cc, then Cf (Unicode 15), then Zl and Zp.
    struct Range {
        char32_t first, last;
    };
    static constexpr Range kRanges[] = {
        {0x0000, 0x001F},   {0x007F, 0x009F},   {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},
        {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
        {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},
        {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3},
        {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
    };
    for (const Range& r : kRanges)
        if (c >= r.first && c <= r.last) return true;
    return false;
}

std::string ShownName(std::string_view text, size_t maxCodePoints) {
    // Filtering comes first, so invisible characters do not use up the length limit.
    return TruncateUtf8(RemoveUnprintable(text), maxCodePoints);
}

std::string RemoveUnprintable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        size_t length = 0;
        const char32_t c = DecodeUtf8(text, pos, &length);
        if (!IsUnprintable(c)) AppendUtf8(out, c);
        pos += length;
    }
    return out;
}

}  // namespace engine

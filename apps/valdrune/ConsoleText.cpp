/*
 * Makes text fit for a terminal and measures it in columns. Both loops walk decoded code points,
 * moving on by the length the decoder reports, so a multi-byte character is judged as one.
 */
#include "apps/valdrune/ConsoleText.h"

#include <cstdio>

#include "game/network/PlayerNameHandler.h"
#include "platform/engine/system/Utf8.h"

namespace VDR::runner {

namespace {

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

// DisplayWidth asks this before IsWide, so a combining mark adds no column.
bool IsZeroWidth(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || c == 0x200B || c == 0x200C || c == 0x200D || c == 0xFEFF;
}

}  // namespace

std::string TerminalSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t length = 0;
        const char32_t c = engine::DecodeUtf8(text, i, &length);
        i += length;
        // Tested on the code point, not the byte: É is C3 89 in UTF-8, and its 89 is not taken for
        // a C1 control. Newlines and tabs are escaped too, as \x0A and \x09.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) {
            char escaped[12];
            std::snprintf(escaped, sizeof escaped, c < 0x80 ? "\\x%02X" : "\\u{%X}",
                          static_cast<unsigned>(c));
            out += escaped;
        } else {
            engine::AppendUtf8(out, c);
        }
    }
    return out;
}

std::string PeerName(std::string_view name) {
    // Cut first, so that the cut cannot split an escape.
    return TerminalSafe(PlayerNameHandler::ShownName(name));
}

std::size_t DisplayWidth(std::string_view text) {
    std::size_t width = 0;
    for (size_t i = 0; i < text.size();) {
        size_t length = 0;
        const char32_t c = engine::DecodeUtf8(text, i, &length);
        i += length;
        width += IsZeroWidth(c) ? 0 : IsWide(c) ? 2 : 1;
    }
    return width;
}

std::string PadToWidth(std::string_view text, std::size_t width) {
    std::string out(text);
    // "a中" measures 3, so a width of 4 adds one space.
    for (std::size_t w = DisplayWidth(text); w < width; ++w) out += ' ';
    return out;
}

}  // namespace VDR::runner

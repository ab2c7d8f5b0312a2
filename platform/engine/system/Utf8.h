#pragma once
// UTF-8 helpers for texts that come from players: counted and cut on code points, never inside
// a character. Malformed bytes are read as U+FFFD, one per byte.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Decodes the code point starting at text[pos] and its length in bytes (1 for a malformed byte).
char32_t DecodeUtf8(std::string_view text, size_t pos, size_t* length);
void AppendUtf8(std::string& out, char32_t codePoint);

size_t Utf8Length(std::string_view text);
// Whether every byte belongs to a well-formed character.
bool IsValidUtf8(std::string_view text);
// The first maxCodePoints code points, as valid UTF-8.
std::string TruncateUtf8(std::string_view text, size_t maxCodePoints);
// Removes the last code point (nothing for an empty string).
void Utf8PopBack(std::string& text);

// Control and format characters (Unicode Cc and Cf: escapes, bidi overrides, zero-width marks) and
// line and paragraph separators: what a name must not carry onto a screen or a terminal.
bool IsUnprintable(char32_t codePoint);
// `text` without them, as valid UTF-8.
std::string RemoveUnprintable(std::string_view text);
// A name from a player, as every place shows or prints it (the feed, the board, notifications,
// logs): without those characters, cut to the place's length on code points.
std::string ShownName(std::string_view text, size_t maxCodePoints);

}  // namespace engine

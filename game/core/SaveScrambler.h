#pragma once
// Keeps stored progress values from reading as plain text: the UTF-8 bytes of a text are XORed
// with a caller's repeating key and carried as Base64. It hides, it does not protect.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace VDR {

class SaveScrambler {
public:
    // Throws std::invalid_argument for an empty key with a non-empty text: callers pass a key.
    static std::string EncryptString(std::string_view text, std::string_view key);
    // No text for anything malformed (bad Base64, empty key with data). White space in the
    // Base64 is skipped; bytes that are not UTF-8 come back as U+FFFD.
    static std::optional<std::string> DecryptString(std::optional<std::string_view> text,
                                                    std::string_view key);
    // In place: byte i is XORed with key byte i mod key length. Returns the same span.
    static std::span<std::uint8_t> XorWithKey(std::span<std::uint8_t> data,
                                              std::span<const std::uint8_t> key);
};

}  // namespace VDR

/*
 * Turns text into a Base64 string by XORing its bytes with a repeating key, and back again.
 * DecryptString undoes the steps of EncryptString in reverse order: Base64 to bytes, the same XOR,
 * then a UTF-8 pass that replaces malformed sequences. Both directions need the same key. Missing
 * or malformed input gives no value instead of an exception.
 */
#include "game/core/SaveScrambler.h"

#include <array>
#include <stdexcept>
#include <vector>

namespace VDR {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string ToBase64(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One byte left over gives two characters and "==", two give three and "=". The single byte 77
    // becomes "TQ==".
    if (const size_t rest = bytes.size() - i; rest > 0) {
        const unsigned v = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

int SextetOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Strict decoding: only white space is skipped; padding only at the very end.
std::optional<std::vector<std::uint8_t>> FromBase64(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean += c;
    // Padding is required, so a text whose length is not a multiple of four is refused.
    if (clean.size() % 4 != 0) return std::nullopt;
    // At most two '=' count as padding; any other reaches SextetOf, gets -1 and fails the
    // decoding.
    size_t pad = 0;
    while (pad < 2 && pad < clean.size() && clean[clean.size() - 1 - pad] == '=') ++pad;
    std::vector<std::uint8_t> out;
    out.reserve(clean.size() / 4 * 3);
    // Bits gather here until a whole byte can be taken. "TQ==" brings 12 bits: one byte goes out
    // and the last 4 are dropped. Older bits shift out of the unsigned value harmlessly.
    unsigned acc = 0;
    int bits = 0;
    for (size_t i = 0; i < clean.size() - pad; ++i) {
        const int s = SextetOf(clean[i]);
        if (s < 0) return std::nullopt;
        acc = (acc << 6) | static_cast<unsigned>(s);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

void AppendReplacement(std::string& out) {
    out += "\xEF\xBF\xBD";
}

// Each maximal ill-formed subsequence becomes one U+FFFD, as .NET's decoder does.
std::string DecodeUtf8Lossy(std::span<const std::uint8_t> b) {
    std::string out;
    out.reserve(b.size());
    size_t i = 0;
    while (i < b.size()) {
        const std::uint8_t c = b[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        int need = 0;
        // Bounds for the second byte only. They are narrowed after E0 and F0 to refuse overlong
        // forms, and after F4 to stay within U+10FFFF.
        std::uint8_t lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            need = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            // A stray continuation byte, or one that can start no sequence, is replaced by itself.
            AppendReplacement(out);
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            const std::uint8_t low = k == 0 ? lo : 0x80, high = k == 0 ? hi : 0xBF;
            if (j >= b.size() || b[j] < low || b[j] > high) {
                ok = false;
                break;
            }
        }
        if (ok) {
            out.append(reinterpret_cast<const char*>(&b[i]), j - i);
        } else {
            AppendReplacement(out);
        }
        // On failure j is at the byte that did not fit, which is then read afresh: E2 82 41 gives
        // one replacement and then "A".
        i = j;
    }
    return out;
}

std::span<const std::uint8_t> BytesOf(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

// Works in place and is its own inverse. Empty data returns before the key is checked, so only
// data with bytes in it needs a key.
std::span<std::uint8_t> SaveScrambler::XorWithKey(std::span<std::uint8_t> data,
                                                  std::span<const std::uint8_t> key) {
    if (data.empty()) return data;
    if (key.empty()) throw std::invalid_argument("SaveScrambler: empty key");
    size_t k = 0;
    for (auto& byte : data) {
        byte ^= key[k];
        // The key starts over at its end: with a 3-byte key, the fourth data byte meets key[0]
        // again.
        if (++k == key.size()) k = 0;
    }
    return data;
}

// Throws std::invalid_argument when the text is not empty but the key is.
std::string SaveScrambler::EncryptString(std::string_view text, std::string_view key) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    XorWithKey(bytes, BytesOf(key));
    return ToBase64(bytes);
}

std::optional<std::string> SaveScrambler::DecryptString(std::optional<std::string_view> text,
                                                        std::string_view key) {
    if (!text) return std::nullopt;
    auto bytes = FromBase64(*text);
    if (!bytes) return std::nullopt;
    // Checked here so that an empty key gives no value, where XorWithKey would throw.
    if (!bytes->empty() && key.empty()) return std::nullopt;
    XorWithKey(*bytes, BytesOf(key));
    return DecodeUtf8Lossy(*bytes);
}

}  // namespace VDR

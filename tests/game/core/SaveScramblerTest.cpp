/*
 * Pins down the save scrambling: a text's UTF-8 bytes are XORed with a repeating key and written
 * as Base64, and decoding undoes both steps. Fixed vectors hold the stored form still, since a
 * change made to both directions at once would pass the round trips unnoticed. The remaining cases
 * cover key lengths and input that must give no text or a garbled one.
 */
#include "game/core/SaveScrambler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace VDR {
namespace {

TEST(SaveScramblerTest, KnownTextsScrambleToFixedBase64) {
    struct Case {
        const char *text, *key, *scrambled;
    };
    // "hello" under "k7" XORs to the bytes 03 52 07 5B 04, which is A1IHWwQ= in Base64. "Grüße"
    // has five letters but seven UTF-8 bytes, so it shows that bytes are scrambled, not
    // characters.
    const Case cases[] = {
        {"", "k7", ""},
        {"hello", "k7", "A1IHWwQ="},
        {R"({"ll":[],"lf":[]})", "k7", "EBUHW0kNMGpHFQdRSQ0wahY="},
        {"Grüße", "xyz", "Pwu5xLrlHQ=="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SaveScrambler::EncryptString(c.text, c.key), c.scrambled);
        EXPECT_EQ(SaveScrambler::DecryptString(c.scrambled, c.key), c.text);
    }
}

TEST(SaveScramblerTest, RoundTripsForEveryKeyLength) {
    const std::string texts[] = {"a", "plain ascii text", "Привет, мир", "日本語とemoji 🎮",
                                 std::string(100, 'x')};
    const std::string keys[] = {"k", "k7", "a much longer key than most texts", "ключ"};
    for (const auto& t : texts)
        for (const auto& k : keys)
            EXPECT_EQ(SaveScrambler::DecryptString(SaveScrambler::EncryptString(t, k), k), t);
}

TEST(SaveScramblerTest, XorUsesKeyByteIndexModuloKeyLength) {
    std::vector<std::uint8_t> data{0, 0, 0, 0, 0};
    const std::vector<std::uint8_t> key{1, 2};
    SaveScrambler::XorWithKey(data, key);
    // Zeros XORed with the key show the key byte used: index 4 takes key[4 % 2] = 1.
    EXPECT_EQ(data, (std::vector<std::uint8_t>{1, 2, 1, 2, 1}));
    SaveScrambler::XorWithKey(data, key);
    EXPECT_EQ(data, (std::vector<std::uint8_t>(5, 0)));
}

TEST(SaveScramblerTest, MalformedInputGivesNoText) {
    const std::string good = SaveScrambler::EncryptString("hello", "k7");  // "A1IHWwQ="
    const std::string cut = good.substr(0, good.size() - 1);
    EXPECT_EQ(SaveScrambler::DecryptString("A1IH\nWw Q=", "k7"), "hello");  // white space skipped
    // In order: no input, a character outside the alphabet, the URL-safe '-', a length of 7,
    // padding too early, data after padding.
    const std::optional<std::string_view> bad[] = {
        std::nullopt, "A1IH*wQ=", "A1IH-wQ=", cut, "A=IHWwQ=", "A1IHWwQ=A1I=",
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.value_or("<none>"));
        EXPECT_EQ(SaveScrambler::DecryptString(b, "k7"), std::nullopt);
    }
    EXPECT_EQ(SaveScrambler::DecryptString(good, ""), std::nullopt);
    EXPECT_EQ(SaveScrambler::DecryptString("", ""), "");
    EXPECT_THROW(SaveScrambler::EncryptString("x", ""), std::invalid_argument);
}

TEST(SaveScramblerTest, WrongKeyGivesReplacementCharactersNotFailure) {
    // 0xFF alone is never valid UTF-8.
    const auto out = SaveScrambler::DecryptString("/w==", "");
    EXPECT_EQ(out, std::nullopt);  // data with an empty key is a failure
    // 0xFF ^ 0x01 = 0xFE, which is no valid UTF-8 either, so one U+FFFD comes out.
    EXPECT_EQ(SaveScrambler::DecryptString("/w==", "\x01"), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace VDR

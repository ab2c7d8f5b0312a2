/*
 * Checks colour conversion between float channels, bytes, HTML hex strings and HSV, and then
 * colour arithmetic. Most conversions are tried in both directions, so a rounding or ordering slip
 * on one side shows up as a mismatch. Byte results are compared exactly, while float results are
 * mostly given a small tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/math/Color.h"

using engine::Color;
using engine::Color32;

// A half goes to the even neighbour: 0.5 * 255 = 127.5 gives 128, but 76.5 gives 76 and 2.5 gives
// 2. NaN becomes 0, and infinity clamps to 255.
TEST(Color, ToColor32RoundsHalvesToEvenAfterClamping) {
    struct Case {
        float channel;
        int byte;
    };
    // Products below are exact halves in float: 0.3 * 255 = 76.5, 0.7 * 255 = 178.5, ...
    const Case cases[] = {{0.0f, 0},   {1.0f, 255}, {-0.2f, 0},     {1.7f, 255},     {0.5f, 128},
                          {0.3f, 76},  {0.7f, 178}, {0.9f, 230},    {1.5f / 255, 2}, {2.5f / 255, 2},
                          {0.25f, 64}, {NAN, 0},    {INFINITY, 255}};
    for (const Case& c : cases) {
        // The same value goes through red and alpha, so alpha must round and clamp as the colours
        // do.
        const Color32 c32 = Color{c.channel, 0, 0, c.channel};
        EXPECT_EQ(c32.r, c.byte) << c.channel;
        EXPECT_EQ(c32.a, c.byte) << c.channel;
    }
    const Color back = Color32{255, 128, 0, 51};
    EXPECT_FLOAT_EQ(back.r, 1.0f);
    EXPECT_FLOAT_EQ(back.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(back.b, 0.0f);
    EXPECT_FLOAT_EQ(back.a, 0.2f);
    // Every byte survives the round trip.
    for (int v = 0; v < 256; ++v) {
        // The loop counts in int because a byte would wrap from 255 to 0 and never reach the end.
        const auto b = static_cast<std::uint8_t>(v);
        EXPECT_EQ(Color32(Color(Color32{b, b, b, b})), (Color32{b, b, b, b}));
    }
}

TEST(Color, HtmlHexParseAndFormat) {
    EXPECT_EQ(engine::ParseHtmlColor("#FF8000"), (Color32{255, 128, 0, 255}));
    // Eight digits carry alpha last: 0x80 = 128. With six digits alpha is 255.
    EXPECT_EQ(engine::ParseHtmlColor("#ff800080"), (Color32{255, 128, 0, 128}));
    for (const char* bad :
         {"FF8000", "#FF800", "#GG0000", "#FF80001", "", "#", "#FF8000 ", " #FF8000", "#FF80-0"})
        EXPECT_FALSE(engine::ParseHtmlColor(bad).has_value()) << '"' << bad << '"';
    EXPECT_EQ(engine::ToHtmlStringRGB(Color32{10, 11, 12, 13}), "#0A0B0C");
    EXPECT_EQ(engine::ToHtmlStringRGBA(Color32{10, 11, 255, 0}), "#0A0BFF00");
    EXPECT_EQ(engine::ToHtmlStringRGB(Color::yellow), "#FFEB04");
    const auto parsed = engine::ParseHtmlColorF("#00FF0080");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_TRUE(*parsed == Color(0, 1, 0, 128.0f / 255.0f));
}

TEST(Color, HsvConversions) {
    struct Case {
        Color rgb;
        float h, s, v;
    };
    // Hue is a fraction of a full turn, so green sits at 1/3. For (0.25, 0.5, 0.5) the value is
    // the largest channel, 0.5, and the saturation is (0.5 - 0.25) / 0.5 = 0.5. Greys and black
    // have no hue of their own and must report 0.
    const Case cases[] = {
        {Color::red, 0, 1, 1},
        {Color::green, 1.0f / 3, 1, 1},
        {Color::blue, 2.0f / 3, 1, 1},
        {Color::magenta, 5.0f / 6, 1, 1},
        {{0.25f, 0.5f, 0.5f}, 0.5f, 0.5f, 0.5f},
        {Color::gray, 0, 0, 0.5f},
        {Color::black, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1, outside the valid range, exposes an output that was never written.
        float h = -1, s = -1, v = -1;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f) << c.rgb.ToString();
        EXPECT_NEAR(s, c.s, 1e-5f) << c.rgb.ToString();
        EXPECT_NEAR(v, c.v, 1e-5f) << c.rgb.ToString();
        EXPECT_TRUE(Color::HSVToRGB(c.h, c.s, c.v) == c.rgb) << c.rgb.ToString();
    }
    EXPECT_TRUE(Color::HSVToRGB(1.0f, 1, 1) == Color::red);  // hue wraps
    // The last argument decides whether a value above 1 is clamped to white or kept as 2.
    EXPECT_TRUE(Color::HSVToRGB(0, 0, 2, false) == Color::white);
    EXPECT_FLOAT_EQ(Color::HSVToRGB(0, 0, 2, true).r, 2.0f);
}

TEST(Color, ArithmeticLerpAndGrayscale) {
    EXPECT_TRUE(Color::Lerp(Color::black, Color::white, 2) == Color::white);
    EXPECT_TRUE(Color::Lerp(Color::clear, Color::white, 0.5f) == Color(0.5f, 0.5f, 0.5f, 0.5f));
    // Scaling by a number scales alpha too, so opaque red ends at alpha 0.5.
    EXPECT_TRUE(Color::red * 0.5f == Color(0.5f, 0, 0, 0.5f));
    EXPECT_TRUE(Color::white * Color::cyan == Color::cyan);
    EXPECT_NEAR(Color::white.grayscale(), 1.0f, 1e-6f);
    EXPECT_NEAR(Color::red.grayscale(), 0.299f, 1e-6f);
    // The byte Lerp cuts off the fraction: halfway to 255 is 127.5 and gives 127, where the float
    // conversion above would give 128.
    EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {255, 100, 10, 255}, 0.5f), (Color32{127, 50, 5, 127}));
}

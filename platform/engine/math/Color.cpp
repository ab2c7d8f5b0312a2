/*
 * Converts colours between float, 8-bit, HSV and hex text forms, and compares and blends them.
 * Float channels become bytes through ToByte, which clamps and rounds, whereas byte blending
 * truncates instead. Both hex formatters share FormatHex, and the float parser wraps the byte
 * parser, so each direction has one implementation of the text format. The HSV pair splits the hue
 * circle into six sectors and relies on Mathf::Repeat to wrap the hue.
 */
#include "platform/engine/math/Color.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/math/Mathf.h"

namespace engine {

namespace {

std::uint8_t ToByte(float channel) {
    // Clamp01 passes NaN through, and converting NaN to an integer is undefined.
    if (std::isnan(channel)) return 0;
    return static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(channel) * 255.0f));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string FormatHex(const Color32& c, bool alpha) {
    char buffer[16];
    if (alpha)
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
    else
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", c.r, c.g, c.b);
    return buffer;
}

std::uint8_t LerpByte(std::uint8_t a, std::uint8_t b, float t) {
    // The byte difference is computed as int, so it may be negative. The clamp matters when t lies
    // outside [0, 1], since an out-of-range float cannot be converted to a byte. Halfway from 0 to
    // 255 is 127.5, which becomes 127.
    return static_cast<std::uint8_t>(Mathf::Clamp(a + (b - a) * t, 0.0f, 255.0f));
}

}  // namespace

bool Color::operator==(const Color& o) const {
    const Color d = *this - o;
    // One channel alone may differ by just under 1e-5. Such equality is not transitive, and a NaN
    // channel makes a colour unequal even to itself.
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
}

float Color::maxColorComponent() const {
    return Mathf::Max({r, g, b});
}

Color Color::Lerp(const Color& a, const Color& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
    const float max = Mathf::Max({rgb.r, rgb.g, rgb.b});
    const float min = Mathf::Min({rgb.r, rgb.g, rgb.b});
    const float delta = max - min;
    v = max;
    s = max > 0.0f ? delta / max : 0.0f;
    // Greys have no hue; returning 0 also avoids dividing by delta below.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    // Position on the circle in sixths, with red at 0, green at 2 and blue at 4. For (1, 0, 0.5)
    // it is -0.5, which wraps to a hue of about 0.917.
    float sector;
    if (max == rgb.r)
        sector = (rgb.g - rgb.b) / delta;
    else if (max == rgb.g)
        sector = 2.0f + (rgb.b - rgb.r) / delta;
    else
        sector = 4.0f + (rgb.r - rgb.g) / delta;
    h = Mathf::Repeat(sector / 6.0f, 1.0f);
    // A tiny negative hue can round up to exactly 1 when wrapped; that is the same red as 0.
    if (h >= 1.0f) h = 0.0f;
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    if (s <= 0.0f) {
        const float value = hdr ? v : Mathf::Clamp01(v);
        return {value, value, value, 1.0f};
    }
    const float scaled = Mathf::Repeat(h, 1.0f) * 6.0f;
    // Repeat can return 1, making scaled 6; the clamp keeps it in sector 5 with f = 1, which gives
    // the same colour as hue 0.
    const int sector = Mathf::Clamp(static_cast<int>(std::floor(scaled)), 0, 5);
    const float f = scaled - static_cast<float>(sector);
    // p is the lowest channel, q falls and t rises across a sector. With h = 0.5 and s = v = 1,
    // sector 3 has f = 0, p = 0 and q = 1, giving cyan (0, 1, 1).
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    Color c;
    switch (sector) {
        case 0:
            c = {v, t, p};
            break;
        case 1:
            c = {q, v, p};
            break;
        case 2:
            c = {p, v, t};
            break;
        case 3:
            c = {p, q, v};
            break;
        case 4:
            c = {t, p, v};
            break;
        default:
            c = {v, p, q};
            break;
    }
    if (!hdr) c = {Mathf::Clamp01(c.r), Mathf::Clamp01(c.g), Mathf::Clamp01(c.b), 1.0f};
    return c;
}

std::string Color::ToString() const {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "RGBA(%.3f, %.3f, %.3f, %.3f)", r, g, b, a);
    return buffer;
}

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32 Color32::LerpUnclamped(const Color32& a, const Color32& b, float t) {
    return {LerpByte(a.r, b.r, t), LerpByte(a.g, b.g, t), LerpByte(a.b, b.b, t), LerpByte(a.a, b.a, t)};
}

Color32 Color32::Lerp(const Color32& a, const Color32& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

std::optional<Color32> ParseHtmlColor(std::string_view text) {
    // The length is tested first so that text[0] exists; the two accepted lengths also leave whole
    // digit pairs for the loop.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    std::uint8_t channels[4] = {0, 0, 0, 255};
    for (std::size_t i = 1, channel = 0; i < text.size(); i += 2, ++channel) {
        const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // "#FF8000" gives 255, 128, 0, and alpha keeps its preset 255.
        channels[channel] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return Color32{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<Color> ParseHtmlColorF(std::string_view text) {
    const auto c = ParseHtmlColor(text);
    if (!c) return std::nullopt;
    return static_cast<Color>(*c);
}

std::string ToHtmlStringRGB(const Color32& c) {
    return FormatHex(c, false);
}
std::string ToHtmlStringRGBA(const Color32& c) {
    return FormatHex(c, true);
}

}  // namespace engine

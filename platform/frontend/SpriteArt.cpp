/*
 * Draws interface pictures on the CPU: plain skins from signed distances, and icons from SVG
 * files. RasterizeSkin sizes a square picture, and Paint then works out each texel's coverage and
 * blends fill and edge onto it through Over. RasterizeIcon checks the file, edits its text to set
 * the colours, lets SDL_image draw it and copies the result into a Picture. A failed icon returns
 * false with a message naming the file.
 */
#include "platform/frontend/SpriteArt.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/engine/system/AtomicFile.h"

namespace frontend {

namespace {

using engine::Color;
using engine::SkinSprite;

// Distance from p to a rounded rect's outline centred at the origin, negative inside.
float RoundedDistance(float px, float py, float halfW, float halfH, float r) {
    // For a half size of 14 and radius 10, the point (14, 0) gives qx = 10 and qy = -4, so 10 + 0
    // - 10 = 0, on the outline. The centre gives 0 - 4 - 10 = -14.
    const float qx = std::fabs(px) - (halfW - r), qy = std::fabs(py) - (halfH - r);
    const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

// Straight-alpha "over" of a colour with coverage onto a pixel.
void Over(std::uint8_t* px, const Color& c, float coverage) {
    const float a = std::clamp(c.a * coverage, 0.f, 1.f);
    // Leaving early also keeps `oa` above zero for the division below. Half coverage of an opaque
    // colour over a half-transparent texel gives an alpha of 0.75, with the new colour weighing
    // two thirds.
    if (a <= 0) return;
    const float da = px[3] / 255.f;
    const float oa = a + da * (1 - a);
    const float src[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) {
        const float d = px[i] / 255.f;
        const float o = (src[i] * a + d * da * (1 - a)) / oa;
        px[i] = static_cast<std::uint8_t>(std::lround(std::clamp(o, 0.f, 1.f) * 255));
    }
    px[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
}

// Fill inside the band of the edge, the edge between the outline and `edge` texels in.
void Paint(Picture& p, float halfW, float halfH, float radius, float edge, const SkinSprite& s, bool glow) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Samples at texel centres, measured from the middle of the picture.
            const float px = static_cast<float>(x) + 0.5f - halfW, py = static_cast<float>(y) + 0.5f - halfH;
            std::uint8_t* out = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
            if (glow) {
                const float r = std::sqrt(px * px / (halfW * halfW) + py * py / (halfH * halfH));
                // Falls off with the square: full at the centre, a quarter halfway out, nothing at
                // the rim.
                const float t = std::clamp(1 - r, 0.f, 1.f);
                Over(out, s.fill, t * t);
                continue;
            }
            const float d = RoundedDistance(px, py, halfW, halfH, radius);
            // Smooths the outline over one texel: coverage is 1 from half a texel inside, 0.5 on
            // the outline and 0 from half a texel outside.
            const float outer = std::clamp(0.5f - d, 0.f, 1.f);
            if (outer <= 0) continue;
            if (edge <= 0) {
                Over(out, s.fill, outer);
                continue;
            }
            // The same ramp moved inwards by the edge width. With an edge of 2, a texel at d = -1
            // is all edge, one at d = -2 gets 0.5 of each, and one at d = -3 is all fill.
            const float inner = std::clamp(0.5f - (d + edge), 0.f, 1.f);
            Over(out, s.fill, inner);
            Over(out, s.edge, outer - inner);
        }
}

}  // namespace

// The corner has to hold the larger of radius and edge, rounded up, plus 2 texels to spare.
int SkinCorner(const SkinSprite& skin) {
    return static_cast<int>(std::ceil(std::max(skin.radius, skin.edgeWidth) * kSkinDensity)) + 2;
}

Picture RasterizeSkin(const SkinSprite& skin) {
    Picture p;
    const bool rounded = skin.shape == SkinSprite::Shape::Rounded;
    const int corner = SkinCorner(skin);
    // A rounded skin is two corners with 4 texels between them: a scaled radius of 10 makes a
    // corner of 12 and a side of 28. The other shapes have no corner to size them by and use a
    // fixed side.
    p.width = p.height = rounded ? 2 * corner + 4 : 128;
    p.rgba.assign(static_cast<size_t>(p.width) * p.height * 4, 0);
    const float half = static_cast<float>(p.width) / 2;
    switch (skin.shape) {
        case SkinSprite::Shape::Rounded:
            Paint(p, half, half, skin.radius * kSkinDensity, skin.edgeWidth * kSkinDensity, skin, false);
            break;
        case SkinSprite::Shape::Ellipse:
            // With the radius equal to half the side, no straight parts remain and the rounded
            // distance becomes that of a circle.
            Paint(p, half, half, half, skin.edgeWidth * kSkinDensity, skin, false);
            break;
        case SkinSprite::Shape::Ring: {
            // The band alone: the middle shows what lies behind.
            SkinSprite band = skin;
            band.fill = Color::clear;
            // A ring without an edge colour of its own takes the fill colour for its band.
            if (band.edge.a <= 0) band.edge = skin.fill;
            // The width must stay above zero, because Paint treats a zero edge as fill only and
            // the fill is clear here.
            Paint(p, half, half, half, std::max(2.f, skin.edgeWidth * kSkinDensity), band, false);
            break;
        }
        case SkinSprite::Shape::Glow:
            Paint(p, half, half, half, 0, skin, true);
            break;
    }
    return p;
}

bool RasterizeIcon(const engine::IconSprite& icon, int size, Picture& out, std::string& error) {
    const std::string file = icon.file.string();
    std::string svg, why;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(icon.file, ec)) {
        error = file + ": missing; a plain frame stands in";
        return false;
    }
    // When the size cannot be read, file_size returns the largest value, so that file is refused
    // here as well.
    if (std::filesystem::file_size(icon.file, ec) > kMaxSvgBytes) {
        error = file + ": larger than 1 MB; a plain frame stands in";
        return false;
    }
    if (engine::ReadWholeFile(icon.file, svg, &why) != engine::ReadStatus::Ok) {
        error = file + ": cannot be read (" + why + "); a plain frame stands in";
        return false;
    }
    const size_t open = svg.find("<svg");
    // A missing "<svg" is passed on as npos, so the one test below covers both a missing tag and
    // an unclosed one.
    const size_t openEnd = open == std::string::npos ? open : svg.find('>', open);
    if (openEnd == std::string::npos) {
        error = file + ": not an SVG picture; a plain frame stands in";
        return false;
    }
    // The set draws in currentColor; the table gives the colour.
    const std::string hex = engine::ToHtmlStringRGB(engine::Color32(icon.color));
    // 12 is the length of "currentColor"; the search goes on after the inserted text.
    for (size_t at = 0; (at = svg.find("currentColor", at)) != std::string::npos; at += hex.size())
        svg.replace(at, 12, hex);
    if (icon.background) {
        // The icon a little inside a rounded square of the background (the set's icons fill
        // their 512-unit box).
        const size_t close = svg.rfind("</svg>");
        if (close == std::string::npos || close < openEnd) {
            error = file + ": not an SVG picture (no </svg>); a plain frame stands in";
            return false;
        }
        const std::string bg = engine::ToHtmlStringRGB(engine::Color32(*icon.background));
        // Scaled by 0.75, the 512-unit box becomes 384 units wide, and the shift of 64 leaves an
        // equal margin on both sides.
        svg =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">"
            "<rect x=\"0\" y=\"0\" width=\"512\" height=\"512\" rx=\"88\" fill=\"" +
            bg + "\"/><g transform=\"translate(64 64) scale(0.75)\">" +
            svg.substr(openEnd + 1, close - openEnd - 1) + "</g></svg>";
    }
    // SDL reads straight from the string's memory without copying, so `svg` must stay unchanged
    // until the drawing is done. The SVG loader does not close the stream, so it is closed here.
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* drawn = rw ? IMG_LoadSizedSVG_RW(rw, size, size) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!drawn) {
        error = file + ": not a drawable SVG (" + IMG_GetError() + "); a plain frame stands in";
        return false;
    }
    // The format's name runs from the highest bits down, so on a little-endian machine the bytes
    // lie as R, G, B, A, the order a Picture uses.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) {
        error = file + ": cannot be converted (" + SDL_GetError() + "); a plain frame stands in";
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    // Copied row by row, because a surface's pitch may be larger than width × 4.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * out.width * 4],
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(out.width) * 4);
    SDL_FreeSurface(rgba);
    // A file the loader takes but that holds no shape draws nothing: that is no icon either.
    bool any = false;
    // Looks at alpha bytes only and stops at the first above 32, so a trace of faint texels does
    // not count. `out` has been overwritten by now, whereas the earlier failures leave it as it
    // was.
    for (size_t i = 3; i < out.rgba.size() && !any; i += 4) any = out.rgba[i] > 32;
    if (!any || out.width < 1 || out.height < 1) {
        error = file + ": draws nothing (a broken SVG); a plain frame stands in";
        return false;
    }
    return true;
}

}  // namespace frontend

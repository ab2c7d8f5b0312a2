/*
 * Turns strings into white glyph textures for OpenGL and keeps them from frame to frame. The
 * constructor settles the regular and bold face lists and sets `ready_` last; until then nothing
 * is measured or drawn. A string is cut into runs by the face that covers each character, the runs
 * are rendered with SDL2_ttf, and the pieces are joined into one texture stored by text, size and
 * style. Opened fonts and glyph lookups are remembered as well, by place in the face lists.
 * `EndFrame` advances the frame count that decides when an unused texture is freed.
 */
#include "platform/frontend/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/engine/system/Utf8.h"

namespace frontend {

const char* TextCache::kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* TextCache::kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

namespace {
constexpr int kMinSize = 6, kMaxSize = 160, kProbeSize = 14;
constexpr long long kKeepFrames = 90;

// Rounding lets close sizes share one font and one texture: 13.6 and 14.4 both become 14, while
// 3.2 is raised to 6. Callers check that the value is finite first, as `lround` gives no usable
// result for NaN or infinity.
int SizeOf(float pixelSize) {
    return std::clamp(static_cast<int>(std::lround(pixelSize)), kMinSize, kMaxSize);
}

// "file.ttc#2": the file and its third face.
std::pair<std::string, long> SplitFace(const std::string& spec) {
    const size_t hash = spec.rfind('#');
    // Only one to three characters after `#` can be a face index: "file.ttc#2" has size 10 and `#`
    // at 8, so it splits, while "file.ttc#1234" stays a plain path. With the digit check below,
    // this keeps `std::stol` from throwing.
    if (hash == std::string::npos || hash + 1 == spec.size() || spec.size() - hash > 4) return {spec, 0};
    for (size_t i = hash + 1; i < spec.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(spec[i]))) return {spec, 0};
    return {spec.substr(0, hash), std::stol(spec.substr(hash + 1))};
}
}  // namespace

TextCache::TextCache(std::vector<std::string> regularFonts, std::vector<std::string> boldFonts) {
    if (regularFonts.empty()) regularFonts = {kRegular};
    if (boldFonts.empty()) boldFonts = {kBold};
    auto note = [this](const std::string& line) { error_ += (error_.empty() ? "" : "\n") + line; };
    // SDL2_ttf counts its starts: each cache starts it once and ends its own start.
    if (TTF_Init() != 0) {
        note(std::string("SDL2_ttf did not start: ") + TTF_GetError());
        return;
    }
    ttfStarted_ = true;
    // With an error code, a path that cannot be examined counts as missing instead of throwing.
    std::error_code ec;
    for (auto [list, out] : {std::pair{&regularFonts, &regular_}, std::pair{&boldFonts, &bold_}})
        for (size_t i = 0; i < list->size(); ++i) {
            const auto [path, index] = SplitFace((*list)[i]);
            if (!std::filesystem::is_regular_file(path, ec)) {
                // The first regular font is the one every label needs; others only add glyphs.
                const bool needed = out == &regular_ && i == 0;
                note("font '" + path + "' is missing (fonts-dejavu-core, fonts-noto-cjk); " +
                     (needed ? "labels are not drawn" : "its glyphs show as boxes"));
                if (needed) return;
                continue;
            }
            out->push_back({path, index});
        }
    // `regular_[0]` exists here, because a missing first regular file has already returned.
    if (!Font(0, kProbeSize, false)) {
        note("font '" + regular_[0].path + "' does not load: " + TTF_GetError() + "; labels are not drawn");
        return;
    }
    // A file that is there but does not open as a font (damaged, not a font, a face index it
    // lacks) is said as a missing one is, and left out: the faces after it still give glyphs.
    for (bool bold : {false, true}) {
        std::vector<Face>& list = bold ? bold_ : regular_;
        // The first regular face was probed just above, so that list starts at 1; each bold face
        // is optional, so that one starts at 0. `i` moves on only after a success, since an erase
        // brings the next face to the same place.
        for (size_t i = bold ? 0 : 1; i < list.size();) {
            if (Font(i, kProbeSize, bold)) {
                ++i;
                continue;
            }
            note("font '" + list[i].path + "' does not load: " + TTF_GetError() +
                 "; its glyphs show as boxes");
            // The cache is keyed by place in the list: what it holds is opened again as asked.
            for (auto& [key, font] : fonts_)
                if (font) TTF_CloseFont(font);
            // With faces A, B, C and B failing, C moves from place 2 to place 1. The null stored
            // for B at place 1 would then be handed out for C.
            fonts_.clear();
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Bold shows as regular when no bold font is there.
    if (bold_.empty()) bold_ = regular_;
    // The lists must not change after this point: `faceOf_` and `fonts_` hold places in them.
    ready_ = true;
}

// The GL context must still be current here. Fonts are closed before `TTF_Quit` shuts down the
// library they depend on.
TextCache::~TextCache() {
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.texture);
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttfStarted_) TTF_Quit();
}

// A failed open is stored as null, so it is not tried again for each label. The cache owns the
// handle; callers must not close it.
TTF_Font* TextCache::Font(size_t face, int size, bool bold) {
    const std::vector<Face>& list = bold ? bold_ : regular_;
    if (face >= list.size()) return nullptr;
    auto [it, added] = fonts_.try_emplace({bold, face, size}, nullptr);
    if (added) it->second = TTF_OpenFontIndex(list[face].path.c_str(), size, list[face].index);
    return it->second;
}

// One lookup at the probe size serves all label sizes. A miss is stored as -1 and returned as face
// 0, whose missing-glyph box is then drawn; `found` tells that apart from a real hit in face 0.
size_t TextCache::FaceFor(char32_t c, bool bold, bool* found) {
    auto [it, added] = faceOf_[bold].try_emplace(c, -1);
    if (added) {
        const size_t faces = (bold ? bold_ : regular_).size();
        for (size_t f = 0; f < faces; ++f)
            if (TTF_Font* font = Font(f, kProbeSize, bold); font && TTF_GlyphIsProvided32(font, c)) {
                it->second = static_cast<int>(f);
                break;
            }
    }
    if (found) *found = it->second >= 0;
    return it->second >= 0 ? static_cast<size_t>(it->second) : 0;
}

bool TextCache::Provides(char32_t character) {
    if (!ready_) return false;
    bool regular = false, bold = false;
    FaceFor(character, false, &regular);
    FaceFor(character, true, &bold);
    return regular && bold;
}

std::u32string TextCache::Missing(const std::string& text) {
    std::u32string out;
    for (size_t at = 0, n = 0; at < text.size(); at += n) {
        const char32_t c = engine::DecodeUtf8(text, at, &n);
        // Line breaks and other controls are never drawn as glyphs.
        if (c < 0x20 || (c >= 0x7f && c < 0xa0)) continue;
        // Before the cache is ready `Provides` is false for everything, so each character that
        // reaches this line is reported.
        if (!Provides(c) && out.find(c) == std::u32string::npos) out.push_back(c);
    }
    return out;
}

template <class F>
void TextCache::EachFaceRun(const std::string& text, int size, bool bold, F&& f) {
    const auto piece = [&](size_t face, const std::string& run) {
        TTF_Font* font = Font(face, size, bold);
        // A face that does not open at this size gives its run to the first face; if that fails
        // too, the run is dropped.
        if (!font) font = Font(0, size, bold);
        if (font) f(font, run);
    };
    // If face 0 has Latin and Cyrillic and face 1 has CJK, "Aя日b" gives "Aя", "日" and "b", with
    // faces 0, 1 and 0.
    std::string run;
    size_t runFace = 0;
    for (size_t at = 0, n = 0; at < text.size(); at += n) {
        const char32_t c = engine::DecodeUtf8(text, at, &n);
        const size_t face = FaceFor(c, bold);
        if (!run.empty() && face != runFace) {
            piece(runFace, run);
            run.clear();
        }
        runFace = face;
        run.append(text, at, n);
    }
    if (!run.empty()) piece(runFace, run);
}

int TextCache::Width(const std::string& text, float pixelSize, bool bold) {
    if (!ready_ || text.empty() || !std::isfinite(pixelSize)) return 0;
    int width = 0;
    EachFaceRun(text, SizeOf(pixelSize), bold, [&](TTF_Font* font, const std::string& run) {
        // `Get` shares this handle and may have left it underlined.
        TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, run.c_str(), &w, &h) == 0) width += w;
    });
    return width;
}

const TextTexture* TextCache::Get(const std::string& text, float pixelSize, bool bold, bool underline) {
    if (!ready_ || text.empty() || !std::isfinite(pixelSize)) return nullptr;
    const int size = SizeOf(pixelSize);
    // Colour is not part of the key, because the glyphs are white and tinted when drawn.
    auto key = std::make_tuple(text, size, bold, underline);
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    // Runs of characters that one face draws, each rendered on its own, then set on one baseline.
    struct Piece {
        SDL_Surface* surface;
        int ascent;
    };
    std::vector<Piece> pieces;
    EachFaceRun(text, size, bold, [&](TTF_Font* font, const std::string& run) {
        TTF_SetFontStyle(font, underline ? TTF_STYLE_UNDERLINE : TTF_STYLE_NORMAL);
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, run.c_str(), SDL_Color{255, 255, 255, 255}))
            pieces.push_back({s, TTF_FontAscent(font)});
    });
    if (pieces.empty()) return nullptr;
    // The tallest ascent sets the baseline. Pieces with ascent 13, height 17 and ascent 15, height
    // 20 give ascent 15 and descent 5, and the first piece is placed 2 pixels down.
    int width = 0, ascent = 0, descent = 0;
    for (const Piece& p : pieces) {
        width += p.surface->w;
        ascent = std::max(ascent, p.ascent);
        descent = std::max(descent, p.surface->h - p.ascent);
    }
    SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, ascent + descent),
                                                       32, SDL_PIXELFORMAT_ABGR8888);
    if (rgba) {
        // Transparent texels are white too, so linear filtering does not darken glyph edges.
        SDL_FillRect(rgba, nullptr, SDL_MapRGBA(rgba->format, 255, 255, 255, 0));
        int x = 0;
        for (const Piece& p : pieces) {
            SDL_SetSurfaceBlendMode(p.surface, SDL_BLENDMODE_NONE);
            SDL_Rect to{x, ascent - p.ascent, p.surface->w, p.surface->h};
            SDL_BlitSurface(p.surface, nullptr, rgba, &to);
            x += p.surface->w;
        }
    }
    for (const Piece& p : pieces) SDL_FreeSurface(p.surface);
    if (!rgba) return nullptr;
    TextTexture t;
    t.width = rgba->w;
    t.height = rgba->h;
    t.lastUsed = frame_;
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    // The row length is in pixels while `pitch` is in bytes. It is set back to 0 below, as it is
    // context state that would skew later uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // The default minifying filter needs mipmaps, which this texture does not have.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    // Map entries do not move on insertion, so the pointer holds until `EndFrame` erases the
    // entry.
    return &textures_.emplace(std::move(key), t).first->second;
}

void TextCache::EndFrame() {
    ++frame_;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A texture last used in frame 10 survives while the count is at most 100 and goes when it
        // reaches 101.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace frontend

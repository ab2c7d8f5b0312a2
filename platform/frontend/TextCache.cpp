#include "platform/frontend/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace frontend {

const char* TextCache::kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* TextCache::kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

namespace {
constexpr int kMinSize = 6, kMaxSize = 160;
constexpr long long kKeepFrames = 90;
}  // namespace

TextCache::TextCache(std::string regularFont, std::string boldFont)
    : regular_(std::move(regularFont)), bold_(std::move(boldFont)) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(regular_, ec)) {
        error_ = "font '" + regular_ + "' is missing (fonts-dejavu-core); labels are not drawn";
        return;
    }
    if (!std::filesystem::is_regular_file(bold_, ec)) bold_ = regular_;  // bold shows as regular
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        error_ = std::string("SDL2_ttf did not start: ") + TTF_GetError();
        return;
    }
    if (!Font(14, false)) {
        error_ = "font '" + regular_ + "' does not load: " + TTF_GetError();
        return;
    }
    ready_ = true;
}

TextCache::~TextCache() {
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.texture);
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (TTF_WasInit()) TTF_Quit();
}

TTF_Font* TextCache::Font(int size, bool bold) {
    auto [it, added] = fonts_.try_emplace({size, bold}, nullptr);
    if (added) it->second = TTF_OpenFont((bold ? bold_ : regular_).c_str(), size);
    return it->second;
}

bool TextCache::Provides(char32_t character) {
    if (!ready_) return false;
    for (bool bold : {false, true}) {
        TTF_Font* font = Font(14, bold);
        if (!font || !TTF_GlyphIsProvided32(font, character)) return false;
    }
    return true;
}

const TextTexture* TextCache::Get(const std::string& text, float pixelSize, bool bold, bool underline) {
    if (!ready_ || text.empty() || !std::isfinite(pixelSize)) return nullptr;
    const int size = std::clamp(static_cast<int>(std::lround(pixelSize)), kMinSize, kMaxSize);
    auto key = std::make_tuple(text, size, bold, underline);
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = Font(size, bold);
    if (!font) return nullptr;
    TTF_SetFontStyle(font, underline ? TTF_STYLE_UNDERLINE : TTF_STYLE_NORMAL);
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!glyphs) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(glyphs);
    if (!rgba) return nullptr;
    TextTexture t;
    t.width = rgba->w;
    t.height = rgba->h;
    t.lastUsed = frame_;
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    return &textures_.emplace(std::move(key), t).first->second;
}

void TextCache::EndFrame() {
    ++frame_;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace frontend

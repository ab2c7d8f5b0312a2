#pragma once
// Labels turned into textures with SDL2_ttf and Debian's DejaVu fonts, kept while they are drawn.
#include <map>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace frontend {

struct TextTexture {
    unsigned texture = 0;  // white glyphs over transparent; the colour is applied when drawn
    int width = 0, height = 0;
    long long lastUsed = 0;
};

class TextCache {
public:
    // The fonts the content's theme names (else the DejaVu files below); a missing one leaves
    // labels undrawn, with one line said.
    TextCache(std::string regularFont, std::string boldFont);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    static const char* kRegular;
    static const char* kBold;

    bool ready() const { return ready_; }
    const std::string& error() const { return error_; }
    // Whether the regular and the bold font both draw this character.
    bool Provides(char32_t character);
    // The texture of one run; null when it cannot be made (empty text, no font).
    const TextTexture* Get(const std::string& text, float pixelSize, bool bold, bool underline);
    // Frees textures not used in the last few frames.
    void EndFrame();

private:
    TTF_Font* Font(int size, bool bold);
    std::string regular_, bold_;
    bool ready_ = false;
    std::string error_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, bool, bool>, TextTexture> textures_;
    long long frame_ = 0;
};

}  // namespace frontend

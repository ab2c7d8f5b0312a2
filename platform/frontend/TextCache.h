#pragma once
// Labels turned into textures with SDL2_ttf, kept while they are drawn. Each glyph is drawn in
// the first font of the theme's list that has it (DejaVu, then Noto CJK), so Latin, Cyrillic and
// CJK names share one line; a glyph no font has is drawn as the first font's missing-glyph box.
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace frontend {

struct TextTexture {
    unsigned texture = 0;  // white glyphs over transparent; the colour is applied when drawn
    int width = 0, height = 0;
    long long lastUsed = 0;
};

class TextCache {
public:
    // The fonts the content's theme names, each a file path, with "#N" after it for the N-th face
    // of a collection (else the DejaVu files below). A missing first font leaves labels undrawn,
    // with one line said; a missing fallback is said and left out.
    TextCache(std::vector<std::string> regularFonts, std::vector<std::string> boldFonts);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    static const char* kRegular;
    static const char* kBold;

    bool ready() const { return ready_; }
    // What could not be used, a line each (empty when everything loaded).
    const std::string& error() const { return error_; }
    // Whether some font of the regular and some of the bold list draws this character.
    bool Provides(char32_t character);
    // The characters of a text no font draws (each once, in order).
    std::u32string Missing(const std::string& text);
    // The texture of one run; null when it cannot be made (empty text, no font).
    const TextTexture* Get(const std::string& text, float pixelSize, bool bold, bool underline);
    // How wide that run's texture is, without making it (0 when it would not be made).
    int Width(const std::string& text, float pixelSize, bool bold);
    // Frees textures not used in the last few frames.
    void EndFrame();

private:
    struct Face {
        std::string path;
        long index = 0;
    };
    TTF_Font* Font(size_t face, int size, bool bold);
    // Calls `f(font, piece)` for each piece of the text one face draws, in order.
    template <class F>
    void EachFaceRun(const std::string& text, int size, bool bold, F&& f);
    // The first face of the style's list that draws the character; 0 when none does.
    size_t FaceFor(char32_t character, bool bold, bool* found = nullptr);
    std::vector<Face> regular_, bold_;
    bool ready_ = false;
    bool ttfStarted_ = false;
    std::string error_;
    std::map<std::tuple<bool, size_t, int>, TTF_Font*> fonts_;
    std::unordered_map<char32_t, int> faceOf_[2];  // -1: no face has it
    std::map<std::tuple<std::string, int, bool, bool>, TextTexture> textures_;
    long long frame_ = 0;
};

}  // namespace frontend

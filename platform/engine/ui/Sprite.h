#pragma once
// Pictures for images: a texture whose texels can be read (row 0 at the bottom) and a sprite
// that shows a rectangle of it. Shared between the images that show them.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/system/Rect.h"

namespace engine {

class Texture2D {
public:
    Texture2D(std::string name, int width, int height, Color32 fill = Color32(255, 255, 255, 255));
    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Out-of-range coordinates are clamped to the edge, as a clamped texture reads.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);  // ignored outside the texture
    // All texels, rows from the bottom up, each left to right.
    std::vector<Color> GetPixels() const;
    const std::vector<Color32>& pixels32() const { return pixels_; }
    void SetPixels32(std::vector<Color32> pixels);  // must hold width × height texels

private:
    std::string name_;
    int width_, height_;
    std::vector<Color32> pixels_;
};

struct Sprite {
    std::string name;
    std::shared_ptr<Texture2D> texture;
    Rect rect;  // texels of the texture shown
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;

    // A sprite over the whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, std::string name = {});
    // The one textureless sprite of a picture named in the data (a front end draws the picture of
    // that name): binding it never allocates once the name has been seen. Dropped on a runtime reset.
    static const std::shared_ptr<Sprite>& Named(const std::string& name);
};

}  // namespace engine

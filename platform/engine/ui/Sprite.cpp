/*
 * Stores texels in one row-by-row array and builds the sprites that refer to them. Reads and
 * writes share the index y * width + x, and sprites share ownership of their texture.
 */
#include "platform/engine/ui/Sprite.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "platform/engine/Runtime.h"

namespace engine {

// Sizes are raised to at least 1, so the array is never empty and the clamping in GetPixel has a
// valid range. pixels_ is declared after width_ and height_, which it reads.
Texture2D::Texture2D(std::string name, int width, int height, Color32 fill)
    : name_(std::move(name)),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = Color32(c);
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    out.reserve(pixels_.size());
    for (auto& p : pixels_) out.push_back(p);
    return out;
}

// The count is checked before anything is replaced, so a throw leaves the old texels in place.
void Texture2D::SetPixels32(std::vector<Color32> pixels) {
    if (pixels.size() != pixels_.size())
        throw std::invalid_argument("Texture '" + name_ + "': expected " + std::to_string(pixels_.size()) +
                                    " texels, got " + std::to_string(pixels.size()));
    pixels_ = std::move(pixels);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, std::string name) {
    auto s = std::make_shared<Sprite>();
    if (texture) {
        s->rect = Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
        // Read before the texture pointer is moved into the sprite below.
        if (name.empty()) name = texture->name();
    }
    s->name = std::move(name);
    s->texture = std::move(texture);
    return s;
}

// The reference stays valid as further names are added, because unordered_map keeps its elements
// in place when it rehashes. A reset clears the map, so copy the pointer to hold a sprite beyond
// that.
const std::shared_ptr<Sprite>& Sprite::Named(const std::string& name) {
    static std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites;
    static const bool resetRegistered = Runtime::OnReset([] { sprites.clear(); });
    (void)resetRegistered;
    auto& sprite = sprites[name];
    if (!sprite) {
        sprite = std::make_shared<Sprite>();
        sprite->name = name;
    }
    return sprite;
}

}  // namespace engine

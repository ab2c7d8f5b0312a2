#pragma once
// A sprite (or a flat colour) filling the rect; a filled image shows fillAmount of itself.
#include <memory>
#include <string>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Sprite.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
    // The sprite by name, as the content gives it: the picture of that name (empty: none).
    std::string spriteName() const { return sprite_ ? sprite_->name : std::string(); }
    void SetSpriteName(const std::string& name);

    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to [0, 1]; NaN reads as 0

    // Sizes the rect to the sprite's texels.
    void SetNativeSize();

private:
    std::shared_ptr<Sprite> sprite_;
    float fillAmount_ = 1;
};

// A drop outline around a label's glyphs (a look the front end draws).
class Outline : public Behaviour {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
};

}  // namespace engine

namespace engine {}  // namespace engine

#pragma once
// Sprites travel by name in the HUD's settings: an image is given the named sprite unless it
// already shows it; an empty name leaves the image as it is.
#include <memory>
#include <string>

#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"

namespace VDR {

inline void ShowSprite(engine::Image* image, const std::string& name) {
    if (!image || name.empty()) return;
    image->SetSpriteName(name);
}

}  // namespace VDR

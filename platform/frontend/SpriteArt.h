#pragma once
// The pictures of named sprites, made on the CPU: the skin's frames and shapes from the theme,
// the icons from their SVG files (SDL2_image's loader) at the size they are shown. The renderer
// turns each into a texture once and keeps it.
#include <string>

#include "platform/engine/ui/SpriteCatalog.h"
#include "platform/engine/ui/UiTheme.h"
#include "platform/frontend/Png.h"

namespace frontend {

// Texels per reference pixel of the skin's pictures: frames stay sharp when the canvas scales up.
inline constexpr int kSkinDensity = 2;
// A rounded frame's picture: its corners `Corner` texels square, a plain middle.
int SkinCorner(const engine::SkinSprite& skin);
Picture RasterizeSkin(const engine::SkinSprite& skin);

// SVG files larger than this are not read.
inline constexpr std::uintmax_t kMaxSvgBytes = 1u << 20;
// The icon at `size` × `size` pixels, in its colour over its background; false with one line in
// `error` naming the file when it is missing, too large or draws nothing.
bool RasterizeIcon(const engine::IconSprite& icon, int size, Picture& out, std::string& error);

}  // namespace frontend

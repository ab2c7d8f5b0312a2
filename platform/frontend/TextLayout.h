#pragma once
// Where a label's glyphs land, for the renderer and for the checks that read the screen alike:
// each line centred across the rect, the lines stacked from the top and the block centred in the
// rect's height. A wrapping label's lines are first broken at spaces where they run wider than
// the rect; a word wider than the rect keeps a line of its own.
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/frontend/UiView.h"

namespace frontend {

class TextCache;
struct TextTexture;

struct LaidRun {
    const TextTexture* texture;
    engine::Color color;
};

struct LaidLine {
    std::vector<LaidRun> runs;  // left to right
    float x = 0, y = 0;         // its bottom-left, in whole screen pixels
    float width = 0, height = 0;
};

std::vector<LaidLine> LayOutText(TextCache& cache, const UiText& text);

}  // namespace frontend

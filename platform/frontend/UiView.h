#pragma once
// The UI tree as drawn this frame, bottom first, in screen pixels (origin bottom-left), read from
// the engine's widgets as plain data.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"

namespace engine {
class Graphic;
class Texture2D;
}  // namespace engine

namespace frontend {

struct UiVertex {
    engine::Vector2 position;  // screen pixels
    engine::Vector2 uv;
};

// A point of a screen quad (bottom-left, top-left, top-right, bottom-right, as a shape's corners)
// by its own 0..1 coordinates.
engine::Vector2 QuadAt(const std::array<engine::Vector2, 4>& corners, float u, float v);

// A filled polygon: an image (or part of it, when filled) as a triangle fan.
struct UiShape {
    std::vector<UiVertex> fan;
    engine::Color color;                         // alpha: colour × tint × canvas groups
    std::shared_ptr<engine::Texture2D> texture;  // texels of the engine's own
    std::string sprite;                          // else a named sprite: the skin's or an icon
    std::array<engine::Vector2, 4> corners{};    // the image's rect on screen
    float scale = 1;                             // its canvas's scale: a frame's borders follow it
    bool filled = false;                         // a part of the rect (the fan), not all of it
    const void* source = nullptr;                // the image it was read from
};

struct UiTextRun {
    std::string text;  // one line of one format
    float pixelSize = 14;
    bool bold = false;
    bool underline = false;
    engine::Color color;
};

struct UiTextLine {
    std::vector<UiTextRun> runs;
};

// A label: its lines centred in its rect (see TextLayout.h).
struct UiText {
    std::array<engine::Vector2, 4> corners;  // bottom-left, top-left, top-right, bottom-right
    std::vector<UiTextLine> lines;
    float alpha = 1;
    bool wrap = false;      // lines wider than the rect break at spaces
    int caret = -1;         // the text of a field being edited: its caret, in characters
    bool selected = false;  // the field's whole text is selected: typing replaces it
    float caretSize = 0;    // the caret's height in pixels while the field is empty
};

// A polyline: pairs of screen points.
struct UiLine {
    std::vector<engine::Vector2> points;
    float thickness = 2;
    engine::Color color;
};

struct UiItem {
    enum class Kind { Shape, Text, Line } kind = Kind::Shape;
    UiShape shape;
    UiText text;
    UiLine line;
    bool clipped = false;  // drawn only within the screen box clipLow to clipHigh
    engine::Vector2 clipLow, clipHigh;
};

struct UiFrame {
    std::vector<UiItem> items;
};

// Fills `frame` (cleared first) from every drawn graphic in draw order: images (sprites, colours,
// horizontal, vertical and radial fills), labels as their rich-text spans at the canvas's scale,
// polylines; world-space canvases through their camera.
// `leftOut`, when given, drops the graphics it holds for (to measure what lies under or over them).
void BuildUiFrame(UiFrame& frame, const std::function<bool(const engine::Graphic&)>& leftOut = {});

// The fan of a filled image over the rect (bottom-left, top-left, top-right, bottom-right).
std::vector<UiVertex> FillFan(const std::array<engine::Vector2, 4>& corners, int fillMethod, int fillOrigin,
                              bool clockwise, float amount);

}  // namespace frontend

/*
 * Reads the engine's draw list into plain shapes, labels and polylines that can be drawn without
 * touching the widgets. `BuildUiFrame` skips what would not show, then hands each graphic to the
 * adder for its type, which appends at most one item; clip boxes are attached afterwards. Draw
 * order is kept, so later items lie over earlier ones. Image geometry is built in 0..1 coordinates
 * of the rect and mapped onto its four screen corners by `QuadAt`, so turned rects need no special
 * case.
 */
#include "platform/frontend/UiView.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/RectClip.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UILineRenderer.h"

namespace frontend {

using engine::Vector2;

// Blends along the bottom edge (corner 0 to 3) and the top edge (1 to 2) by `u`, then between the
// two by `v`; the corner order must hold for this to work.
Vector2 QuadAt(const std::array<Vector2, 4>& c, float u, float v) {
    const Vector2 bottom = c[0] + (c[3] - c[0]) * u;
    const Vector2 top = c[1] + (c[2] - c[1]) * u;
    return bottom + (top - bottom) * v;
}

namespace {

// Where a ray from (cu, cv) at `degrees` leaves the unit square.
Vector2 Exit(float cu, float cv, float degrees) {
    // The angle is taken in the unit square, not on screen, so 45 degrees from the centre meets
    // the top-right corner however wide the rect is.
    const float a = degrees * engine::Mathf::Deg2Rad;
    const float dx = std::cos(a), dy = std::sin(a);
    // The nearest edge ahead wins. From the centre at 45 degrees both edges give t of about 0.707,
    // so the ray leaves at (1, 1). A direction component near zero is skipped to avoid dividing by
    // it, and the clamp below removes rounding overshoot.
    float t = 1e9f;
    if (dx > 1e-6f) t = std::min(t, (1 - cu) / dx);
    if (dx < -1e-6f) t = std::min(t, -cu / dx);
    if (dy > 1e-6f) t = std::min(t, (1 - cv) / dy);
    if (dy < -1e-6f) t = std::min(t, -cv / dy);
    return {std::clamp(cu + dx * t, 0.f, 1.f), std::clamp(cv + dy * t, 0.f, 1.f)};
}

UiVertex Local(const std::array<Vector2, 4>& c, float u, float v) {
    return {QuadAt(c, u, v), {u, v}};
}

std::array<Vector2, 4> ScreenCorners(const engine::RectTransform& rt, const engine::Canvas* canvas) {
    const auto world = rt.GetWorldCorners();
    std::array<Vector2, 4> out;
    const engine::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    const engine::Camera* cam = nullptr;
    // Only a world-space root goes through a camera, its own or else the main one. In other modes,
    // or with no camera, world x and y are taken as pixels.
    if (root && root->renderMode == engine::RenderMode::WorldSpace)
        cam = root->worldCamera ? root->worldCamera : engine::Camera::main();
    for (int i = 0; i < 4; ++i) {
        const auto& w = world[static_cast<size_t>(i)];
        out[static_cast<size_t>(i)] =
            cam ? Vector2{cam->WorldToScreenPoint(w).x, cam->WorldToScreenPoint(w).y} : Vector2{w.x, w.y};
    }
    return out;
}

void AddImage(UiFrame& frame, const engine::Image& image, const std::array<Vector2, 4>& corners, float alpha,
              float scale) {
    UiItem item;
    item.kind = UiItem::Kind::Shape;
    item.shape.corners = corners;
    item.shape.scale = scale;
    item.shape.source = &image;
    item.shape.filled = image.type == engine::Image::Type::Filled;
    engine::Color c = image.drawnColor();
    // The alpha is replaced, not multiplied: `alpha` is the complete value for an image.
    c.a = alpha;
    item.shape.color = c;
    if (image.type == engine::Image::Type::Filled)
        item.shape.fan = FillFan(corners, static_cast<int>(image.fillMethod), image.fillOrigin,
                                 image.fillClockwise, image.fillAmount());
    else
        item.shape.fan = {Local(corners, 0, 0), Local(corners, 0, 1), Local(corners, 1, 1),
                          Local(corners, 1, 0)};
    // An image filled by 0 has an empty fan and adds no item.
    if (item.shape.fan.size() < 3) return;
    if (const auto& sprite = image.sprite(); sprite && sprite->texture) {
        item.shape.texture = sprite->texture;
        const float tw = static_cast<float>(sprite->texture->width());
        const float th = static_cast<float>(sprite->texture->height());
        // A sprite rect without width means the whole texture. Otherwise the 0..1 coordinates are
        // moved into the rect: in a 128 by 64 texture with rect (32, 16, 64, 32), uv (1, 0.5)
        // becomes (0.75, 0.5).
        const engine::Rect r = sprite->rect.width > 0 ? sprite->rect : engine::Rect{0, 0, tw, th};
        for (UiVertex& v : item.shape.fan)
            v.uv = {(r.x + v.uv.x * r.width) / tw, (r.y + v.uv.y * r.height) / th};
    } else if (sprite) {
        // Without texels of its own the sprite is passed on by name, and the uv stay relative to
        // the image's rect.
        item.shape.sprite = sprite->name;
    }
    frame.items.push_back(std::move(item));
}

// The field whose text `text` shows while it is being edited, else none.
const engine::InputField* EditedBy(const engine::Text& text) {
    const auto* field = text.gameObject()->GetComponentInParent<engine::InputField>();
    // The last check matters when a field has several labels under it: only the one that shows its
    // text gets the caret.
    return field && field->isFocused() && field->textComponent.TryGet() == &text ? field : nullptr;
}

void AddText(UiFrame& frame, const engine::Text& text, const std::array<Vector2, 4>& corners, float alpha,
             float scale) {
    const engine::RichText& rich = text.Parsed();
    const engine::InputField* field = EditedBy(text);
    const int caret = field ? static_cast<int>(field->caretPosition()) : -1;
    // An empty label is still added while it is edited, so that its caret can be drawn.
    if (rich.text.empty() && caret < 0) return;
    UiItem item;
    item.kind = UiItem::Kind::Text;
    item.text.caret = caret;
    item.text.selected = field && field->textSelected();
    item.text.caretSize = static_cast<float>(text.fontSize()) * scale;
    item.text.corners = corners;
    item.text.alpha = alpha;
    item.text.wrap = text.wrap();
    // One line must exist before the loop, which appends to `back()`. A span continues the line
    // the previous span ended on, so one line can hold several formats.
    item.text.lines.emplace_back();
    for (const engine::TextSpan& span : rich.spans) {
        std::string_view piece(rich.text.data() + span.begin, span.end - span.begin);
        while (true) {
            // "ab\ncd" gives a run "ab", a new line and a run "cd"; when no break is left,
            // `substr` takes the rest.
            const size_t nl = piece.find('\n');
            // A span that ends at a line break leaves nothing to draw on the next line.
            if (nl != 0 && !piece.empty()) {
                UiTextRun run{std::string(piece.substr(0, nl)), std::max(1.f, span.format.size * scale),
                              span.format.bold, span.format.underline, span.format.color};
                // A span has an alpha of its own, so here the two multiply: 0.5 and 0.5 give 0.25.
                run.color.a *= alpha;
                item.text.lines.back().runs.push_back(std::move(run));
            }
            if (nl == std::string_view::npos) break;
            item.text.lines.emplace_back();
            piece.remove_prefix(nl + 1);
        }
    }
    frame.items.push_back(std::move(item));
}

void AddLine(UiFrame& frame, const engine::UILineRenderer& line, float alpha, float scale) {
    // A single point has no segment to draw.
    if (line.points.size() < 2) return;
    UiItem item;
    item.kind = UiItem::Kind::Line;
    // Points are in the line's own rect space, around its pivot.
    const engine::Matrix4x4& m = line.transform()->localToWorldMatrix();
    for (const Vector2& p : line.points) {
        const engine::Vector3 w = m.MultiplyPoint3x4({p.x, p.y, 0});
        item.line.points.push_back({w.x, w.y});
    }
    // Scaling down never makes a line thinner than one pixel: 2 at scale 0.25 would be 0.5 and
    // becomes 1.
    item.line.thickness = std::max(1.f, line.lineThickness * scale);
    item.line.color = line.drawnColor();
    item.line.color.a = alpha;
    frame.items.push_back(std::move(item));
}

}  // namespace

std::vector<UiVertex> FillFan(const std::array<Vector2, 4>& c, int method, int origin, bool clockwise,
                              float amount) {
    // NaN has to be caught first, because `std::clamp` would let it through and the test for 0
    // below would not stop it.
    amount = std::clamp(std::isnan(amount) ? 0.f : amount, 0.f, 1.f);
    if (amount <= 0) return {};
    if (method == 0 || method == 1) {  // horizontal or vertical: a cut of the rect
        float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
        const bool fromFar = origin == 1;  // right, or top
        // The near or the far edge moves, by origin. A horizontal fill of 0.25 covers u from 0 to
        // 0.25, or from 0.75 to 1 when `origin` is 1.
        if (method == 0)
            (fromFar ? u0 : u1) = fromFar ? 1 - amount : amount;
        else
            (fromFar ? v0 : v1) = fromFar ? 1 - amount : amount;
        return {Local(c, u0, v0), Local(c, u0, v1), Local(c, u1, v1), Local(c, u1, v0)};
    }
    // Radial: a sweep from a corner (90), an edge's middle (180) or the centre (360).
    float cu = 0.5f, cv = 0.5f, start = 0, sweep = 360;
    origin = std::clamp(origin, 0, 3);
    if (method == 2) {
        static constexpr float kU[] = {0, 0, 1, 1}, kV[] = {0, 1, 1, 0}, kMid[] = {45, -45, 225, 135};
        cu = kU[origin], cv = kV[origin], sweep = 90;
        // `kMid` points from the corner along the diagonal into the rect, and the sweep starts 45
        // degrees to one side of it. Clockwise from the bottom-left starts at 90 and falls to 0,
        // so an amount of 0.5 stops at 45.
        start = kMid[origin] + (clockwise ? 45.f : -45.f);
    } else if (method == 3) {
        static constexpr float kU[] = {0.5f, 0, 0.5f, 1}, kV[] = {0, 0.5f, 1, 0.5f},
                               kIn[] = {90, 0, 270, 180};
        cu = kU[origin], cv = kV[origin], sweep = 180;
        // `kIn` points from the edge's middle straight into the rect; starting 90 degrees to one
        // side makes the half turn cover the rect and nothing outside it.
        start = kIn[origin] + (clockwise ? 90.f : -90.f);
    } else {
        static constexpr float kStart[] = {-90, 180, 90, 0};  // bottom, left, top, right
        start = kStart[origin];
    }
    const float total = sweep * amount;
    // Steps are at most 5 degrees, and there are at least two. A quarter of a full turn is 90
    // degrees: 18 steps, 19 rim points and the centre, 20 vertices in all.
    const int steps = std::max(2, static_cast<int>(std::ceil(total / 5)));
    std::vector<UiVertex> fan{Local(c, cu, cv)};
    for (int i = 0; i <= steps; ++i) {
        const float a = start + (clockwise ? -1.f : 1.f) * total * static_cast<float>(i) / steps;
        const Vector2 e = Exit(cu, cv, a);
        fan.push_back(Local(c, e.x, e.y));
    }
    return fan;
}

void BuildUiFrame(UiFrame& frame, const std::function<bool(const engine::Graphic&)>& leftOut) {
    frame.items.clear();
    for (const engine::detail::DrawItem& d : engine::detail::DrawList()) {
        const engine::Graphic* g = d.graphic;
        // `leftOut` is asked last, so it sees only graphics that exist and are drawn.
        if (!g || !g->IsDrawn() || (leftOut && leftOut(*g))) continue;
        const float alpha = g->EffectiveAlpha();
        if (alpha <= 0.002f) continue;
        const engine::RectTransform* rt = g->rectTransform();
        if (!rt) continue;
        const float scale = d.canvas ? d.canvas->scaleFactor() : 1.f;
        // The adders may add nothing, so the old size tells whether there is a new item to clip.
        const size_t before = frame.items.size();
        if (auto* image = dynamic_cast<const engine::Image*>(g))
            AddImage(frame, *image, ScreenCorners(*rt, d.canvas), alpha, scale);
        else if (auto* text = dynamic_cast<const engine::Text*>(g))
            AddText(frame, *text, ScreenCorners(*rt, d.canvas), alpha, scale);
        else if (auto* line = dynamic_cast<const engine::UILineRenderer*>(g))
            AddLine(frame, *line, alpha, scale);
        engine::Vector2 low, high;
        // `low` and `high` are read only after `ClipOf` returns true. Under a root canvas in
        // another mode items stay unclipped.
        if (frame.items.size() > before && d.canvas &&
            d.canvas->rootCanvas()->renderMode == engine::RenderMode::ScreenSpaceOverlay &&
            engine::RectClip::ClipOf(g->gameObject(), low, high))
            for (size_t i = before; i < frame.items.size(); ++i) {
                frame.items[i].clipped = true;
                frame.items[i].clipLow = low, frame.items[i].clipHigh = high;
            }
    }
}

}  // namespace frontend

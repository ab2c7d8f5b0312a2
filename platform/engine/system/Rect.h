#pragma once
// An axis-aligned rectangle in screen or layout units; origin at its bottom-left corner.

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    // Half-open, so rectangles that share an edge never both contain a point on it.
    constexpr bool Contains(float px, float py) const {
        return px >= x && px < xMax() && py >= y && py < yMax();
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine

/*
 * Keeps one process-wide set of display values that the setters overwrite and the getters read
 * back as stored, with no range checks on the way in.
 */
#include "platform/engine/system/Screen.h"

#include <optional>

namespace engine {
namespace {
struct State {
    int width = 1920;
    int height = 1080;
    float dpi = 160;
    std::optional<Rect> safeArea;  // empty: the whole screen
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
};

State& S() {
    static State s;
    return s;
}
}  // namespace

int Screen::width() {
    return S().width;
}
int Screen::height() {
    return S().height;
}
float Screen::dpi() {
    return S().dpi;
}

Rect Screen::safeArea() {
    const State& s = S();
    // Built from the current size on each call, so after SetResolution(1280, 720) an unset area
    // reads {0, 0, 1280, 720}, while one set explicitly stays as it was.
    return s.safeArea.value_or(Rect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)});
}

ScreenOrientation Screen::orientation() {
    return S().orientation;
}

void Screen::SetResolution(int width, int height) {
    S().width = width;
    S().height = height;
}

void Screen::SetDpi(float dpi) {
    S().dpi = dpi;
}
void Screen::SetSafeArea(Rect area) {
    S().safeArea = area;
}
void Screen::SetOrientation(ScreenOrientation orientation) {
    S().orientation = orientation;
}
void Screen::Reset() {
    S() = State{};
}

}  // namespace engine

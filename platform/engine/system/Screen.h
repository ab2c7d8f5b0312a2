#pragma once
// The display the game draws to. Headless runs report a 1920x1080 landscape screen at
// 160 dpi with nothing cut out; tests and a windowed front end set other values.
#include "platform/engine/system/Rect.h"

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    // In pixels, origin bottom-left. Follows the resolution until set explicitly.
    static Rect safeArea();
    static ScreenOrientation orientation();

    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);
    static void SetSafeArea(Rect area);
    static void SetOrientation(ScreenOrientation orientation);

    static void Reset();
};

}  // namespace engine

/*
 * Walks the static screen state through one sequence: the defaults after a reset, a safe area that
 * follows the resolution until one is set, and the defaults again.
 */
#include "platform/engine/system/Screen.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ScreenTest, HeadlessDefaultsAndSafeAreaFollowsTheScreenUntilSet) {
    Screen::Reset();
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 1080);
    EXPECT_EQ(Screen::dpi(), 160.0f);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1920, 1080}));
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);

    Screen::SetResolution(1080, 2340);
    Screen::SetOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 2340}));
    Screen::SetSafeArea({0, 0, 1080, 2260});
    // The area set by hand stays 2260 high although the screen grows to 2400.
    Screen::SetResolution(1080, 2400);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 2260}));

    Screen::Reset();
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1920, 1080}));
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
}

}  // namespace
}  // namespace engine

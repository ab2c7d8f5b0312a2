#pragma once
// The full screens' ids (23 values, 0 to 22), carried by each screen's `screenId`. Only the named
// roles have behaviour in code; the scenes give the others to screens and screen buttons.
#include <cstdint>

namespace VDR {

enum class ScreenId : std::int32_t {
    None = 0,
    Previous = 1,  // carried by no screen: one step back
    Match = 2,
    Screen3 = 3,
    Respawn = 4,
    GameOver = 5,
    Screen6 = 6,
    Screen7 = 7,
    Screen8 = 8,
    Screen9 = 9,
    Screen10 = 10,
    Screen11 = 11,
    Screen12 = 12,
    Screen13 = 13,
    MainMenu = 14,
    Screen15 = 15,
    ArmoryScreen = 16,
    Screen17 = 17,
    Screen18 = 18,
    Multiplayer = 19,
    Screen20 = 20,
    Screen21 = 21,
    Screen22 = 22,
};

inline constexpr std::int32_t kScreenIdCount = 23;

}  // namespace VDR

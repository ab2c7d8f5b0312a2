#pragma once
// Keys and mouse buttons as the engine names them.
#include <optional>
#include <string_view>

namespace engine {

enum class KeyCode {
    None,
    Backspace, Tab, Return, Escape, Space, Delete,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    UpArrow, DownArrow, RightArrow, LeftArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    KeypadEnter,
    Mouse0, Mouse1, Mouse2,
};

// "escape", "a", "alpha1", "mouse0"... (case-insensitive), for input scripts.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace engine

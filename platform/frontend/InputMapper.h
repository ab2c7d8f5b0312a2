#pragma once
// Desktop input as the game's touch input: the mouse is one finger (the right button a second
// one, on the look pad), WASD or the arrows hold a finger on the on-screen stick, keys bound to
// buttons hold a finger on them, and every key also reaches the engine's key state (Escape is the
// back key). A game controller's left stick is the on-screen stick, its right stick drags the look
// pad, and its buttons are the keys: A Space, X/Y/B 1-3, the shoulders 4-5, Back and Start
// Escape. Events go through engine::Input, the path engine::UiDriver drives in tests.
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/input/KeyCode.h"
#include "platform/engine/math/Vector2.h"

union SDL_Event;

namespace frontend {

// Paths of on-screen controls, as engine::UiDriver::Find takes them; empty or missing ones are
// left out.
struct ControlMap {
    std::string joystick;
    std::string lookPad;
    std::vector<std::pair<engine::KeyCode, std::string>> buttons;
};

class InputMapper {
public:
    static constexpr int kMouseFinger = 0, kSecondFinger = 1, kStickFinger = 2, kPadLookFinger = 3,
                         kFirstKeyFinger = 4, kFirstTouchFinger = 16;
    static constexpr float kDeadZone = 0.2f, kLookPixelsPerFrame = 12;

    explicit InputMapper(ControlMap map = {}) : map_(std::move(map)) {}
    void SetControls(ControlMap map) { map_ = std::move(map); }

    // `windowHeight` turns window rows (top first) into screen points (bottom first).
    void Handle(const SDL_Event& e, int windowHeight);
    // Queues the moves gathered since the last call, one per finger; a finger that went down since
    // then moves from the next call on, so its press and its drag arrive in frames of their own.
    void Flush();

    // SDL's key to the engine's; None for keys the engine does not name.
    static engine::KeyCode MapKey(int sdlKeycode);
    // A controller's button as the key it stands for; None for the rest.
    static engine::KeyCode PadKey(int sdlButton);

private:
    struct Finger {
        bool down = false;
        bool moved = false;
        bool fresh = false;  // went down since the last flush
        engine::Vector2 position;
    };
    void Begin(int id, engine::Vector2 p);
    void Move(int id, engine::Vector2 p);
    void End(int id);
    void UpdateStick();
    void UpdateLook();
    void Press(engine::KeyCode key, bool down);
    Finger& finger(int id);

    ControlMap map_;
    std::vector<Finger> fingers_;
    bool up_ = false, down_ = false, left_ = false, right_ = false;
    engine::Vector2 padStick_{0, 0}, padLook_{0, 0};
};

}  // namespace frontend

/*
 * Turns SDL mouse, keyboard, controller and touch events into the engine's key and touch input, so
 * that on-screen controls answer to a key or stick as they do to a finger. Handle sorts each
 * event; keys and controller buttons go through Press, and stick directions through UpdateStick.
 * All of them drive simulated fingers with Begin, Move and End, each input source under its own
 * id. Begin and End reach the engine at once, while Move only records a position that Flush sends
 * later. Flush also advances the look drag, so it has to run once per frame.
 */
#include "platform/frontend/InputMapper.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiDriver.h"

namespace frontend {

using engine::KeyCode;
using engine::Vector2;

namespace {

// Centre and half width of a control's rect on screen; false when it is not there.
bool Control(const std::string& path, Vector2& centre, float& radius) {
    // Both false returns come before anything is written, so the caller's centre and radius keep
    // their old values.
    if (path.empty()) return false;
    engine::GameObject* go = engine::UiDriver::Find(path);
    if (!go || !go->activeInHierarchy()) return false;
    centre = engine::UiDriver::CenterOf(go);
    radius = 0;
    // Corners 0 and 2 are taken as opposite ones, so a rect spanning x 100 to 300 gives a radius
    // of 100. Without a RectTransform the radius stays 0, and a stick finger would then rest on
    // the centre.
    if (auto* rt = dynamic_cast<engine::RectTransform*>(go->transform())) {
        const auto c = rt->GetWorldCorners();
        radius = std::fabs(c[2].x - c[0].x) * 0.5f;
    }
    return true;
}

}  // namespace

// Letters, digits and function keys are mapped by their offset from the first of the run, so
// KeyCode must keep each run contiguous and in SDL's order: SDLK_c is 2 past SDLK_a and becomes A
// + 2. Keys without a match give None, which Press ignores.
KeyCode InputMapper::MapKey(int k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        default:
            return KeyCode::None;
    }
}

// Grows the list on demand, so ids need no registration but must not be negative. Growth can move
// the elements: don't hold the returned reference across a call that uses a higher id.
InputMapper::Finger& InputMapper::finger(int id) {
    if (static_cast<size_t>(id) >= fingers_.size()) fingers_.resize(static_cast<size_t>(id) + 1);
    return fingers_[static_cast<size_t>(id)];
}

// Does nothing for a finger already down, so callers may repeat it freely; UpdateStick does so on
// each change. The fresh mark makes the next Flush hold back any move.
void InputMapper::Begin(int id, Vector2 p) {
    Finger& f = finger(id);
    if (f.down) return;
    f = {true, false, true, p};
    engine::Input::TouchBegan(id, p);
}

void InputMapper::Move(int id, Vector2 p) {
    Finger& f = finger(id);
    if (!f.down) return;
    f.position = p;
    f.moved = true;
}

// A move still waiting for Flush is sent first, even for a fresh finger, so the engine sees the
// last position before the touch ends. Ending a finger that is not down does nothing.
void InputMapper::End(int id) {
    Finger& f = finger(id);
    if (!f.down) return;
    if (f.moved) engine::Input::TouchMoved(id, f.position);
    engine::Input::TouchEnded(id, f.position);
    f = {};
}

// Sends at most one move per finger, however many events came in. A finger that began since the
// last Flush only loses its fresh mark here; its move stays pending and goes out on the next call,
// so the engine gets the touch at its starting point first.
void InputMapper::Flush() {
    UpdateLook();
    for (size_t i = 0; i < fingers_.size(); ++i) {
        Finger& f = fingers_[i];
        if (f.down && f.moved && !f.fresh) {
            engine::Input::TouchMoved(static_cast<int>(i), f.position);
            f.moved = false;
        }
        f.fresh = false;
    }
}

// Keys win over the controller's stick, and opposite keys cancel out. With a radius of 100, up and
// right together have length 1.41 and put the finger about 67 right and 67 up of the centre, 95 in
// all. A controller lean of (0.3, 0.4) has push 0.5 and lands 47.5 away, at (28.5, 38).
void InputMapper::UpdateStick() {
    float x = (right_ ? 1.f : 0.f) - (left_ ? 1.f : 0.f);
    float y = (up_ ? 1.f : 0.f) - (down_ ? 1.f : 0.f);
    float push = 1;  // keys push to the rim, a controller's stick as far as it leans
    if (x == 0 && y == 0) {
        x = padStick_.x;
        y = padStick_.y;
        push = std::min(1.f, std::sqrt(x * x + y * y));
    }
    // Also keeps the division by len below from ever seeing zero.
    if (x == 0 && y == 0) {
        End(kStickFinger);
        return;
    }
    Vector2 centre;
    float radius = 0;
    if (!Control(map_.joystick, centre, radius)) return;
    const float len = std::sqrt(x * x + y * y);
    Begin(kStickFinger, centre);
    // Held at the rim: the stick reads a full push that way.
    Move(kStickFinger, centre + Vector2{x / len, y / len} * (radius * 0.95f * push));
}

// The engine gets the key itself, and every button bound to that key gets a finger as well. A
// finger's id follows from the button's place in the map, so press and release find the same one.
void InputMapper::Press(KeyCode key, bool down) {
    if (key == KeyCode::None) return;
    down ? engine::Input::KeyDown(key) : engine::Input::KeyUp(key);
    for (size_t i = 0; i < map_.buttons.size(); ++i) {
        if (map_.buttons[i].first != key) continue;
        const int id = kFirstKeyFinger + static_cast<int>(i);
        if (id >= kFirstTouchFinger) break;  // the touch screen's fingers start there
        Vector2 centre;
        float radius = 0;
        // Only the press needs the control on screen. The release looks nothing up, so a button
        // hidden while held still gets its touch ended.
        if (down && Control(map_.buttons[i].second, centre, radius)) Begin(id, centre);
        if (!down) End(id);
    }
}

// Controller buttons stand in for keyboard keys, so Press handles them with the same bindings.
KeyCode InputMapper::PadKey(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return KeyCode::Space;
        case SDL_CONTROLLER_BUTTON_X:
            return KeyCode::Alpha1;
        case SDL_CONTROLLER_BUTTON_Y:
            return KeyCode::Alpha2;
        case SDL_CONTROLLER_BUTTON_B:
            return KeyCode::Alpha3;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return KeyCode::Alpha4;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return KeyCode::Alpha5;
        case SDL_CONTROLLER_BUTTON_BACK:
        case SDL_CONTROLLER_BUTTON_START:
            return KeyCode::Escape;
        default:
            return KeyCode::None;
    }
}

// Runs from Flush rather than on axis events, because a stick held still sends no events yet must
// keep dragging. The first call with a lean puts the finger on the pad's centre, and later calls
// add to its position. If the pad is not on screen, the next call tries again.
void InputMapper::UpdateLook() {
    Finger& f = finger(kPadLookFinger);
    if (padLook_.x == 0 && padLook_.y == 0) {
        End(kPadLookFinger);
        return;
    }
    if (!f.down) {
        Vector2 centre;
        float radius = 0;
        if (Control(map_.lookPad, centre, radius)) Begin(kPadLookFinger, centre);
        return;
    }
    // A leaning stick drags the pad on at a steady pace, as a held mouse drag would.
    Move(kPadLookFinger, f.position + padLook_ * kLookPixelsPerFrame);
}

void InputMapper::Handle(const SDL_Event& e, int windowHeight) {
    // SDL counts rows from the top and the engine from the bottom; the half aims at the pixel's
    // middle. In a window 600 high, row 0 becomes 599.5 and row 599 becomes 0.5.
    auto point = [windowHeight](int x, int y) {
        return Vector2{static_cast<float>(x) + 0.5f, static_cast<float>(windowHeight - y) - 0.5f};
    };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the touch itself arrives too
            if (e.button.button == SDL_BUTTON_LEFT) {
                Begin(kMouseFinger, point(e.button.x, e.button.y));
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                Vector2 centre;
                float radius = 0;
                // The right button drags the look pad from wherever the cursor is: the finger
                // starts at the pad's centre, or under the cursor when there is no pad on screen.
                Begin(kSecondFinger,
                      Control(map_.lookPad, centre, radius) ? centre : point(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_LEFT) {
                // Brings the finger to the release point, which End then passes on before ending
                // the touch.
                Move(kMouseFinger, point(e.button.x, e.button.y));
                End(kMouseFinger);
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                End(kSecondFinger);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Move(kMouseFinger, point(e.motion.x, e.motion.y));
            if (finger(kSecondFinger).down) {
                Finger& f = finger(kSecondFinger);
                // Moved by the mouse's relative motion, since this finger may have started away
                // from the cursor. The y step is negated to point up.
                Move(kSecondFinger, f.position + Vector2{static_cast<float>(e.motion.xrel),
                                                         -static_cast<float>(e.motion.yrel)});
            }
            break;
        case SDL_MOUSEWHEEL:
            engine::Input::Scroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            const bool down = e.type == SDL_KEYDOWN;
            const int k = e.key.keysym.sym;
            const KeyCode key = MapKey(k);
            // The engine's key press types backspace and return itself: once per press.
            Press(key, down);
            bool stick = true;
            if (k == SDLK_w || k == SDLK_UP)
                up_ = down;
            else if (k == SDLK_s || k == SDLK_DOWN)
                down_ = down;
            else if (k == SDLK_a || k == SDLK_LEFT)
                left_ = down;
            else if (k == SDLK_d || k == SDLK_RIGHT)
                right_ = down;
            else
                stick = false;
            if (stick) UpdateStick();
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // Past a small dead zone, -1 to 1; SDL's y runs down.
            const float v = static_cast<float>(e.caxis.value) / 32767.f;
            // SDL's lowest value, -32768, divides to just under -1, hence the clamp. Values past
            // the dead zone are not rescaled.
            const float a = std::fabs(v) < kDeadZone ? 0.f : std::clamp(v, -1.f, 1.f);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    padStick_.x = a;
                    UpdateStick();
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    padStick_.y = -a;
                    UpdateStick();
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    // Only stored here; UpdateLook reads it at each Flush.
                    padLook_.x = a;
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    padLook_.y = -a;
                    break;
                default:
                    break;
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            Press(PadKey(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_TEXTINPUT:
            engine::Input::TypeText(e.text.text);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Real touches keep their own ids, above the ones the mouse and keys use.
            const int id = kFirstTouchFinger + static_cast<int>(e.tfinger.fingerId & 0xff);
            int w = 0, h = 0;
            if (SDL_Window* win = SDL_GetMouseFocus()) SDL_GetWindowSize(win, &w, &h);
            if (w <= 0) break;
            // SDL gives touch positions as fractions of the window, so x 0.25 in a window 800 wide
            // is 200. One minus y turns the axis to run upwards, as for the mouse.
            const Vector2 p{e.tfinger.x * static_cast<float>(w), (1 - e.tfinger.y) * static_cast<float>(h)};
            if (e.type == SDL_FINGERDOWN)
                Begin(id, p);
            else if (e.type == SDL_FINGERMOTION)
                Move(id, p);
            else {
                Move(id, p);
                End(id);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace frontend

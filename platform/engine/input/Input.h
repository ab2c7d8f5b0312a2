#pragma once
// Touches, mouse and keys. Nothing is read from a device: tests, scripts and a front end inject
// events, which take effect at the start of the next frame (before Update), in the order given.
// Polled state (touches, keys held, pressed this frame) follows the engine's frame semantics.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input/KeyCode.h"
#include "platform/engine/math/Vector2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 rawPosition;    // where the touch began
    Vector2 deltaPosition;  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

// One injected event, as the event system sees it too.
struct InputEvent {
    enum class Kind {
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCanceled,
        MouseMove,
        MouseDown,
        MouseUp,
        Scroll,
        KeyDown,
        KeyUp,
        Text
    };
    Kind kind = Kind::MouseMove;
    int id = 0;        // finger id, or mouse button (0 left, 1 right, 2 middle)
    Vector2 position;  // touches and mouse
    Vector2 scroll;    // Scroll
    KeyCode key = KeyCode::None;
    std::string text;  // Text (UTF-8; "\b" deletes, "\n" submits, as typed text carries them)
};

class Input {
public:
    // Polled state.
    static int touchCount();
    static Touch GetTouch(int index);  // index in [0, touchCount); throws std::out_of_range otherwise
    static const std::vector<Touch>& touches();
    static Vector2 mousePosition();
    static Vector2 mouseScrollDelta();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    // Text typed this frame; backspace arrives as '\b' and return as '\n'.
    static const std::string& inputString();
    // The back key of a phone is Escape.
    static bool GetBackKeyDown() { return GetKeyDown(KeyCode::Escape); }

    // Touches also move the mouse position and hold mouse button 0 (on by default).
    static bool simulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool on);

    // Injection. Each call queues one event for the next frame.
    static void Inject(InputEvent e);
    // Queues an event for the start of frame `frame` (Time::frameCount() during that frame).
    static void InjectAt(long long frame, InputEvent e);
    static void TouchBegan(int fingerId, Vector2 position);
    static void TouchMoved(int fingerId, Vector2 position);
    static void TouchEnded(int fingerId, Vector2 position);
    static void TouchCanceled(int fingerId);
    static void MouseMove(Vector2 position);
    static void MouseDown(int button, Vector2 position);
    static void MouseUp(int button, Vector2 position);
    static void Scroll(Vector2 delta);
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    static void KeyPress(KeyCode key) {
        KeyDown(key);
        KeyUp(key);
    }
    static void TypeText(std::string_view utf8);
    static size_t pendingEvents();

    // Receives each event as it is applied, after the polled state took it in (the UI event
    // system). One sink; the UI installs it.
    using Sink = std::function<void(const InputEvent&)>;
    static void SetEventSink(Sink sink);

    // Applies the queued events; the engine runs it at the start of every frame once anything
    // was injected. Public for the rare caller that drives input without the frame loop.
    static void ProcessFrame();

    static void Reset();
};

// Loads a scripted input run: a JSON array of {"frame": n, "event": "touch-began", ...}
// (fields: "id", "x", "y", "key", "text", "dx", "dy"). Throws std::runtime_error naming the
// file, entry and field when the script is malformed; nothing is queued then.
void LoadInputScript(const std::string& path);
std::vector<std::pair<long long, InputEvent>> ParseInputScript(std::string_view json,
                                                               const std::string& source);

}  // namespace engine

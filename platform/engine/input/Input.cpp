/*
 * Turns injected events into input state that game code polls once a frame. Inject and InjectAt
 * put events in one queue; ProcessFrame clears what lasted only for the previous frame, takes the
 * events that are due, lets Apply fold each into the shared State, and passes the accepted ones to
 * the sink. The getters read that State, so an injected event shows only after the next
 * ProcessFrame. The first injection registers ProcessFrame as a PreUpdate system. ParseInputScript
 * turns JSON into the same events, and LoadInputScript queues them by frame.
 */
#include "platform/engine/input/Input.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/Runtime.h"
#include "platform/engine/system/AtomicFile.h"
#include "platform/engine/system/BoundedJson.h"

namespace engine {

namespace {

// Sizes the key arrays, which are indexed by the enum's value. Mouse2 must stay the last KeyCode,
// or keys placed after it would fall outside them.
constexpr int kKeyCount = static_cast<int>(KeyCode::Mouse2) + 1;
constexpr int kMouseButtons = 3;

struct Scheduled {
    long long frame;  // -1: the next frame processed
    InputEvent event;
};

// Held flags last until a release; down and up flags, scroll and typed text last one frame and are
// cleared by BeginFrame. The defaults here are also what Reset goes back to.
struct State {
    std::vector<Scheduled> queue;  // in injection order
    std::vector<Touch> touches;
    bool held[kKeyCount] = {};
    bool down[kKeyCount] = {};
    bool up[kKeyCount] = {};
    bool mouseHeld[kMouseButtons] = {};
    bool mouseDown[kMouseButtons] = {};
    bool mouseUp[kMouseButtons] = {};
    Vector2 mouse;
    Vector2 scroll;
    std::string typed;
    bool simulateMouse = true;
    Input::Sink sink;
};

State& S() {
    static State s;
    return s;
}

// Hooks Reset into the runtime's reset while statics are initialised, before any input has been
// injected.
[[maybe_unused]] bool registeredReset = Runtime::OnReset([] { Input::Reset(); });

// The static's initialiser runs on the first call only, so later injections do not add the system
// again. A second ProcessFrame within a frame would wipe the down and up flags before anyone
// polled them.
void EnsureTicking() {
    static bool once = [] {
        Runtime::AddSystem(
            SystemPhase::PreUpdate, [] { Input::ProcessFrame(); }, -100);
        return true;
    }();
    (void)once;
}

int KeyIndex(KeyCode k) {
    return static_cast<int>(k);
}

bool ValidButton(int b) {
    return b >= 0 && b < kMouseButtons;
}

// Skips finished touches, which stay in the list for the rest of their frame, so a finger id can
// be used again at once. The pointer is into the vector and is good only until a touch is added or
// erased.
Touch* FindTouch(int id) {
    for (auto& t : S().touches)
        if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    return nullptr;
}

int LiveTouches() {
    int n = 0;
    for (auto& t : S().touches)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) ++n;
    return n;
}

// Sets a down or up flag only when the held state really changes. A press and release within one
// frame leave the button not held with both flags set, so a quick click is still seen.
void SetMouseButton(int b, bool on) {
    State& s = S();
    if (!ValidButton(b) || s.mouseHeld[b] == on) return;
    s.mouseHeld[b] = on;
    (on ? s.mouseDown : s.mouseUp)[b] = true;
}

// Must run before the frame's events are applied. Touches that ended are dropped here, one frame
// after they were reported, and the surviving ones count as stationary until an event moves them.
void BeginFrame() {
    State& s = S();
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2::zero;
    }
    std::fill(std::begin(s.down), std::end(s.down), false);
    std::fill(std::begin(s.up), std::end(s.up), false);
    std::fill(std::begin(s.mouseDown), std::end(s.mouseDown), false);
    std::fill(std::begin(s.mouseUp), std::end(s.mouseUp), false);
    s.scroll = Vector2::zero;
    s.typed.clear();
}

// Takes one event into the polled state. Returns false for an event that means nothing now
// (a move of a finger that is not down), which is then not passed on.
bool Apply(const InputEvent& e) {
    State& s = S();
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::TouchBegan: {
            // A finger that begins again without having ended has its old touch canceled, so at
            // most one live touch carries an id. This happens before the count below, which then
            // leaves the old touch out.
            if (Touch* old = FindTouch(e.id)) old->phase = TouchPhase::Canceled;
            bool first = LiveTouches() == 0;
            s.touches.push_back(Touch{e.id, e.position, e.position, Vector2::zero, TouchPhase::Began, 1});
            if (s.simulateMouse) {
                s.mouse = e.position;
                // Only the first finger presses button 0; further ones just move the mouse
                // position. If the button is already held, SetMouseButton does nothing.
                if (first) SetMouseButton(0, true);
            }
            return true;
        }
        case K::TouchMoved:
        case K::TouchEnded:
        case K::TouchCanceled: {
            Touch* t = FindTouch(e.id);
            if (!t) return false;
            // A canceled touch brings no position of its own, so it stays where it was last seen
            // and adds no movement.
            Vector2 to = e.kind == K::TouchCanceled ? t->position : e.position;
            // Adds up over the frame: moves from x 10 to 14 and then to 19 give a delta of 9, not
            // 5.
            t->deltaPosition += to - t->position;
            t->position = to;
            // Ending or canceling overrides Began, so a tap that fits in one frame is polled as
            // Ended only. A plain move does not, so a touch that begins and moves in one frame
            // still reads as Began.
            if (e.kind == K::TouchEnded)
                t->phase = TouchPhase::Ended;
            else if (e.kind == K::TouchCanceled)
                t->phase = TouchPhase::Canceled;
            else if (t->phase != TouchPhase::Began)
                t->phase = TouchPhase::Moved;
            if (s.simulateMouse) {
                s.mouse = to;
                // The phase has been changed already, so this touch is no longer counted: button 0
                // is released when the last live finger lifts, whichever finger pressed it.
                if (e.kind != K::TouchMoved && LiveTouches() == 0) SetMouseButton(0, false);
            }
            return true;
        }
        case K::MouseMove:
            s.mouse = e.position;
            return true;
        case K::MouseDown:
        case K::MouseUp:
            if (!ValidButton(e.id)) return false;
            s.mouse = e.position;
            SetMouseButton(e.id, e.kind == K::MouseDown);
            return true;
        case K::Scroll:
            s.scroll += e.scroll;
            return true;
        case K::KeyDown: {
            int k = KeyIndex(e.key);
            // Index 0 is None, which is not a key. The range check also guards the array accesses
            // below.
            if (k <= 0 || k >= kKeyCount) return false;
            // A repeated KeyDown without a KeyUp sets no new down flag, yet it is still passed on
            // and still adds its '\b' or '\n' below, so repeats keep deleting text.
            if (!s.held[k]) s.down[k] = true;
            s.held[k] = true;
            if (e.key == KeyCode::Backspace) s.typed += '\b';
            if (e.key == KeyCode::Return || e.key == KeyCode::KeypadEnter) s.typed += '\n';
            return true;
        }
        case K::KeyUp: {
            int k = KeyIndex(e.key);
            // A release of a key that is not held is dropped, so neither the up flag nor the sink
            // reports it.
            if (k <= 0 || k >= kKeyCount || !s.held[k]) return false;
            s.held[k] = false;
            s.up[k] = true;
            return true;
        }
        case K::Text:
            s.typed += e.text;
            return true;
    }
    return false;
}

InputEvent Make(InputEvent::Kind kind, int id, Vector2 position) {
    InputEvent e;
    e.kind = kind;
    e.id = id;
    e.position = position;
    return e;
}

}  // namespace

// Counts the touches that ended or were canceled this frame too, so a loop over GetTouch gets to
// see their last phase.
int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    auto& t = S().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) throw std::out_of_range("Index out of bounds.");
    return t[static_cast<size_t>(index)];
}

// Hands out the live list; ProcessFrame and Reset change it, so copy whatever must outlast the
// frame.
const std::vector<Touch>& Input::touches() {
    return S().touches;
}
Vector2 Input::mousePosition() {
    return S().mouse;
}
Vector2 Input::mouseScrollDelta() {
    return S().scroll;
}
bool Input::GetMouseButton(int b) {
    return ValidButton(b) && S().mouseHeld[b];
}
bool Input::GetMouseButtonDown(int b) {
    return ValidButton(b) && S().mouseDown[b];
}
bool Input::GetMouseButtonUp(int b) {
    return ValidButton(b) && S().mouseUp[b];
}

namespace {
// Gives 0 to 2 for the mouse key codes and -1 for other keys. The GetKey functions use it to
// answer for Mouse0 to Mouse2 from the mouse's state instead of the key arrays.
int MouseButtonOf(KeyCode k) {
    return k >= KeyCode::Mouse0 && k <= KeyCode::Mouse2
               ? static_cast<int>(k) - static_cast<int>(KeyCode::Mouse0)
               : -1;
}
}  // namespace

bool Input::GetKey(KeyCode key) {
    if (int b = MouseButtonOf(key); b >= 0) return GetMouseButton(b);
    int k = KeyIndex(key);
    return k > 0 && k < kKeyCount && S().held[k];
}
bool Input::GetKeyDown(KeyCode key) {
    if (int b = MouseButtonOf(key); b >= 0) return GetMouseButtonDown(b);
    int k = KeyIndex(key);
    return k > 0 && k < kKeyCount && S().down[k];
}
bool Input::GetKeyUp(KeyCode key) {
    if (int b = MouseButtonOf(key); b >= 0) return GetMouseButtonUp(b);
    int k = KeyIndex(key);
    return k > 0 && k < kKeyCount && S().up[k];
}
// Looks at what is held now, so a key pressed and released within the same frame does not count.
bool Input::anyKey() {
    State& s = S();
    return std::any_of(std::begin(s.held), std::end(s.held), [](bool b) { return b; }) ||
           std::any_of(std::begin(s.mouseHeld), std::end(s.mouseHeld), [](bool b) { return b; });
}
const std::string& Input::inputString() {
    return S().typed;
}

bool Input::simulateMouseWithTouches() {
    return S().simulateMouse;
}
void Input::SetSimulateMouseWithTouches(bool on) {
    S().simulateMouse = on;
}

void Input::Inject(InputEvent e) {
    // A frame of -1 is due at the next ProcessFrame, and it sorts ahead of events scheduled for
    // frame 0 or later.
    InjectAt(-1, std::move(e));
}

void Input::InjectAt(long long frame, InputEvent e) {
    EnsureTicking();
    S().queue.push_back(Scheduled{frame, std::move(e)});
}

void Input::TouchBegan(int id, Vector2 p) {
    Inject(Make(InputEvent::Kind::TouchBegan, id, p));
}
void Input::TouchMoved(int id, Vector2 p) {
    Inject(Make(InputEvent::Kind::TouchMoved, id, p));
}
void Input::TouchEnded(int id, Vector2 p) {
    Inject(Make(InputEvent::Kind::TouchEnded, id, p));
}
void Input::TouchCanceled(int id) {
    Inject(Make(InputEvent::Kind::TouchCanceled, id, {}));
}
void Input::MouseMove(Vector2 p) {
    Inject(Make(InputEvent::Kind::MouseMove, 0, p));
}
void Input::MouseDown(int b, Vector2 p) {
    Inject(Make(InputEvent::Kind::MouseDown, b, p));
}
void Input::MouseUp(int b, Vector2 p) {
    Inject(Make(InputEvent::Kind::MouseUp, b, p));
}
void Input::Scroll(Vector2 delta) {
    InputEvent e = Make(InputEvent::Kind::Scroll, 0, {});
    e.scroll = delta;
    Inject(std::move(e));
}
void Input::KeyDown(KeyCode key) {
    InputEvent e = Make(InputEvent::Kind::KeyDown, 0, {});
    e.key = key;
    Inject(std::move(e));
}
void Input::KeyUp(KeyCode key) {
    InputEvent e = Make(InputEvent::Kind::KeyUp, 0, {});
    e.key = key;
    Inject(std::move(e));
}
void Input::TypeText(std::string_view utf8) {
    InputEvent e = Make(InputEvent::Kind::Text, 0, {});
    e.text = std::string(utf8);
    Inject(std::move(e));
}
// Includes events scheduled for later frames, so it may stay above zero after ProcessFrame.
size_t Input::pendingEvents() {
    return S().queue.size();
}

void Input::SetEventSink(Sink sink) {
    S().sink = std::move(sink);
}

void Input::ProcessFrame() {
    State& s = S();
    // Clears last frame's flags even when no event is due; otherwise a key would read as just
    // pressed for frame after frame.
    BeginFrame();
    long long now = Time::frameCount();
    std::vector<InputEvent> due;
    std::vector<Scheduled> later;
    // Scheduled events of an earlier frame go first, then the injected ones in their order.
    std::stable_sort(s.queue.begin(), s.queue.end(),
                     [](const Scheduled& a, const Scheduled& b) { return a.frame < b.frame; });
    // Frames already passed count as due, so a late event is applied rather than lost. At frame 3,
    // a queue of -1, 3 and 8 gives two due events and keeps the one for 8.
    for (auto& q : s.queue)
        (q.frame <= now ? due.push_back(std::move(q.event)) : later.push_back(std::move(q)));
    // The queue is replaced before any event is applied, so what the sink injects while handling
    // one is kept for the next ProcessFrame and does not disturb the loop below.
    s.queue = std::move(later);
    for (auto& e : due)
        if (Apply(e) && s.sink) s.sink(e);
}

// Drops queued events, touches and held keys without reporting releases, and turns mouse
// simulation back on. The sink is carried over, so whoever installed it need not do so again.
void Input::Reset() {
    State& s = S();
    Sink sink = std::move(s.sink);
    s = State{};
    s.sink = std::move(sink);
}

// ---- Scripts ---------------------------------------------------------------------------------

std::vector<std::pair<long long, InputEvent>> ParseInputScript(std::string_view text,
                                                               const std::string& source) {
    using nlohmann::json;
    // Builds the whole list before returning it and touches no input state, so a bad entry
    // anywhere means the caller gets no events at all.
    json doc;
    try {
        doc = ParseJson(text);
    } catch (const std::exception& e) {
        throw std::runtime_error(source + ": not valid JSON: " + e.what());
    }
    if (!doc.is_array()) throw std::runtime_error(source + ": expected an array of input events");
    static const std::pair<const char*, InputEvent::Kind> kinds[] = {
        {"touch-began", InputEvent::Kind::TouchBegan},
        {"touch-moved", InputEvent::Kind::TouchMoved},
        {"touch-ended", InputEvent::Kind::TouchEnded},
        {"touch-canceled", InputEvent::Kind::TouchCanceled},
        {"mouse-move", InputEvent::Kind::MouseMove},
        {"mouse-down", InputEvent::Kind::MouseDown},
        {"mouse-up", InputEvent::Kind::MouseUp},
        {"scroll", InputEvent::Kind::Scroll},
        {"key-down", InputEvent::Kind::KeyDown},
        {"key-up", InputEvent::Kind::KeyUp},
        {"text", InputEvent::Kind::Text},
    };
    std::vector<std::pair<long long, InputEvent>> out;
    for (size_t i = 0; i < doc.size(); ++i) {
        const json& entry = doc[i];
        // Throws on each call, so the code after a failed check may rely on it having passed.
        // Entries are counted from 0: the third one is reported as entry 2.
        auto fail = [&](const std::string& field, const std::string& why) {
            throw std::runtime_error(source + ": entry " + std::to_string(i) + ", field \"" + field +
                                     "\": " + why);
        };
        if (!entry.is_object()) fail("", "expected an object");
        auto number = [&](const char* field) -> float {
            // The contains test must come first, since indexing a const JSON object with a key it
            // lacks is undefined.
            if (!entry.contains(field) || !entry[field].is_number()) fail(field, "expected a number");
            return entry[field].get<float>();
        };
        // Negative frames are refused, which keeps -1 for Inject. A number written with a
        // fraction, such as 2.0, is not an integer here and fails too.
        if (!entry.contains("frame") || !entry["frame"].is_number_integer() ||
            entry["frame"].get<long long>() < 0)
            fail("frame", "expected a frame number of 0 or more");
        if (!entry.contains("event") || !entry["event"].is_string()) fail("event", "expected an event name");
        std::string name = entry["event"].get<std::string>();
        auto kind =
            std::find_if(std::begin(kinds), std::end(kinds), [&](auto& k) { return name == k.first; });
        if (kind == std::end(kinds)) fail("event", "unknown event \"" + name + "\"");
        InputEvent e;
        e.kind = kind->second;
        using K = InputEvent::Kind;
        switch (e.kind) {
            case K::TouchBegan:
            case K::TouchMoved:
            case K::TouchEnded:
            case K::MouseMove:
            case K::MouseDown:
            case K::MouseUp:
                // x is read before y, so an entry lacking both is reported for x.
                e.position = {number("x"), number("y")};
                [[fallthrough]];
            case K::TouchCanceled:
                // The id is optional and stays 0 when left out, meaning finger 0 or the left
                // button. A canceled touch enters here because it needs no coordinates.
                if (entry.contains("id")) {
                    if (!entry["id"].is_number_integer()) fail("id", "expected an integer");
                    e.id = entry["id"].get<int>();
                }
                break;
            case K::Scroll:
                e.scroll = {number("dx"), number("dy")};
                break;
            case K::KeyDown:
            case K::KeyUp: {
                if (!entry.contains("key") || !entry["key"].is_string()) fail("key", "expected a key name");
                auto key = KeyCodeFromName(entry["key"].get<std::string>());
                // "none" is a name KeyCodeFromName knows, but Apply would ignore such an event, so
                // the script is refused instead.
                if (!key || *key == KeyCode::None)
                    fail("key", "unknown key \"" + entry["key"].get<std::string>() + "\"");
                e.key = *key;
                break;
            }
            case K::Text:
                if (!entry.contains("text") || !entry["text"].is_string()) fail("text", "expected a string");
                e.text = entry["text"].get<std::string>();
                break;
        }
        out.emplace_back(entry["frame"].get<long long>(), std::move(e));
    }
    return out;
}

void LoadInputScript(const std::string& path) {
    std::string text, error;
    if (ReadWholeFile(path, text, &error) != ReadStatus::Ok)
        throw std::runtime_error(path + ": cannot be read" + (error.empty() ? "" : ": " + error));
    // Parsing is finished before the first InjectAt, so a script that throws leaves the queue as
    // it was. Entries for the same frame keep their script order through ProcessFrame's stable
    // sort.
    for (auto& [frame, e] : ParseInputScript(text, path)) Input::InjectAt(frame, std::move(e));
}

}  // namespace engine

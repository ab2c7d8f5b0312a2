#pragma once
// A player at the game's window: the game booted to its menu in a real window (a data folder of
// the test's own), driven only by SDL events pushed onto the window's queue, as a mouse and a
// keyboard make them, with frames stepped at the fixed frame time and drawn. Screenshots are kept
// under the build tree.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "apps/valdrune/OfflineMatch.h"
#include "apps/valdrune/Windowed.h"
#include "game/session/Boot.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiDriver.h"
#include "platform/frontend/Frontend.h"
#include "platform/frontend/Png.h"

namespace frontendtest {

inline constexpr double kFrame = 1.0 / 60.0;

class WindowPlayer {
public:
    // Opens the window and boots the game to its menu; `dataDir` is kept between players that
    // share it (a second start of the game), `ready` false with the reason in `error` otherwise.
    // `online`: the network keeps the wall clock, as for a room server, rather than the frames'.
    WindowPlayer(int width, int height, const std::filesystem::path& dataDir, bool online = false) {
        engine::Paths::SetDataDir(dataDir);
        frontend::FrontendOptions o;
        o.width = width;
        o.height = height;
        o.audio = false;
        o.bodyColour = VDR::runner::GameBodyColours();
        o.shapes = VDR::runner::GameShapes();
        o.controls = VDR::runner::GameControls();
        o.warn = [this](const std::string& line) { said += line + "\n"; };
        window = frontend::Frontend::Open(o, error);
        if (!window) return;
        if (!online) VDR::runner::UseSimulatedClock();
        if (!VDR::Boot::LoadStartScene() || !VDR::runner::ReachMenu(kFrame)) {
            error = "the game did not reach its menu: " + VDR::Boot::failure();
            return;
        }
        ready = true;
    }

    // One frame as the runner plays it: the window's events in, a step, the frame drawn.
    void Frame() {
        window->PumpEvents();
        engine::Runtime::Step(kFrame);
        window->Draw();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames until `done` holds, at most `most`; whether it held.
    bool FramesUntil(const std::function<bool()>& done, int most = 600) {
        for (int i = 0; i < most; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // A left click at a window pixel (rows from the top): move, press, release, a frame each.
    void ClickAt(int x, int y) {
        Push(Mouse(SDL_MOUSEMOTION, x, y));
        Frame();
        Push(Mouse(SDL_MOUSEBUTTONDOWN, x, y));
        Frame();
        Push(Mouse(SDL_MOUSEBUTTONUP, x, y));
        Frame();
    }
    // A click at the centre of an object's rect; false when there is no such object.
    bool Click(std::string_view path) {
        const engine::GameObject* go = engine::UiDriver::Find(path);
        if (!go) return false;
        const auto [x, y] = WindowPixel(engine::UiDriver::CenterOf(go));
        ClickAt(x, y);
        return true;
    }
    void Key(SDL_Keycode key) {
        Push(KeyEvent(SDL_KEYDOWN, key));
        Frame();
        Push(KeyEvent(SDL_KEYUP, key));
        Frame();
    }
    // A key held down for `frames` frames, then let go.
    void Hold(SDL_Keycode key, int frames) {
        Push(KeyEvent(SDL_KEYDOWN, key));
        Frames(frames);
        Push(KeyEvent(SDL_KEYUP, key));
        Frame();
    }
    void Down(SDL_Keycode key) { Push(KeyEvent(SDL_KEYDOWN, key)); }
    // Text as the keyboard's layout gives it (one event), then a frame.
    void Type(const std::string& utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, utf8.c_str(), sizeof(e.text.text));
        Push(e);
        Frame();
    }
    // The mouse's halves of a left click at a window pixel, for a caller that steps frames itself.
    void MouseTo(int x, int y) { Push(Mouse(SDL_MOUSEMOTION, x, y)); }
    void Press(int x, int y) { Push(Mouse(SDL_MOUSEBUTTONDOWN, x, y)); }
    void Release(int x, int y) { Push(Mouse(SDL_MOUSEBUTTONUP, x, y)); }
    // The window's close button.
    void CloseWindow() {
        SDL_Event e{};
        e.type = SDL_QUIT;
        Push(e);
    }
    void Up(SDL_Keycode key) { Push(KeyEvent(SDL_KEYUP, key)); }
    // Window pixel of a screen point (screen points run from the bottom-left).
    std::pair<int, int> WindowPixel(engine::Vector2 p) const {
        return {static_cast<int>(p.x), window->height() - 1 - static_cast<int>(p.y)};
    }

    // Draws the current state and keeps it as `name`.png under the shots folder.
    frontend::Picture Shot(const std::string& name) {
        frontend::Picture drawn;
        window->Draw(&drawn);
        Keep(name, drawn);
        return drawn;
    }
    static void Keep(const std::string& name, const frontend::Picture& picture) {
        const std::filesystem::path path = std::filesystem::path(VDR_SHOTS_DIR) / (name + ".png");
        std::filesystem::create_directories(path.parent_path());
        std::string error;
        EXPECT_TRUE(frontend::WritePng(path.string(), picture, error)) << error;
    }

    std::unique_ptr<frontend::Frontend> window;
    bool ready = false;
    std::string error;
    std::string said;  // what the front end said it could not use

private:
    SDL_Event Mouse(Uint32 type, int x, int y) const {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    static SDL_Event KeyEvent(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        return e;
    }
    static void Push(SDL_Event e) { SDL_PushEvent(&e); }
};

// A box on the screen, from its lowest corner to its highest.
struct Box {
    float x0, y0, x1, y1;
};

// The box around a rect's four corners (screen or world points).
template <class Corners>
Box BoxOf(const Corners& corners) {
    Box b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const auto& p : corners) {
        b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// Where a UI element's rect is on the screen.
inline Box ScreenBox(const engine::GameObject* go) {
    return BoxOf(dynamic_cast<const engine::RectTransform*>(go->transform())->GetWorldCorners());
}

// A data folder of the test's own, removed with it.
class TempDataDir {
public:
    explicit TempDataDir(const std::string& tag)
        : path(std::filesystem::path(::testing::TempDir()) /
               ("vdr-" + tag + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
    }
    ~TempDataDir() { std::filesystem::remove_all(path); }
    const std::filesystem::path path;
};

}  // namespace frontendtest

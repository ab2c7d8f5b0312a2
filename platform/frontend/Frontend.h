#pragma once
// The desktop front end: a window with an OpenGL 3.3 core context that shows what the engine
// holds (the main camera's scene, then the UI tree) and feeds the window's input back in as
// touches and keys. Only the engine's own types cross this header.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/render/CameraCapture.h"
#include "platform/frontend/AssetFiles.h"
#include "platform/frontend/InputMapper.h"
#include "platform/frontend/Png.h"
#include "platform/frontend/SceneView.h"
#include "platform/frontend/UiView.h"

namespace engine {
class Camera;
}

namespace frontend {

class GlRenderer;
class AudioOut;
class TextCache;

struct FrontendOptions {
    int width = 1280, height = 720;
    std::string title = "Valdrune";
    ControlMap controls;
    BodyColour bodyColour;
    SceneShapes shapes;  // what the game draws as figures and effects
    bool audio = true;   // play the scene's sounds through the default device
    // Where sprites/ and sounds/ are looked for; empty: the engine's content folder.
    std::filesystem::path contentDir;
    // Where a file that cannot be used is named while the game runs; empty: stderr.
    Warn warn;
    // The display went away under the window (its X server ended): called once, then the
    // process ends with exit code 1, since nothing can be drawn or read any more. Empty: one
    // line on stderr.
    std::function<void()> displayLost;
};

// The largest window side the front end asks for, whatever the display.
inline constexpr int kMaxWindowSide = 16384;

class Frontend {
public:
    // A window of the size asked for, fitted to the display when larger (said in warnings()); null
    // with the reason in `error` when there is no display (or only a driver that shows nothing),
    // no OpenGL 3.3 core context, or a side outside 1 to kMaxWindowSide.
    static std::unique_ptr<Frontend> Open(const FrontendOptions& options, std::string& error);
    ~Frontend();
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    // Window events into the engine's input for the next frame; false once the window is closed.
    bool PumpEvents();
    // Draws the engine's current state and shows it; with `capture`, the frame is read back
    // first.
    void Draw(Picture* capture = nullptr);

    // Draws `camera`'s view alone, without the UI, over the camera's background colour, and reads
    // it back: the engine's camera captures, which the window offers while it is open.
    bool RenderCamera(const engine::Camera& camera, engine::CapturedPicture& out, std::string& error);

    // Reads the UI tree and draws it alone, as the UI pass of a frame does (for measuring it).
    void DrawUiPass();
    // Labels left out of the frames drawn from now on (what they sit on, for measuring them).
    void SetTextHidden(bool hidden);
    // UI graphics left out of the frames drawn from now on while `leftOut` holds for them (none
    // once it is empty): what a panel covers, to measure what shows through it.
    void SetUiLeftOut(std::function<bool(const engine::Graphic&)> leftOut);
    // The UI of the last frame drawn, and what drawing it took.
    const UiFrame& lastUi() const;
    // The scene of the last frame drawn.
    const SceneFrame& lastScene() const;
    const GlRenderer& renderer() const { return *gl_; }
    TextCache* text();

    int width() const { return width_; }
    int height() const { return height_; }
    InputMapper& input() { return input_; }
    // What was said about a part that could not start (fonts, audio) and was left out.
    const std::string& warnings() const { return warnings_; }

private:
    Frontend() = default;
    struct Handles;
    std::unique_ptr<AssetFiles> files_;  // read by the renderer and the audio device's thread
    std::unique_ptr<Handles> sdl_;
    std::unique_ptr<GlRenderer> gl_;
    std::unique_ptr<AudioOut> audio_;
    InputMapper input_;
    BodyColour bodyColour_;
    SceneShapes shapes_;
    int width_ = 0, height_ = 0;
    bool capturing_ = false;  // the engine's camera captures come here
    std::function<bool(const engine::Graphic&)> uiLeftOut_;
    std::string warnings_;
};

}  // namespace frontend

/*
 * Opens a window with an OpenGL context through SDL and joins the engine to it: events go into the
 * input mapper, and the engine's state is built into scene and UI frames that the renderer draws
 * before the buffers are swapped. Open sets the parts up in the order they depend on each other,
 * gives up with a reason when a needed one fails, and notes a warning when an optional one does. A
 * frame is a call of PumpEvents followed by Draw. Both work on the same SDL handles and renderer,
 * and the drawing calls need the context made in Open to be current.
 */
#include "platform/frontend/Frontend.h"

#include <SDL.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "platform/engine/system/Paths.h"
#include "platform/engine/system/Screen.h"
#include "platform/frontend/AudioOut.h"
#include "platform/frontend/DisplayLoss.h"
#include "platform/frontend/GlRenderer.h"
#include "platform/frontend/SceneView.h"
#include "platform/frontend/UiView.h"

namespace frontend {

// Keeps SDL's types out of the header. `scene` and `ui` hold what Draw last built; `captured` is
// separate so that a camera capture leaves the last scene as it was, and `noUi` stays empty. The
// destructor undoes things in reverse: the context goes before its window, and SDL itself last.
struct Frontend::Handles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    SceneFrame scene, captured;
    UiFrame ui, noUi;
    bool ioHandler = false;
    ~Handles() {
        if (ioHandler) UnwatchDisplay();
        for (auto& [id, c] : controllers) SDL_GameControllerClose(c);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        SDL_Quit();
    }
};

std::unique_ptr<Frontend> Frontend::Open(const FrontendOptions& o, std::string& error) {
    if (o.width < 1 || o.height < 1 || o.width > kMaxWindowSide || o.height > kMaxWindowSide) {
        error = "a window of " + std::to_string(o.width) + "x" + std::to_string(o.height) +
                " cannot be made: each side takes 1 to " + std::to_string(kMaxWindowSide) + " pixels";
        return nullptr;
    }
    // The runner's own signal handlers stop it cleanly; SDL's would only queue a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The constructor is private, which std::make_unique could not reach. Each early return below
    // destroys `f`, and with it whatever has been made so far.
    std::unique_ptr<Frontend> f(new Frontend());
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + "); run without --window";
        // The handles do not exist yet, so SDL is shut down here; later failures leave that to
        // their destructor.
        SDL_Quit();
        return nullptr;
    }
    f->sdl_ = std::make_unique<Handles>();
    // Controllers are welcome, not needed: a system without them still plays.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        f->warnings_ += std::string("no game controllers: ") + SDL_GetError() + "\n";
    // SDL falls back to drivers that show nothing when there is no display to show a window on.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // SDL_Init succeeds with these drivers too, so their names are the sign that no one would see
    // the window.
    if (driver == "dummy" || driver == "offscreen" || driver == "evdev") {
        error = "no display to open a window on (SDL's video driver is '" + driver +
                "', which shows nothing); run without --window";
        return nullptr;
    }
    // The watch is for X11 alone, and `ioHandler` records it so that the handles' destructor
    // undoes it just when it was set.
    if (driver == "x11") {
        WatchDisplay(o.displayLost);
        f->sdl_->ioHandler = true;
    }
    int width = o.width, height = o.height;
    SDL_Rect usable{};
    SDL_DisplayMode mode{};
    // The usable bounds leave out task bars and the like; failing those, the whole desktop's size
    // is taken. With neither, the size asked for stands.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w < 1 || usable.h < 1) {
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) usable = {0, 0, mode.w, mode.h};
    }
    if (usable.w > 0 && usable.h > 0 && (width > usable.w || height > usable.h)) {
        // A window larger than the display is fitted to it, keeping its shape.
        const double fit =
            std::min(static_cast<double>(usable.w) / width, static_cast<double>(usable.h) / height);
        // For example, 2560x1440 on a usable 1920x1200 gives the smaller of 0.75 and 0.83, so the
        // window opens at 1920x1080. The floor of 1 keeps a very thin window from losing a side.
        width = std::max(1, static_cast<int>(width * fit));
        height = std::max(1, static_cast<int>(height * fit));
        f->warnings_ += "a window of " + std::to_string(o.width) + "x" + std::to_string(o.height) +
                        " does not fit the display's " + std::to_string(usable.w) + "x" +
                        std::to_string(usable.h) + "; it opens at " + std::to_string(width) + "x" +
                        std::to_string(height) + "\n";
    }
    // SDL reads these when it makes the window and the context, so they have to be set before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    f->sdl_->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                       height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!f->sdl_->window) {
        error = std::string("the window did not open: ") + SDL_GetError();
        return nullptr;
    }
    f->sdl_->context = SDL_GL_CreateContext(f->sdl_->window);
    if (!f->sdl_->context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    int major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Major and minor become one number to compare: 4.1 gives 41 and passes, 3.2 gives 32 and is
    // refused.
    if (major * 10 + minor < 33) {
        error = "no OpenGL 3.3 core context: the driver gives " + std::to_string(major) + "." +
                std::to_string(minor);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(0);  // the runner paces its frames
    // From here on the drawable's pixels count, not the size asked for: the viewport, the engine's
    // resolution and the pictures read back all use them.
    SDL_GL_GetDrawableSize(f->sdl_->window, &f->width_, &f->height_);
    f->gl_ = std::make_unique<GlRenderer>();
    if (!f->gl_->Init()) {
        error = f->gl_->error();
        return nullptr;
    }
    if (f->gl_->text() && !f->gl_->text()->error().empty()) f->warnings_ += f->gl_->text()->error() + "\n";
    Warn warn = o.warn ? o.warn : [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    f->gl_->SetWarn(warn);
    f->files_ = std::make_unique<AssetFiles>(
        o.contentDir.empty() ? engine::Paths::ContentDir() : o.contentDir, std::move(warn));
    f->gl_->SetFiles(f->files_.get());
    // Sound is optional: a device that fails leaves a warning and a null `audio_`, which Draw
    // checks for.
    if (o.audio) {
        f->audio_ = std::make_unique<AudioOut>(f->files_.get());
        if (!f->audio_->ok()) {
            f->warnings_ += f->audio_->error() + "\n";
            f->audio_.reset();
        }
    }
    f->input_.SetControls(o.controls);
    f->bodyColour_ = o.bodyColour;
    f->shapes_ = o.shapes;
    // The engine lays out canvases and cameras for this many pixels.
    engine::Screen::SetResolution(f->width_, f->height_);
    // The captures keep this plain pointer. It holds because the object lives on the heap, cannot
    // be copied, and clears the captures when it is destroyed.
    Frontend* self = f.get();
    f->capturing_ = true;
    engine::CameraCapture::Provide(
        [self](const engine::Camera& camera, engine::CapturedPicture& out, std::string& error) {
            return self->RenderCamera(camera, out, error);
        },
        [](const std::string& path, const engine::CapturedPicture& picture, std::string& error) {
            return WritePng(path, Picture{picture.width, picture.height, picture.rgba}, error);
        });
    return f;
}

// The order matters: captures stop first because they call into this object, the sound and the
// renderer go before the files they read, and the renderer deletes its GL objects while the
// context still exists.
Frontend::~Frontend() {
    if (capturing_) engine::CameraCapture::Clear();
    audio_.reset();
    gl_.reset();
    sdl_.reset();
    files_.reset();
}

bool Frontend::PumpEvents() {
    SDL_Event e;
    bool open = true;
    // The queue is emptied even after a close event, so the input still sees the events behind it.
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
            open = false;
        // An added event carries a device index, a removed one an instance id, so the map is keyed
        // by the instance id asked of the opened controller.
        if (e.type == SDL_CONTROLLERDEVICEADDED) {
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
                sdl_->controllers[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
        } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
            if (auto it = sdl_->controllers.find(e.cdevice.which); it != sdl_->controllers.end()) {
                SDL_GameControllerClose(it->second);
                sdl_->controllers.erase(it);
            }
        }
        input_.Handle(e, height_);
    }
    input_.Flush();
    return open;
}

// Neither clears nor swaps, but it refills the frame that lastUi() returns.
void Frontend::DrawUiPass() {
    BuildUiFrame(sdl_->ui, uiLeftOut_);
    gl_->DrawUiPass(sdl_->ui, width_, height_);
}

void Frontend::SetTextHidden(bool hidden) {
    gl_->SetTextHidden(hidden);
}

void Frontend::SetUiLeftOut(std::function<bool(const engine::Graphic&)> leftOut) {
    uiLeftOut_ = std::move(leftOut);
}

const SceneFrame& Frontend::lastScene() const {
    return sdl_->scene;
}

const UiFrame& Frontend::lastUi() const {
    return sdl_->ui;
}

TextCache* Frontend::text() {
    return gl_->text();
}

// Draws at the window's size and leaves `out` untouched on failure. It counts as a frame in the
// renderer's ageing of unused buffers.
bool Frontend::RenderCamera(const engine::Camera& camera, engine::CapturedPicture& out, std::string& error) {
    // Drawn into the back buffer after the frame was shown: the next frame's draw clears it.
    BuildSceneFrame(sdl_->captured, bodyColour_, shapes_, &camera);
    gl_->Draw(sdl_->captured, sdl_->noUi, width_, height_);
    Picture picture = gl_->ReadPixels(width_, height_);
    if (picture.rgba.empty()) {
        error = "the window gave back no picture";
        return false;
    }
    out.width = picture.width;
    out.height = picture.height;
    out.rgba = std::move(picture.rgba);
    return true;
}

void Frontend::Draw(Picture* capture) {
    BuildSceneFrame(sdl_->scene, bodyColour_, shapes_);
    BuildUiFrame(sdl_->ui, uiLeftOut_);
    gl_->Draw(sdl_->scene, sdl_->ui, width_, height_);
    // The read comes before the swap, after which the back buffer's contents are undefined.
    if (capture) *capture = gl_->ReadPixels(width_, height_);
    SDL_GL_SwapWindow(sdl_->window);
    if (audio_) audio_->Update();
}

}  // namespace frontend

#pragma once
// The runner's window: the front end opened for the game, its on-screen controls bound to keys,
// and frames shown at the pace of the frame time.
#include <chrono>
#include <memory>
#include <string>

#include "apps/valdrune/RunnerOptions.h"

#include "platform/frontend/SceneView.h"

namespace frontend {
class Frontend;
struct ControlMap;
}  // namespace frontend

namespace VDR::runner {

// The match controls' paths: WASD the stick, the right button the look pad, Space the attack
// button, 1-3 the abilities, 4-5 the consumables.
frontend::ControlMap GameControls();
// A character's parts in its team's colour in team modes, else in the cloth colour its
// customizer gave it.
frontend::BodyColour GameBodyColours();
// Fighters as figures posed from their animators (living ones, the fallen as their bodies), and
// bullets, streams and areas as their kind, each standing for the renderers below it.
frontend::SceneShapes GameShapes();

// Game seconds for a frame that took `wallSeconds`: never less than the frame time (a fast frame
// waits out the rest of it), at most kMaxStepSeconds (a stall, a debugger, a window dragged, is not
// played through in one jump), and the frame time for a reading that is not a number.
inline constexpr double kMaxStepSeconds = 0.1;
double PacedStep(double wallSeconds, double frameTime);
// Waits until the frame after `due` (moved on by `frameTime`) is due. A frame that ran late
// starts the pace again rather than rushing to catch up.
void WaitOutFrame(std::chrono::steady_clock::time_point& due, double frameTime);

class Windowed {
public:
    // Null with the reason in `error` (no display, no OpenGL 3.3, a size the display cannot show).
    static std::unique_ptr<Windowed> Open(const RunnerOptions& options, std::string& error);
    ~Windowed();

    // The window's input into the next frame; false once it is closed.
    bool Pump();
    // Shows the frame just stepped, then waits out the rest of the frame time.
    void Show();
    // The game time the next step covers: the wall time the last frame took (PacedStep below).
    double PacedStep() const { return VDR::runner::PacedStep(lastFrame_, frameTime_); }
    frontend::Frontend& frontend() { return *frontend_; }

private:
    Windowed() = default;
    std::unique_ptr<frontend::Frontend> frontend_;
    double frameTime_ = 1.0 / 60.0;
    double lastFrame_ = 1.0 / 60.0;  // wall seconds from one shown frame to the next
    std::chrono::steady_clock::time_point next_, shown_;
};

}  // namespace VDR::runner

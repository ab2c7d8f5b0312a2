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

class Windowed {
public:
    // Null with the reason in `error` (no display, no OpenGL 3.3, a size the display cannot show).
    static std::unique_ptr<Windowed> Open(const RunnerOptions& options, std::string& error);
    ~Windowed();

    // The window's input into the next frame; false once it is closed.
    bool Pump();
    // Shows the frame just stepped, then waits out the rest of the frame time.
    void Show();
    frontend::Frontend& frontend() { return *frontend_; }

private:
    Windowed() = default;
    std::unique_ptr<frontend::Frontend> frontend_;
    double frameTime_ = 1.0 / 60.0;
    std::chrono::steady_clock::time_point next_;
};

}  // namespace VDR::runner

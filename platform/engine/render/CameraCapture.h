#pragma once
// Pictures of what one camera sees, drawn by the front end that shows the frames. Headless there
// is none: a capture then fails with its reason, and the game goes on.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Camera;

// 8-bit RGBA, rows top first.
struct CapturedPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

class CameraCapture {
public:
    // Draws `camera` alone (no overlay UI) over its background colour into `out`, at the screen's
    // size; false with the reason in `error`.
    using Render = std::function<bool(const Camera& camera, CapturedPicture& out, std::string& error)>;
    // Writes a picture as a PNG file; false with the reason in `error`.
    using Write =
        std::function<bool(const std::string& path, const CapturedPicture& picture, std::string& error)>;

    // The front end sets these when its window opens and clears them when it closes.
    static void Provide(Render render, Write write);
    static void Clear();
    static bool available();

    static bool RenderCamera(const Camera& camera, CapturedPicture& out, std::string& error);
    static bool WritePng(const std::string& path, const CapturedPicture& picture, std::string& error);
};

}  // namespace engine

/*
 * Holds one process-wide pair of callbacks, one that draws a camera and one that writes a PNG, and
 * forwards each capture call to them. Until both are provided, available() is false. A call whose
 * callback is absent fails with kNone in `error` and leaves `out` alone.
 */
#include "platform/engine/render/CameraCapture.h"

#include <utility>

namespace engine {

namespace {
struct Provider {
    CameraCapture::Render render;
    CameraCapture::Write write;
};
Provider& Current() {
    // Built on first use, so it is ready however early Provide is called.
    static Provider provider;
    return provider;
}
constexpr const char* kNone = "no window draws the frames, so nothing can be captured";
}  // namespace

void CameraCapture::Provide(Render render, Write write) {
    Current() = {std::move(render), std::move(write)};
}

void CameraCapture::Clear() {
    Current() = {};
}

bool CameraCapture::available() {
    return Current().render && Current().write;
}

bool CameraCapture::RenderCamera(const Camera& camera, CapturedPicture& out, std::string& error) {
    if (!Current().render) {
        error = kNone;
        return false;
    }
    return Current().render(camera, out, error);
}

bool CameraCapture::WritePng(const std::string& path, const CapturedPicture& picture, std::string& error) {
    if (!Current().write) {
        error = kNone;
        return false;
    }
    return Current().write(path, picture, error);
}

}  // namespace engine

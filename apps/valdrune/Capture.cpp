/*
 * Turns a capture request from text into a running capture and reports how it went. StartCapture
 * stores the request in one process-wide state that the other functions read. For frames it also
 * registers a PreUpdate system, which puts a recorder on the main camera whenever there is none.
 * For icons it starts nothing, and the scene's maker is only polled. CaptureDone and CaptureReport
 * take progress and errors from the recorder's static values, so these outlast any one recorder.
 */
#include "apps/valdrune/Capture.h"

#include <charconv>

#include "game/scene/ItemsScreensMaker.h"
#include "game/scene/TransparentBackgroundScreenshotRecorder.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/render/Camera.h"

namespace VDR::runner {

namespace {
struct State {
    CaptureRequest request;
    int system = -1;
};
State& Current() {
    static State state;
    return state;
}

const ItemsScreensMaker* Maker() {
    return engine::FindObjectOfType<ItemsScreensMaker>(true);
}

// A new main camera (the menu's, then an arena's) takes a recorder that goes on numbering.
void RideMainCamera() {
    const CaptureRequest& r = Current().request;
    if (TransparentBackgroundScreenshotRecorder::instance()) return;
    const int written = TransparentBackgroundScreenshotRecorder::shotsWritten();
    // Once the total is written or an error is set, no new recorder is added, though this system
    // keeps being called.
    if (written >= r.frames || !TransparentBackgroundScreenshotRecorder::lastError().empty()) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    auto* recorder = cam->gameObject()->AddComponent<TransparentBackgroundScreenshotRecorder>();
    recorder->framesToCapture = r.frames;
    // The total stays whole and only the start moves: with 24 asked and 10 written, the next
    // recorder gets 24 and 10.
    recorder->videoFrame = written;
    recorder->recordSequence = true;
}
}  // namespace

bool ParseCapture(const std::string& text, CaptureRequest& out) {
    if (text == "icons") {
        out = {CaptureRequest::Kind::Icons, 0};
        return true;
    }
    if (text == "frames") {
        out = {CaptureRequest::Kind::Frames, 24};
        return true;
    }
    static const std::string kFrames = "frames:";
    if (text.rfind(kFrames, 0) != 0) return false;
    const char* first = text.data() + kFrames.size();
    const char* last = text.data() + text.size();
    int n = 0;
    const auto [ptr, ec] = std::from_chars(first, last, n);
    // The whole rest must be a number: "frames:" is empty, "frames:12x" stops at the x, and an
    // overflowing number sets ec. On false, `out` is left untouched.
    if (first == last || ec != std::errc() || ptr != last || n < 1 || n > kMaxCaptureFrames) return false;
    out = {CaptureRequest::Kind::Frames, n};
    return true;
}

void StartCapture(const CaptureRequest& request) {
    Current().request = request;
    // A second call replaces the request but does not register the system twice.
    if (request.kind != CaptureRequest::Kind::Frames || Current().system >= 0) return;
    Current().system = engine::Runtime::AddSystem(engine::SystemPhase::PreUpdate, RideMainCamera);
}

bool CaptureDone() {
    const CaptureRequest& r = Current().request;
    // Checked first, because after a failure the count may never reach the total.
    if (!TransparentBackgroundScreenshotRecorder::lastError().empty()) return true;
    switch (r.kind) {
        case CaptureRequest::Kind::None:
            return false;
        case CaptureRequest::Kind::Icons: {
            const ItemsScreensMaker* maker = Maker();
            // A missing maker counts as done so that waiting ends; CaptureReport then turns it
            // into a failure.
            return !maker || maker->finished();
        }
        case CaptureRequest::Kind::Frames:
            return TransparentBackgroundScreenshotRecorder::shotsWritten() >= r.frames;
    }
    return false;
}

std::string CaptureReport(bool& ok) {
    ok = true;
    const CaptureRequest& r = Current().request;
    if (r.kind == CaptureRequest::Kind::None) return {};
    if (const std::string& error = TransparentBackgroundScreenshotRecorder::lastError(); !error.empty()) {
        ok = false;
        return "the capture stopped: " + error;
    }
    if (r.kind == CaptureRequest::Kind::Icons && !Maker()) {
        ok = false;
        return std::string("the scene ") + kIconScene + " has no item icon maker";
    }
    return std::to_string(TransparentBackgroundScreenshotRecorder::shotsWritten()) +
           " pictures with a transparent background in Screenshots/";
}

}  // namespace VDR::runner

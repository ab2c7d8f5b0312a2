/*
 * Writes screenshots with a computed alpha channel. Awake builds two child cameras, one with a
 * white and one with a black background, and fixes the picture size. A capture request starts a
 * coroutine that waits for the end of the frame, draws with both cameras, combines the pictures
 * and saves a PNG. A failure on the way goes through Fail, which logs it and keeps the text. The
 * current recorder, the count of written pictures and the last error are shared between recorders
 * and cleared on a runtime reset.
 */
#include "game/scene/TransparentBackgroundScreenshotRecorder.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "game/scene/DeveloperTools.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Screen.h"

namespace VDR {

namespace {
struct Shared {
    engine::Ref<TransparentBackgroundScreenshotRecorder> instance;
    int written = 0;
    std::string lastError;
};
Shared& Current() {
    static Shared shared;
    // A static initialiser runs once, so the reset callback is registered on the first call and
    // not again on later ones.
    static const bool resetRegistered = engine::Runtime::OnReset([] { shared = {}; });
    (void)resetRegistered;
    return shared;
}

// Four bytes make one colour, scaled from 0..255 to 0..1. The captured alpha is dropped and set to
// 1, because opacity is worked out from the two pictures instead.
std::vector<engine::Color> ToColours(const engine::CapturedPicture& p) {
    std::vector<engine::Color> out(p.rgba.size() / 4);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = {p.rgba[i * 4] / 255.f, p.rgba[i * 4 + 1] / 255.f, p.rgba[i * 4 + 2] / 255.f, 1};
    return out;
}

// Clamping comes first because a value outside 0..1 would not fit the byte. Rounding is to the
// nearest: 0.5 gives 127.5, stored as 128.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

// The text stays until the next failure or reset; a later successful picture does not clear it.
void Fail(const std::string& what) {
    Current().lastError = what;
    engine::Debug::LogAlways(engine::LogType::Error, "screenshot not taken: " + what);
}
}  // namespace

TransparentBackgroundScreenshotRecorder* TransparentBackgroundScreenshotRecorder::instance() {
    return Current().instance.TryGet();
}

int TransparentBackgroundScreenshotRecorder::shotsWritten() {
    return Current().written;
}

const std::string& TransparentBackgroundScreenshotRecorder::lastError() {
    return Current().lastError;
}

void TransparentBackgroundScreenshotRecorder::MakeScreenshot(const std::string& fileName) {
    if (TransparentBackgroundScreenshotRecorder* r = instance()) r->CaptureOneFrame(fileName);
}

// Returns before anything is drawn; the file appears at the end of the frame at the earliest.
void TransparentBackgroundScreenshotRecorder::CaptureOneFrame(const std::string& fileName) {
    StartCoroutine(OneFrame(fileName));
}

void TransparentBackgroundScreenshotRecorder::CreateNewFolderForScreenshots() {
    folderName = TransparentCapture::FolderFor(folderBaseName);
}

void TransparentBackgroundScreenshotRecorder::Awake() {
    // Must come before the MakeCamera calls, which copy their settings from it. Without a camera
    // on this object the capture cameras keep their default settings.
    mainCam = GetComponent<engine::Camera>();
    whiteCam = MakeCamera("White Background Camera", engine::Color::white, whiteCamGameObject);
    blackCam = MakeCamera("Black Background Camera", engine::Color::black, blackCamGameObject);
    folderName = TransparentCapture::FolderFor(folderBaseName);
    screenWidth = engine::Screen::width();
    screenHeight = engine::Screen::height();
    for (engine::CapturedPicture* t : {&textureBlack, &textureWhite, &textureTransparentBackground}) {
        t->width = screenWidth;
        t->height = screenHeight;
        // The three buffers keep the wake-up size for the recorder's whole life. Negative sizes
        // count as 0, since converting them to size_t would ask for a huge buffer.
        t->rgba.assign(static_cast<size_t>(std::max(0, screenWidth)) * std::max(0, screenHeight) * 4, 0);
    }
    // The pace changes as soon as a recorder wakes, not just while it captures.
    engine::Time::SetCaptureFramerate(frameRate);
    Current().instance = this;
}

void TransparentBackgroundScreenshotRecorder::OnDestroy() {
    // When a newer recorder has taken over, destroying the older one leaves both the slot and the
    // frame rate alone.
    if (Current().instance.TryGet() == this) {
        Current().instance.Reset();
        // Frames keep the caller's pace again once nothing records them.
        engine::Time::SetCaptureFramerate(0);
    }
}

// Both capture cameras come from here and differ in name and background colour alone, so the two
// pictures can be compared pixel by pixel. The main camera's settings are copied once: a later
// change to its field of view, for instance, does not reach them.
engine::Ref<engine::Camera> TransparentBackgroundScreenshotRecorder::MakeCamera(
    const char* name, const engine::Color& background, engine::Ref<engine::GameObject>& object) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetPositionAndRotation(transform()->position(), transform()->rotation());
    auto* cam = go->AddComponent<engine::Camera>();
    if (const engine::Camera* main = mainCam.TryGet()) {
        cam->fieldOfView = main->fieldOfView;
        cam->nearClipPlane = main->nearClipPlane;
        cam->farClipPlane = main->farClipPlane;
        cam->depth = main->depth;
        cam->cullingMask = main->cullingMask;
        cam->rect = main->rect;
    }
    cam->backgroundColor = background;
    // As a child it moves and turns with this object, so the pose needs setting only once.
    go->transform()->SetParent(transform(), true);
    object = go;
    return cam;
}

void TransparentBackgroundScreenshotRecorder::LateUpdate() {
    if (engine::Input::GetKeyDown(engine::KeyCode::K)) CaptureOneFrame("");
    if (recordSequence && videoFrame < framesToCapture) sequence_.push_back(StartCoroutine(CaptureFrame()));
}

// The name is taken by value because the coroutine outlives the call, and the caller's string may
// be gone when it resumes.
engine::Coroutine TransparentBackgroundScreenshotRecorder::OneFrame(std::string fileName) {
    co_await engine::WaitForEndOfFrame{};
    if (RenderBothAndCompute()) Save(fileName);
}

engine::Coroutine TransparentBackgroundScreenshotRecorder::CaptureFrame() {
    co_await engine::WaitForEndOfFrame{};
    // Tested again after the wait, since other routines may have advanced the counter meanwhile.
    if (videoFrame < framesToCapture) {
        if (RenderBothAndCompute()) Save("");
        // Advances even when the capture failed, so a failing sequence still ends. The first
        // picture has number 0.
        ++videoFrame;
        engine::Debug::Log("Rendered frame " + std::to_string(videoFrame));
    } else {
        for (const engine::CoroutineHandle& h : sequence_) StopCoroutine(h);
        sequence_.clear();
    }
    // Finished routines need no stopping.
    std::erase_if(sequence_, [](const engine::CoroutineHandle& h) { return !h.running(); });
}

bool TransparentBackgroundScreenshotRecorder::Render(engine::Ref<engine::Camera>& camera,
                                                     engine::CapturedPicture& into) {
    engine::Camera* cam = camera.TryGet();
    if (!cam) {
        Fail("the capture camera is gone");
        return false;
    }
    cam->SetEnabled(true);
    engine::CapturedPicture shot;
    std::string error;
    const bool drawn = engine::CameraCapture::RenderCamera(*cam, shot, error);
    // Switched off before the result is checked, so a failed draw leaves the camera disabled too.
    cam->SetEnabled(false);
    if (!drawn) {
        Fail(error);
        return false;
    }
    // The screen's rectangle at wake-up, from the top-left corner; what lies outside stays.
    const int w = std::min(screenWidth, shot.width), h = std::min(screenHeight, shot.height);
    // Rows are copied one at a time because the two widths may differ. With 1280 pixels at wake-up
    // and a shot 1920 wide, each row copies 5120 bytes, while the source advances 7680 and the
    // target 5120.
    for (int y = 0; y < h; ++y)
        std::copy_n(&shot.rgba[static_cast<size_t>(y) * shot.width * 4], static_cast<size_t>(w) * 4,
                    &into.rgba[static_cast<size_t>(y) * screenWidth * 4]);
    return true;
}

// A pixel of opacity a and colour c shows a*c over black and a*c + 1 - a over white. Readings of
// 0.2 and 0.7 differ by 0.5, which means opacity 0.5 and colour 0.4.
void TransparentBackgroundScreenshotRecorder::Compute() {
    const std::vector<engine::Color> out =
        TransparentCapture::Compose(ToColours(textureBlack), ToColours(textureWhite));
    std::vector<std::uint8_t>& px = textureTransparentBackground.rgba;
    // The second condition keeps the writes inside the target should the composed picture be
    // larger.
    for (size_t i = 0; i < out.size() && i * 4 + 3 < px.size(); ++i) {
        px[i * 4] = ToByte(out[i].r);
        px[i * 4 + 1] = ToByte(out[i].g);
        px[i * 4 + 2] = ToByte(out[i].b);
        px[i * 4 + 3] = ToByte(out[i].a);
    }
}

bool TransparentBackgroundScreenshotRecorder::RenderBothAndCompute() {
    // Both draws happen without a wait between them, so they show the same frame. If either fails,
    // the result buffer still holds the previous picture, and callers save only on true.
    if (!Render(blackCam, textureBlack) || !Render(whiteCam, textureWhite)) return false;
    Compute();
    return true;
}

// An empty folder name means the base name was refused. The name is logged as escaped JSON, with
// invalid UTF-8 replaced, so odd content cannot make the dump throw.
void TransparentBackgroundScreenshotRecorder::Save(const std::string& fileName) {
    // The folder comes from content: one that would reach out of Screenshots/ is never written.
    if (folderName.empty())
        return Fail(
            "folderBaseName " +
            nlohmann::json(folderBaseName).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
            " is not a plain folder name under Screenshots/");
    const std::string path = TransparentCapture::ShotPath(folderName, fileName, videoFrame);
    if (path.empty()) return Fail("'" + fileName + "' is not a plain file name");
    std::string error = TransparentCapture::PrepareFolder(path);
    // The PNG is written only if preparing the folder left no error; both steps report through the
    // same string, which Fail then logs.
    if (error.empty() && engine::CameraCapture::WritePng(path, textureTransparentBackground, error)) {
        ++Current().written;
        engine::Debug::Log("Created screenshot: " + path);
        return;
    }
    Fail(error);
}

VDR_COMPONENT(TransparentBackgroundScreenshotRecorder, folderBaseName, frameRate, framesToCapture);
VDR_FIELD_RANGE(TransparentBackgroundScreenshotRecorder, frameRate, 0, 1000);
VDR_FIELD_RANGE(TransparentBackgroundScreenshotRecorder, framesToCapture, 0, 1000000);

}  // namespace VDR

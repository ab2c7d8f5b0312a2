#pragma once
// Screenshots with a transparent background, taken from the camera on this object: the view is
// drawn once over black and once over white, and each pixel's colour and opacity follow from the
// two. "k" takes one; the numbered routine records a sequence. The pictures need a window that
// draws the frames; headless a capture fails and says so.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/CameraCapture.h"

namespace VDR {

class TransparentBackgroundScreenshotRecorder : public engine::Behaviour {
public:
    std::string folderBaseName = "Screenshots";
    int frameRate = 24;
    int framesToCapture = 24;

    std::string folderName;
    engine::Ref<engine::GameObject> whiteCamGameObject;
    engine::Ref<engine::Camera> whiteCam;
    engine::Ref<engine::GameObject> blackCamGameObject;
    engine::Ref<engine::Camera> blackCam;
    engine::Ref<engine::Camera> mainCam;
    int videoFrame = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    engine::CapturedPicture textureBlack;
    engine::CapturedPicture textureWhite;
    engine::CapturedPicture textureTransparentBackground;

    // Run-time only: start the numbered routine every frame until `framesToCapture` are written.
    bool recordSequence = false;

    // The last recorder that woke, while it lives.
    static TransparentBackgroundScreenshotRecorder* instance();
    // The one-frame capture on the recorder that woke last; nothing without one.
    static void MakeScreenshot(const std::string& fileName);
    void CaptureOneFrame(const std::string& fileName);
    // Back to the base folder; no folder is made here.
    void CreateNewFolderForScreenshots();
    // One step of the numbered sequence: at the end of the frame, the picture numbered
    // `videoFrame`, or once `framesToCapture` are written, stops every such routine.
    engine::Coroutine CaptureFrame();

    // Pictures written and captures that failed, since the last reset: the developer flag reports them.
    static int shotsWritten();
    static const std::string& lastError();

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::Coroutine OneFrame(std::string fileName);
    engine::Ref<engine::Camera> MakeCamera(const char* name, const engine::Color& background,
                                           engine::Ref<engine::GameObject>& object);
    bool Render(engine::Ref<engine::Camera>& camera, engine::CapturedPicture& into);
    void Compute();
    void Save(const std::string& fileName);
    bool RenderBothAndCompute();

    std::vector<engine::CoroutineHandle> sequence_;
};

}  // namespace VDR

#pragma once
// The developers' capture tools from the command line (--capture): the item icons of the icon
// scene, or a numbered sequence of frames from the main camera, each with a transparent
// background, into ./Screenshots. They need the window, which draws what they take.
#include <string>

namespace VDR::runner {

struct CaptureRequest {
    enum class Kind { None, Icons, Frames } kind = Kind::None;
    int frames = 24;  // Frames: how many pictures
};

inline constexpr int kMaxCaptureFrames = 100000;
// The scene the item icons are made in.
inline constexpr const char* kIconScene = "ItemIcons";

// "icons", "frames" or "frames:N" (N from 1 to kMaxCaptureFrames); false for anything else.
bool ParseCapture(const std::string& text, CaptureRequest& out);

// Starts what was asked once the scene to capture has loaded: the icons scene's maker is left to
// run, or a recorder rides on whichever camera is the main one, frame after frame.
void StartCapture(const CaptureRequest& request);
// Every picture asked for has been written, or a capture failed.
bool CaptureDone();
// The line that says what was written and where; empty when nothing was asked. `ok` false when a
// capture failed or the icons scene holds no maker.
std::string CaptureReport(bool& ok);

}  // namespace VDR::runner

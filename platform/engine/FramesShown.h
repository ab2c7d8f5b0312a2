#pragma once
// Whether anything shows the frames (a window; on by default and after a reset). A headless run
// turns it off: work that only feeds the picture (renderers' visibility, the canvases' layout
// after LateUpdate) is skipped; nothing gameplay reads depends on it.
namespace engine::FramesShown {

void Set(bool shown);
bool Get();

}  // namespace engine::FramesShown

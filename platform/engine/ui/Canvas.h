#pragma once
// The root of a drawn UI tree. A root screen-space overlay canvas is sized to the screen: its
// rect spans the screen in canvas units (pixels / scaleFactor) and its world space is screen
// pixels. Canvases draw in order of sortingOrder, overlays above world-space ones; a nested
// canvas with overrideSorting draws on its own, any other nested canvas with its parent. A
// disabled canvas hides its subtree and takes it out of hit testing.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false;
    const Camera* worldCamera = nullptr;  // world space: the camera that sees it and its input

    // The root canvas's: its scaler's factor when it has an enabled one, else the value set.
    float scaleFactor() const;
    void SetScaleFactor(float factor);  // ignored unless positive and finite

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    RectTransform* rectTransform() const;
    // The camera hit tests go through: none for an overlay.
    const Camera* eventCamera() const;

    // Canvases that draw on their own (roots and overriding nested ones), bottom first.
    static std::vector<Canvas*> DrawOrder();
    // The same into `out` (cleared first), for callers that keep their buffer between frames.
    static void DrawOrder(std::vector<Canvas*>& out);
    // Sizes overlay canvases to the screen and runs layout groups and size fitters; the engine
    // does this at the start (before input) and the end of every frame.
    static void ForceUpdateCanvases();

    void Awake() override;
    void OnEnable() override;

private:
    friend struct CanvasAccess;
    void FitToScreen();
    float scaleFactor_ = 1;
    long long order_ = 0;
};

class Graphic;

namespace detail {
// Registers the UI's frame steps and input routing once.
void EnsureUiSystems();
struct DrawItem {
    Graphic* graphic;
    Canvas* canvas;  // the canvas it is sorted with
};
// Every drawn graphic, bottom first.
std::vector<DrawItem> DrawList();
// Under at least one canvas, and every canvas over it (its own included) is enabled.
bool UnderEnabledCanvases(const GameObject* go);
}  // namespace detail

}  // namespace engine

namespace engine {}  // namespace engine

#pragma once
// A full screen: one page of a scene's interface, shown by id through the scene's UI manager with
// a fade of its canvas group on real time. It raises ScreenShown and ScreenHidden on the bus.
#include <cstdint>
#include <vector>

#include "game/ui/framework/ScreenId.h"
#include "game/ui/framework/UiFade.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"

namespace VDR {

class EquipmentSetSelectionManager;

class UIScreen : public engine::Behaviour {
public:
    ScreenId screenId = ScreenId::None;
    bool isOverlay = false;
    float fadeInDuration = 0.2f;
    float fadeOutDuration = 0.2f;
    bool toggleCanvasOnly = false;
    // Offline, 0 pauses the game while the screen is shown (a counted pause request).
    float timeScaleWhenShown = 1;
    bool isHomeScreen = false;
    engine::Ref<engine::GameObject> dependingObject;
    engine::Ref<engine::Canvas> dependingCanvas;
    engine::Ref<engine::CanvasGroup> dependingCanvasGroup;

    bool screenActivated = true;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::Canvas> canvas;

    virtual void OnHidden();
    virtual void Show();
    virtual void OnShown();
    virtual void Hide();
    // Once, from the UI manager's creation: caches the canvas and group, alpha 0.
    virtual void Setup();
    bool IsActivated() const { return screenActivated; }
    bool pausing() const { return timeScale_.pausing(); }

    void OnDestroy() override { timeScale_.Restore(); }

private:
    UiFade fade_;
    ShownTimeScale timeScale_;
};

// The online lobby's screen: hiding it leaves the multiplayer service.
class UIScreenMultiplayer : public UIScreen {
public:
    void OnHidden() override;
};

// The match's respawn screen: the saved characters' levels are refreshed whenever it shows, and
// the layers that follow the world (names over heads, numbers) hide meanwhile, so none reads over
// the class list or the countdown.
class UIScreenRespawn : public UIScreen {
public:
    engine::Ref<EquipmentSetSelectionManager> equipmentSetSelectionManager;
    std::vector<engine::Ref<engine::CanvasGroup>> hiddenWhileShown;
    void OnShown() override;
    void OnHidden() override;

private:
    void HideCovered(bool hide);
};

}  // namespace VDR

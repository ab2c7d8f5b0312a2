#pragma once
// A single screen: a modal panel over the full screens (a dialog, a prompt, a picker). It opens and
// closes with a real-time fade, takes input only while open, may pause the game while open, and
// registers with the UI manager so that the back action closes the newest one first.
#include "game/ui/framework/UiFade.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"

namespace VDR {

class UISingleScreenBase : public engine::Behaviour {
public:
    bool registerWithManager = true;
    float fadeInDuration = 0.2f;
    float fadeOutDuration = 0.2f;
    // 1: the panel never touches the time scale; 0: a counted pause request while open (offline
    // or outside a room).
    float timeScaleWhenShown = 1;
    float savedTimeScale = 1;
    engine::Ref<engine::Button> closeButton;
    bool isShown = false;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    bool prepared = false;

    // Hooks for subclasses; the base registers in OnShown and unregisters in OnHidden.
    virtual void ActionsOnAwake();
    virtual void OnShown();
    virtual void OnHidden();
    virtual void OnDeactivated() {}
    // The panel when this call opened it, none when it was open already.
    virtual UISingleScreenBase* Show();
    virtual void SetShown(bool shown);
    virtual void OnActivated() {}
    virtual void Hide();
    virtual void Prepare();

    void OnCloseButton() { Hide(); }
    bool IsShown() const { return isShown; }
    bool pausing() const { return timeScale_.pausing(); }

    void Awake() final;
    void OnEnable() final { OnActivated(); }
    void OnDisable() final;
    void OnDestroy() override { timeScale_.Restore(); }

private:
    // An open panel covers the screens and every other canvas (the services' too) and takes
    // every press inside the window; the newest is on top.
    void RaiseAboveEverything();
    engine::CanvasGroup* Group();
    UiFade fade_;
    ShownTimeScale timeScale_;
};

// A single screen the scenes use as its own component type; it adds nothing.
class UISingleScreenUnlockItem : public UISingleScreenBase {};

}  // namespace VDR

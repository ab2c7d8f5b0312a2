/*
 * Builds small UI trees for tests and steps the engine through them at a fixed rate. A test makes
 * a root, hangs screens, panels, buttons and a dialog under it, then calls Frames to let them run.
 * Panels and the dialog are built inactive, so their fields are filled in before they first wake.
 * The label and message lookups go by child position, so the order in which children are created
 * is part of the contract.
 */
#pragma once
// Screens, panels and a dialog built in code under one UI root, the way the scenes lay them out.
#include <string>

#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIScreen.h"
#include "game/ui/framework/UISingleScreenBase.h"
#include "game/ui/framework/UISingleScreenConfigurable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "tests/support/UiObject.h"

namespace VDR::uitest {

// Seconds per frame. Tests turn times into frame counts with it, such as 25 frames for 0.5 s, so
// changing it shifts their expectations.
inline constexpr double kFrame = 0.02;

using testsupport::UiObject;

// The object is named after the id's number, so ScreenId::Screen15 and any other id can be told
// apart in a path; two screens with one id under the same root would share a name.
inline UIScreen* AddScreen(engine::GameObject* root, ScreenId id, bool home = false, bool overlay = false) {
    engine::GameObject* go = UiObject("Screen" + std::to_string(static_cast<int>(id)), root);
    go->AddComponent<engine::Canvas>();
    go->AddComponent<engine::CanvasGroup>();
    UIScreen* s = go->AddComponent<UIScreen>();
    s->screenId = id;
    s->isHomeScreen = home;
    s->isOverlay = overlay;
    return s;
}

// T must be a component with a timeScaleWhenShown field. The default of 1 leaves game time at
// normal speed while the panel is open.
template <class T = UISingleScreenBase>
T* AddPanel(engine::GameObject* root, const std::string& name, float timeScaleWhenShown = 1) {
    engine::GameObject* go = UiObject(name, root);
    go->SetActive(false);
    go->AddComponent<engine::CanvasGroup>();
    T* panel = go->AddComponent<T>();
    panel->timeScaleWhenShown = timeScaleWhenShown;
    return panel;
}

// The label has to stay the first child, because LabelOf looks it up by index.
inline engine::Button* AddButton(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* go = UiObject(name, parent);
    UiObject("Label", go)->AddComponent<engine::Text>();
    return go->AddComponent<engine::Button>();
}

// Works only for buttons whose first child carries a Text, as AddButton makes them; there is no
// check for a missing child.
inline engine::Text* LabelOf(engine::Button* b) {
    return b->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>();
}

inline UISingleScreenConfigurable* AddDialog(engine::GameObject* root) {
    engine::GameObject* go = UiObject("Dialog", root);
    go->SetActive(false);
    go->AddComponent<engine::CanvasGroup>();
    UiObject("Message", go)->AddComponent<engine::Text>();
    engine::Button* confirm = AddButton(go, "Confirm");
    engine::Button* decline = AddButton(go, "Decline");
    // References are set before the panel wakes, as a scene sets them.
    auto* d = go->AddComponent<UISingleScreenConfigurable>();
    d->buttonConfirm = confirm;
    d->buttonDecline = decline;
    // Child 0 is the message because it was created before the two buttons. Anything added ahead
    // of it would be picked up here instead.
    d->richTextRequest = go->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>();
    d->textConfirm = LabelOf(confirm);
    d->textDecline = LabelOf(decline);
    return d;
}

// Reads the text whether or not the dialog is shown, so a caller who cares must check IsShown
// first.
inline std::string MessageOf(const UISingleScreenConfigurable* d) {
    return d->richTextRequest->text();
}

inline void Frames(int n) {
    engine::Runtime::StepFrames(n, kFrame);
}

inline float Alpha(const UIScreen* s) {
    return s->canvasGroup->alpha();
}

}  // namespace VDR::uitest

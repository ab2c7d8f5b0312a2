/*
 * Each control has a default, a saved and a current position and scale, and the code here moves
 * values between them. Start takes the defaults from the scene, applies the handedness, reads the
 * preferences into the saved and current values, then applies the result. On the panel, drags and
 * the size slider change the current values and the editor copies. Saving copies current to saved,
 * to the preferences and to the live controls, while reverting copies saved back to current. The
 * settingsChanged flag decides whether closing the panel asks first. The static entry points reach
 * the manager through the instance registered in Start.
 */
#include "game/ui/input/ControlsSettingsManager.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "game/audio/SoundsContainer.h"
#include "game/core/EventsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/StoredValues.h"
#include "game/localization/LocalizationData.h"
#include "game/localization/LocalizationRecords.h"
#include "game/ui/ObjectFinder.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/input/ControlInput.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/system/Utf8.h"
#include "platform/engine/ui/Canvas.h"

namespace engine {

// Keys must differ, or two controls would share one stored layout; every element needs its copy.
template <>
struct FieldTraits<VDR::ControlElementList> {
    using Base = std::vector<VDR::ControlElement>;
    // The base reader fills the list first, then each element is checked against the raw JSON at
    // the same index. An absent rectTransformMirror and an explicit null are treated alike.
    static void Read(const TemplateJson& j, VDR::ControlElementList& out, const FieldReader& r) {
        FieldTraits<Base>::Read(j, out, r);
        std::set<std::string, std::less<>> keys;
        for (size_t i = 0; i < out.size(); ++i) {
            const TemplateJson& e = detail::ArrayElement(j, i);
            const auto mirror = e.find("rectTransformMirror");
            if (mirror == e.end() || mirror->is_null())
                r.Fail("element " + std::to_string(i) + " (\"" + out[i].ppKey +
                       "\") has no rectTransformMirror");
            if (out[i].ppKey.empty()) r.Fail("element " + std::to_string(i) + " has an empty ppKey");
            // The insert reports false when the key is already in the set, so of two equal keys
            // the later element is the one that fails.
            if (!keys.insert(out[i].ppKey).second) r.Fail("duplicate ppKey \"" + out[i].ppKey + "\"");
        }
    }
    static void Remap(VDR::ControlElementList& v, const RefRemap& map) { FieldTraits<Base>::Remap(v, map); }
};

}  // namespace engine

namespace VDR {

using engine::Vector2;

namespace {
// Can return null when neither lookup finds a UI manager, so callers must test the result.
UIManager* SceneUIManager() {
    if (ObjectFinder::Instance())
        if (UIManager* ui = ObjectFinder::GetUIManager()) return ui;
    return engine::FindObjectOfType<UIManager>();
}

void PlayClick() {
    if (SoundsContainer* sounds = SoundsContainer::GetInstance()) sounds->PlayClick(false);
}

// Accepts null, so callers can pass the result of TryGet for references that a control may leave
// unset.
void Place(engine::RectTransform* rect, Vector2 position) {
    if (rect) rect->SetAnchoredPosition(position);
}

void Size(engine::RectTransform* rect, Vector2 size) {
    if (rect) rect->SetSizeDelta(size);
}

// Half the canvas each way of an anchor covers every place a control can be seen.
Vector2 CanvasBounds(const engine::RectTransform* rect) {
    // A nested canvas is resolved to its root, whose full size is returned. On a root 1920 wide,
    // ReadStoredLayout accepts x from -1920 to 1920. Without a canvas the limit is a million
    // units, which leaves ordinary positions untouched.
    const engine::Canvas* canvas = rect ? rect->GetComponentInParent<engine::Canvas>() : nullptr;
    const engine::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    const auto* rootRect = root ? root->GetComponent<engine::RectTransform>() : nullptr;
    return rootRect ? rootRect->size() : Vector2(1e6f, 1e6f);
}
}  // namespace

// ---- static entry points ----

void ControlsSettingsManager::OpenControlsPanel() {
    // Does nothing without a manager or a panel, or when the panel is already up. A panel with a
    // UISingleScreenControls is shown through it, a plain one is just activated; PanelShown and
    // HidePanel make the same choice and must stay in step.
    ControlsSettingsManager* m = Instance();
    if (!m || m->PanelShown()) return;
    engine::GameObject* panel = m->controlsSettingsPanel.TryGet();
    if (!panel) return;
    if (auto* screen = panel->GetComponent<UISingleScreenControls>())
        screen->Show();
    else
        panel->SetActive(true);
}

// A shown screen hands the request to the manager, which may ask about changes and comes back
// through HideNow. A screen that is already closing or not shown goes straight to the base class,
// which ends that round trip.
void UISingleScreenControls::Hide() {
    if (closing_ || !IsShown()) {
        UISingleScreenBase::Hide();
        return;
    }
    // The back action closes the editor as its close button does.
    if (ControlsSettingsManager* m = ControlsSettingsManager::Instance())
        m->CloseControlsPanel();
    else
        HideNow();
}

// The qualified call skips the override above, so the manager is not asked again. The flag covers
// a Hide call that arrives on this object while the base is still hiding it.
void UISingleScreenControls::HideNow() {
    closing_ = true;
    UISingleScreenBase::Hide();
    closing_ = false;
}

void ControlsSettingsManager::NotifyElementPressed(engine::RectTransform* pressed) {
    if (ControlsSettingsManager* m = Instance()) m->SelectElement(pressed);
}

// The position passed in is ignored: the manager reads the anchored position off the dragged copy,
// the form in which layouts are stored.
void ControlsSettingsManager::NotifyElementDragEnded(Vector2 /*worldPosition*/) {
    if (ControlsSettingsManager* m = Instance()) m->CommitSelectedPosition();
}

void ControlsSettingsManager::RevertToSavedLayout() {
    if (ControlsSettingsManager* m = Instance()) m->ApplySavedLayout();
}

// ---- start ----

void ControlsSettingsManager::Start() {
    // Must come before the RevertToSavedLayout call at the end of Start, which finds the manager
    // through this reference.
    instance_ = this;
    if (ScreenScaler* scaler = screenScaler.TryGet()) scaler->ApplyScale();
    settingsChanged = false;
    AddClickCall(saveButton.TryGet(), this, &ControlsSettingsManager::OnSaveClicked);
    AddClickCall(resetButton.TryGet(), this, &ControlsSettingsManager::OnResetClicked);
    AddClickCall(closeButton.TryGet(), this, &ControlsSettingsManager::OnCloseClicked);
    // The order fixes the dropdown indices: 0 is controlScheme_0 and 1 is controlScheme_1, the one
    // OnSchemeSelected treats as left-handed.
    schemeOptions.push_back(Translated(controlScheme_0));
    schemeOptions.push_back(Translated(controlScheme_1));
    engine::Dropdown* dropdown = controlsSchemeDropdown.TryGet();
    if (dropdown) dropdown->AddOptions(schemeOptions);
    for (ControlElement& e : controlElements) {
        // The live control supplies the defaults when the element names one, otherwise its editor
        // copy does. This has to happen before SetLeftieMode, which can move the copies and would
        // turn a mirrored place into the default.
        const engine::RectTransform* source =
            e.rectTransform ? e.rectTransform.TryGet() : e.rectTransformMirror.TryGet();
        const engine::RectTransform* child =
            e.rectTransform ? e.rectTransformChild.TryGet() : e.rectTransformChildMirror.TryGet();
        if (source) {
            e.defaultPos = source->anchoredPosition();
            e.defaultSize = source->sizeDelta();
        }
        if (child) e.defaultSizeChild = child->sizeDelta();
        e.defaultScale = 1;
        // A control's side is where the scene puts it: a flag that says otherwise would mirror
        // it onto its neighbour's place.
        if (const engine::RectTransform* copy = e.rectTransformMirror.TryGet(); copy && e.sideSensitive)
            if (const engine::RectTransform* right = rightSide.TryGet()) {
                // The side is judged by the copy's position against the rightSide rectangle, and
                // it replaces whatever flag was loaded.
                const engine::Vector3 p = copy->position();
                e.defaultRightSide =
                    engine::RectTransformUtility::RectangleContainsScreenPoint(right, {p.x, p.y});
            }
    }
    leftieMode = StoredValues::Flag(GameConstants::LEFTIE_MODE, false);
    SetLeftieMode(leftieMode);
    if (dropdown) {
        // The value is set before the listener is added, so showing the stored scheme does not run
        // OnSchemeSelected or play its click.
        dropdown->SetValue(leftieMode ? 1 : 0);
        // The listener holds a reference that is looked up on each call, so a change that arrives
        // after the manager is gone does nothing.
        engine::Ref<ControlsSettingsManager> self(this);
        dropdown->onValueChanged.AddListener([self](int index) {
            if (ControlsSettingsManager* m = self.TryGet()) m->OnSchemeSelected(index);
        });
    }
    for (ControlElement& e : controlElements) ReadStoredLayout(e);
    // Compares pairs of controls, so it can run only after the loop above has read every element.
    RefuseSharedPlaces();
    if (engine::RectTransform* frame = selectionFrame.TryGet()) {
        // The frame's home is noted before a selection can move it under a control;
        // ApplySavedLayout puts it back there.
        frameHomeParent = frame->parent();
        frameHomePosition = frame->anchoredPosition();
    }
    if (engine::Slider* slider = sizeSlider.TryGet()) {
        slider->onValueChanged.RemoveAllListeners();
        // The limits go in before the value, because the midpoint is computed from them: 0.5 and
        // 1.5 give 1, the unscaled size.
        slider->SetMinValue(minScale);
        slider->SetMaxValue(maxScale);
        slider->SetValue((slider->minValue() + slider->maxValue()) * 0.5f);
    }
    // Besides placing the controls, this clears settingsChanged, which SetLeftieMode set above.
    // Otherwise closing an untouched panel would ask whether to save.
    RevertToSavedLayout();
}

namespace {
// A key that holds a text where a number belongs: the text, cut and quoted so a log line shows it
// whole and safely. None when the key holds a number or nothing.
std::optional<std::string> StoredText(const std::string& key) {
    // Only a stored text reads the same whatever the default.
    std::string text = engine::Prefs::GetString(key, "a");
    // A stored text comes back from both reads and passes. A number or a missing key gives "a" and
    // then "b", which differ, so there is no text to report.
    if (text != engine::Prefs::GetString(key, "b")) return std::nullopt;
    // Dumping as JSON adds the quotes and escapes line breaks and other control characters. The
    // replace handler substitutes invalid UTF-8, where the default handler would throw.
    return nlohmann::json(engine::TruncateUtf8(text, 32))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

void ControlsSettingsManager::ReadStoredLayout(ControlElement& e) {
    const std::string kx = e.ppKey + keySuffixX, ky = e.ppKey + keySuffixY, ks = e.ppKey + keySuffixScale;
    Vector2 pos;
    float scale = 1;
    // The X key alone decides whether a layout is stored. If it exists but Y or the scale is
    // missing, that value falls back to the default position or to the element's currentScale.
    if (engine::Prefs::HasKey(kx)) {
        pos = {engine::Prefs::GetFloat(kx, e.defaultPos.x), engine::Prefs::GetFloat(ky, e.defaultPos.y)};
        scale = engine::Prefs::GetFloat(ks, e.currentScale);
        // A damaged preferences file must not put a control off screen or at a size of nothing.
        const bool finite = std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(scale);
        const Vector2 bounds = CanvasBounds(e.rectTransformMirror.TryGet());
        // Also computed for values that are not finite, but the result is used only in the last
        // branch below, after those have been ruled out.
        const Vector2 clamped{std::clamp(pos.x, -bounds.x, bounds.x), std::clamp(pos.y, -bounds.y, bounds.y)};
        std::optional<std::string> text;
        std::string textKey;
        // Stops at the first key that holds a text, in the order X, Y, scale. This result is
        // tested before the numeric checks, so the log names the exact key even if the numbers
        // read would have passed.
        for (const std::string* key : {&kx, &ky, &ks})
            if (!text && (text = StoredText(*key))) textKey = *key;
        if (text) {
            engine::Debug::LogAlways(engine::LogType::Error,
                                     "controls layout: stored \"" + textKey + "\" holds the text " + *text +
                                         ", not a number; the default layout is used");
            pos = e.defaultPos;
            scale = 1;
        } else if (!finite) {
            engine::Debug::LogAlways(
                engine::LogType::Error,
                "controls layout: stored \"" + e.ppKey + "\" is not a number; the default layout is used");
            pos = e.defaultPos;
            scale = 1;
        } else if (clamped != pos || scale < minScale || scale > maxScale) {
            // A stored value out of range is pulled to the nearest limit, so a scale of 2 becomes
            // 1.5, and the rest of the layout is kept. The correction stays in memory: this branch
            // does not write to the preferences.
            engine::Debug::LogAlways(engine::LogType::Error, "controls layout: stored \"" + e.ppKey +
                                                                 "\" lies outside the screen or the sizes");
            pos = clamped;
            scale = std::clamp(scale, minScale, maxScale);
        }
    } else {
        // With nothing stored, the control's present place becomes its layout and is written at
        // once with a factor of 1, so the next start finds the X key.
        const engine::RectTransform* source =
            e.rectTransform ? e.rectTransform.TryGet() : e.rectTransformMirror.TryGet();
        if (source) pos = source->anchoredPosition();
        engine::Prefs::SetFloat(kx, pos.x);
        engine::Prefs::SetFloat(ky, pos.y);
        engine::Prefs::SetFloat(ks, 1);
        engine::Prefs::Flush();
    }
    // Saved and current start out equal, so a freshly read layout holds no pending edit.
    e.savedPos = e.currentPos = pos;
    e.savedScale = e.currentScale = scale;
}

void ControlsSettingsManager::RefuseSharedPlaces() {
    // Two controls stored on one place leave one of them out of reach: the scene's layout is put
    // back, and stored, rather than guessing which one moved.
    for (size_t i = 0; i < controlElements.size(); ++i)
        for (size_t j = i + 1; j < controlElements.size(); ++j) {
            const ControlElement &a = controlElements[i], &b = controlElements[j];
            // A pair is refused only if its stored places are less than one unit apart while its
            // default places are not. Stored at (100, 50) and (100.4, 50) with defaults 200 apart,
            // it is refused. Controls that the scene itself puts together are let through, since
            // going back to the defaults would not part them.
            if ((a.savedPos - b.savedPos).magnitude() >= kSamePlace ||
                (a.defaultPos - b.defaultPos).magnitude() < kSamePlace)
                continue;
            engine::Debug::LogAlways(engine::LogType::Error, "controls layout: stored \"" + a.ppKey +
                                                                 "\" and \"" + b.ppKey +
                                                                 "\" put two controls on one place; the "
                                                                 "scene's layout is used");
            // The whole list is reset, not just the pair, because a restored control could
            // otherwise land on another one that had been moved to its default place.
            for (ControlElement& e : controlElements) {
                e.savedPos = e.currentPos = e.defaultPos;
                e.savedScale = e.currentScale = 1;
                engine::Prefs::SetFloat(e.ppKey + keySuffixX, e.defaultPos.x);
                engine::Prefs::SetFloat(e.ppKey + keySuffixY, e.defaultPos.y);
                engine::Prefs::SetFloat(e.ppKey + keySuffixScale, 1);
            }
            engine::Prefs::Flush();
            // No pair is left to check: every saved place now equals its default, so the test
            // above would pass over them all.
            return;
        }
}

// Clears the reference only while it still points here, so a manager that registered later is not
// dropped by an older one going away.
void ControlsSettingsManager::OnDisable() {
    if (instance_.TryGet() == this) instance_.Reset();
}

// ---- layout ----

void ControlsSettingsManager::WriteLiveRects(const ControlElement& e) const {
    // An element without a live control exists only in the editor, so its position setter and
    // child are left alone too.
    engine::RectTransform* live = e.rectTransform.TryGet();
    if (!live) return;
    Place(e.rectTransformPositionSetter.TryGet(), e.currentPos);
    Place(live, e.currentPos);
    // The size is worked out from the default each time, so repeated saves do not add up: 100 at a
    // factor of 1.2 is 120 however often it is written.
    Size(live, e.defaultSize * e.currentScale);
    if (engine::RectTransform* child = e.rectTransformChild.TryGet()) {
        // The child receives the same anchored position as the control itself, not an offset from
        // it.
        Place(child, e.currentPos);
        Size(child, e.defaultSizeChild * e.currentScale);
    }
}

// Throws away pending edits by copying saved over current, then writes both the live controls and
// the editor copies.
void ControlsSettingsManager::ApplySavedLayout() {
    for (ControlElement& e : controlElements) {
        e.currentPos = e.savedPos;
        e.currentScale = e.savedScale;
        WriteLiveRects(e);
        Place(e.rectTransformMirror.TryGet(), e.currentPos);
        Size(e.rectTransformMirror.TryGet(), e.defaultSize * e.currentScale);
        Size(e.rectTransformChildMirror.TryGet(), e.defaultSizeChild * e.currentScale);
    }
    // The selection must be dropped before RefreshSizeSlider. A listener left from the last
    // selection then finds no element and returns, where it would otherwise rescale that control
    // and mark the layout changed.
    selectedElement = nullptr;
    selectedRect = nullptr;
    if (engine::RectTransform* frame = selectionFrame.TryGet(); frame && frameHomeParent) {
        // Takes the frame off the control it was attached to. The anchored position is set after
        // the move because it is relative to the new parent.
        frame->SetParent(frameHomeParent.TryGet(), true);
        frame->SetAnchoredPosition(frameHomePosition);
    }
    settingsChanged = false;
    RefreshSizeSlider();
}

void ControlsSettingsManager::SaveLayout() {
    engine::Prefs::SetInt(GameConstants::LEFTIE_MODE, leftieMode ? 1 : 0);
    for (ControlElement& e : controlElements) {
        e.savedPos = e.currentPos;
        e.savedScale = e.currentScale;
        WriteLiveRects(e);
        engine::Prefs::SetFloat(e.ppKey + keySuffixX, e.currentPos.x);
        engine::Prefs::SetFloat(e.ppKey + keySuffixY, e.currentPos.y);
        engine::Prefs::SetFloat(e.ppKey + keySuffixScale, e.currentScale);
    }
    // The preferences are flushed and the live controls resized before the event goes out, because
    // listeners measure them: Joystick takes its radius from the size of its ring.
    engine::Prefs::Flush();
    EventsManager::RaiseControlsLayoutChanged();
    settingsChanged = false;
}

void ControlsSettingsManager::ResetToDefaults() {
    // Goes before the loop because a scheme change that reaches SetLeftieMode can move the copies;
    // the loop then puts them on their default places.
    if (engine::Dropdown* dropdown = controlsSchemeDropdown.TryGet()) dropdown->SetValue(0);
    for (ControlElement& e : controlElements) {
        // Only the current values and the copies change here. The live controls and the
        // preferences keep the saved layout until SaveLayout, so the reset can still be discarded.
        e.currentPos = e.defaultPos;
        e.currentScale = 1;
        Place(e.rectTransformMirror.TryGet(), e.defaultPos);
        Size(e.rectTransformMirror.TryGet(), e.defaultSize);
        Size(e.rectTransformChildMirror.TryGet(), e.defaultSizeChild);
    }
    settingsChanged = true;
    RefreshSizeSlider();
}

// ---- selection and size ----

void ControlsSettingsManager::SelectElement(engine::RectTransform* rect) {
    // A null rect clears the selection but leaves the frame where it is. A rect that is no
    // element's copy still gets the frame, yet selects no element, so resizing and dragging then
    // change nothing.
    selectedRect = rect;
    AttachSelectionFrame(selectionFrame.TryGet(), rect);
    selectedElement = nullptr;
    for (ControlElement& e : controlElements)
        if (rect && e.rectTransformMirror.TryGet() == rect) {
            // Points into controlElements, so the list must not grow, shrink or be reordered while
            // something is selected.
            selectedElement = &e;
            break;
        }
    if (!selectedElement) return;
    ListenToSlider();
}

void ControlsSettingsManager::ListenToSlider() {
    engine::Slider* slider = sizeSlider.TryGet();
    if (!slider || !selectedElement) return;
    // The old listener goes before the value is set. Otherwise merely selecting a control could
    // pass its own scale to SetSelectedScale and mark the layout as changed.
    slider->onValueChanged.RemoveAllListeners();
    slider->SetValue(selectedElement->currentScale);
    engine::Ref<ControlsSettingsManager> self(this);
    slider->onValueChanged.AddListener([self](float value) {
        if (ControlsSettingsManager* m = self.TryGet()) m->SetSelectedScale(value);
    });
}

void ControlsSettingsManager::AttachSelectionFrame(engine::RectTransform* frame,
                                                   engine::RectTransform* target) {
    if (!frame || !target) return;
    frame->SetParent(target, true);
    // With zero offsets, these anchors make the frame reach 3% past the target on each side:
    // around a control 200 wide it is 212 wide. Being relative, they keep it fitted while the
    // control is resized.
    frame->SetAnchors({-0.03f, -0.03f}, {1.03f, 1.03f});
    frame->SetOffsetMin({0, 0});
    frame->SetOffsetMax({0, 0});
}

void ControlsSettingsManager::SetSelectedScale(float scale) {
    if (!selectedRect || !selectedElement || !std::isfinite(scale)) return;
    ControlElement& e = *selectedElement;
    // Scales from the default size rather than the present one, so moving the slider does not
    // compound: 80 at 1.25 shows 100, and then at 0.5 shows 40. The live control waits for the
    // save.
    Size(e.rectTransformMirror.TryGet(), e.defaultSize * scale);
    Size(e.rectTransformChildMirror.TryGet(), e.defaultSizeChild * scale);
    e.currentScale = scale;
    settingsChanged = true;
}

void ControlsSettingsManager::CommitSelectedPosition() {
    if (!selectedRect || !selectedElement) return;
    // The copy has already been moved by the drag; its place is only recorded here, as an anchored
    // position.
    if (const engine::RectTransform* copy = selectedElement->rectTransformMirror.TryGet())
        selectedElement->currentPos = copy->anchoredPosition();
    settingsChanged = true;
}

void ControlsSettingsManager::RefreshSizeSlider() {
    engine::Slider* slider = sizeSlider.TryGet();
    if (!slider) return;
    // With nothing selected the slider rests at its midpoint; otherwise it takes the selected
    // control's scale and is hooked up again.
    if (!selectedElement) {
        slider->SetValue((slider->minValue() + slider->maxValue()) * 0.5f);
        return;
    }
    ListenToSlider();
}

// ---- scheme ----

void ControlsSettingsManager::SetLeftieMode(bool leftHanded) {
    leftieMode = leftHanded;
    const float l = leftHanded ? 1.0f : 0.0f;
    const auto anchor = [](engine::RectTransform* zone, Vector2 min, Vector2 max) {
        if (!zone) return;
        zone->SetAnchors(min, max);
        zone->SetOffsetMin({0, 0});
        zone->SetOffsetMax({0, 0});
    };
    // Right-handed, l is 0: the right zone spans 0.5 to 1 of the width and the left zone 0 to 0.5.
    // Left-handed, l is 1 and the two zones trade halves.
    const Vector2 rightMin{0.5f - 0.5f * l, 0}, rightMax{1 - 0.5f * l, 1};
    const Vector2 leftMin{0.5f * l, 0}, leftMax{0.5f + 0.5f * l, 1};
    anchor(rightSideVisualizer.TryGet(), rightMin, rightMax);
    anchor(leftSideVisualizer.TryGet(), leftMin, leftMax);
    anchor(rightSideReal.TryGet(), rightMin, rightMax);
    anchor(leftSideReal.TryGet(), leftMin, leftMax);
    const engine::RectTransform* screen = screenSize.TryGet();
    const float width = screen ? screen->sizeDelta().x * screen->localScale().x : 0.0f;
    for (ControlElement& e : controlElements) {
        engine::RectTransform* copy = e.rectTransformMirror.TryGet();
        if (!e.sideSensitive || !copy) continue;
        const engine::Vector3 p = copy->position();
        // The side is measured from where the copy stands now, since it may have been dragged
        // across the middle since the last call.
        e.currentRightSide =
            engine::RectTransformUtility::RectangleContainsScreenPoint(rightSide.TryGet(), {p.x, p.y});
        // Left-handed, a control belongs on the side opposite its default; right-handed, on its
        // default side. A control already there is left alone, so choosing the same scheme twice
        // does not flip it back.
        const bool onItsSide =
            leftHanded ? e.currentRightSide != e.defaultRightSide : e.currentRightSide == e.defaultRightSide;
        if (onItsSide) continue;
        // Mirrors across the middle of the screen and keeps the height: at a width of 1920, x 300
        // becomes 1620.
        copy->SetPosition({width - p.x, p.y, 0});
        e.currentRightSide = !e.currentRightSide;
    }
    settingsChanged = true;
}

// ---- panel ----

bool ControlsSettingsManager::PanelShown() const {
    const engine::GameObject* panel = controlsSettingsPanel.TryGet();
    if (!panel) return false;
    if (const auto* screen = panel->GetComponent<UISingleScreenControls>()) return screen->IsShown();
    return panel->activeSelf();
}

// Uses HideNow because Hide leads back to CloseControlsPanel, which calls this method, and the two
// would call each other without end.
void ControlsSettingsManager::HidePanel() {
    engine::GameObject* panel = controlsSettingsPanel.TryGet();
    if (!panel) return;
    if (auto* screen = panel->GetComponent<UISingleScreenControls>())
        screen->HideNow();
    else
        panel->SetActive(false);
}

// An empty key is not looked up, and a key without a record or a translation is shown as it
// stands.
std::string ControlsSettingsManager::Translated(const Text& key) {
    const LocalizationData* data = key.empty() ? nullptr : LocalizationRecords::Get().Find(key);
    return data ? data->TranslatedName().value_or(key) : key;
}

// When there are changes, this only opens the dialog. The panel stays up until one of the two
// answers runs SaveAndClose or DiscardAndClose.
void ControlsSettingsManager::CloseControlsPanel() {
    if (!settingsChanged) {
        HidePanel();
        return;
    }
    UIManager* ui = SceneUIManager();
    // With nobody to ask, the edits are not kept: the stored layout stays what it was.
    if (!ui) {
        DiscardAndClose();
        return;
    }
    engine::Ref<ControlsSettingsManager> self(this);
    ui->ShowDialog(
        Translated(saveSettingsRequest), Translated(yes), Translated(no),
        [self] {
            if (ControlsSettingsManager* m = self.TryGet()) m->SaveAndClose();
        },
        [self] {
            if (ControlsSettingsManager* m = self.TryGet()) m->DiscardAndClose();
        });
}

void ControlsSettingsManager::AskResetToDefaults() {
    UIManager* ui = SceneUIManager();
    // Without a dialog the reset is simply not done, as it would replace the edits unasked.
    if (!ui) return;
    engine::Ref<ControlsSettingsManager> self(this);
    ui->ShowDialog(
        Translated(resetSettingsRequest), Translated(yes), Translated(no),
        [self] {
            if (ControlsSettingsManager* m = self.TryGet()) m->ResetToDefaults();
        },
        nullptr);
}

void ControlsSettingsManager::SaveAndClose() {
    SaveLayout();
    HidePanel();
}

void ControlsSettingsManager::DiscardAndClose() {
    // Reverting also clears settingsChanged, so closing again does not bring the question back.
    RevertToSavedLayout();
    HidePanel();
}

void ControlsSettingsManager::OnSaveClicked() {
    // Saves without closing; the panel stays open for more changes.
    SaveLayout();
    PlayClick();
}

void ControlsSettingsManager::OnResetClicked() {
    AskResetToDefaults();
    PlayClick();
}

void ControlsSettingsManager::OnCloseClicked() {
    CloseControlsPanel();
    PlayClick();
}

void ControlsSettingsManager::OnSchemeSelected(int index) {
    // Any index other than 1 means right-handed.
    SetLeftieMode(index == 1);
    PlayClick();
}

VDR_DERIVED_COMPONENT(UISingleScreenControls, UISingleScreenBase);
VDR_COMPONENT(ControlsSettingsManager, screenScaler, rightSideVisualizer, leftSideVisualizer, screenSize,
              rightSide, rightSideReal, leftSideReal, controlsSettingsPanel, saveButton, resetButton,
              closeButton, controlsSchemeDropdown, selectionFrame, sizeSlider, saveSettingsRequest,
              resetSettingsRequest, yes, no, controlScheme_0, controlScheme_1, controlElements);

}  // namespace VDR

#pragma once
// The layout of the on-screen controls: where each stands, its size factor and the handedness of
// the scheme. It is stored in the preferences (ppKey + "X", "Y", "S" per control, "LEFTIE_MODE"),
// written onto the live controls at start and on every save, and edited on the controls panel
// through an editor copy of each control.
#include <string>
#include <vector>

#include "game/ui/framework/UISingleScreenBase.h"
#include "game/ui/hud/ScreenScaler.h"
#include "platform/engine/Component.h"
#include "platform/engine/FieldList.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Slider.h"

namespace VDR {

// One control's stored layout: the live control (optional), its editor copy, and its positions
// and scales.
struct ControlElement {
    std::string ppKey;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::RectTransform> rectTransformChild;
    engine::Ref<engine::RectTransform> rectTransformPositionSetter;
    engine::Ref<engine::RectTransform> rectTransformMirror;
    engine::Ref<engine::RectTransform> rectTransformChildMirror;
    bool sideSensitive = false;
    bool defaultRightSide = false;
    bool currentRightSide = false;
    engine::Vector2 defaultPos, savedPos, currentPos, defaultSize, defaultSizeChild;
    float defaultScale = 1, savedScale = 1, currentScale = 1;
};

VDR_STRUCT(ControlElement, ppKey, rectTransform, rectTransformChild, rectTransformPositionSetter,
           rectTransformMirror, rectTransformChildMirror, sideSensitive, defaultRightSide, currentScale);

// The manager's list; a load refuses two elements with one key, or one without its editor copy.
struct ControlElementList : std::vector<ControlElement> {};

// The layout editor's panel as a single screen: it fades, the back key closes it (asking first to
// keep changed positions, as its close button does), and it sits over the HUD.
class UISingleScreenControls : public UISingleScreenBase {
public:
    void Hide() override;
    // Closes without asking (the manager has asked, or nothing changed).
    void HideNow();

private:
    bool closing_ = false;
};

class ControlsSettingsManager : public engine::Behaviour {
public:
    using RectRef = engine::Ref<engine::RectTransform>;
    // A text by its localization key.
    using Text = std::string;

    static constexpr float kMinScale = 0.5f, kMaxScale = 1.5f;
    // Canvas units within which two controls stand on one place.
    static constexpr float kSamePlace = 1.0f;

    engine::Ref<ScreenScaler> screenScaler;
    RectRef rightSideVisualizer, leftSideVisualizer, screenSize, rightSide, rightSideReal, leftSideReal;
    engine::Ref<engine::GameObject> controlsSettingsPanel;
    engine::Ref<engine::Button> saveButton, resetButton, closeButton;
    engine::Ref<engine::Dropdown> controlsSchemeDropdown;
    RectRef selectionFrame;
    engine::Ref<engine::Slider> sizeSlider;
    Text saveSettingsRequest, resetSettingsRequest, yes, no, controlScheme_0, controlScheme_1;
    ControlElementList controlElements;
    bool leftieMode = false;
    bool settingsChanged = false;

    RectRef selectedRect;
    ControlElement* selectedElement = nullptr;
    std::string keySuffixX = "X", keySuffixY = "Y", keySuffixScale = "S";
    float minScale = kMinScale, maxScale = kMaxScale;
    engine::Ref<engine::Transform> frameHomeParent;
    engine::Vector2 frameHomePosition;
    std::vector<std::string> schemeOptions;

    static ControlsSettingsManager* Instance() { return instance_.TryGet(); }
    static void OpenControlsPanel();
    static void NotifyElementPressed(engine::RectTransform* pressed);
    static void NotifyElementDragEnded(engine::Vector2 worldPosition);
    static void RevertToSavedLayout();

    void SelectElement(engine::RectTransform* rect);
    void CommitSelectedPosition();
    void ApplySavedLayout();
    void SaveLayout();
    void ResetToDefaults();
    void AskResetToDefaults();
    void CloseControlsPanel();
    void SaveAndClose();
    void DiscardAndClose();
    void SetLeftieMode(bool leftHanded);
    void SetSelectedScale(float scale);
    void RefreshSizeSlider();
    static void AttachSelectionFrame(engine::RectTransform* frame, engine::RectTransform* target);
    bool PanelShown() const;

    void OnSaveClicked();
    void OnResetClicked();
    void OnCloseClicked();
    void OnSchemeSelected(int index);

    void Start() override;
    void OnDisable() override;

private:
    void ReadStoredLayout(ControlElement& e);
    void RefuseSharedPlaces();
    void WriteLiveRects(const ControlElement& e) const;
    void ListenToSlider();
    void HidePanel();
    static std::string Translated(const Text& text);

    static inline engine::Ref<ControlsSettingsManager> instance_;
    static inline const bool kResetRegistered = engine::Runtime::OnReset([] { instance_.Reset(); });
};

}  // namespace VDR

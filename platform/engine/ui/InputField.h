#pragma once
// A single-line text entry. Selecting it (a press) starts editing with the whole text selected:
// the first key typed replaces it (a backspace takes it), an arrow drops the selection and puts the
// caret at that end. Then typed text goes in at the caret each frame, the left and right arrows
// move it, backspace deletes the character before it, return ends editing. Editing also ends when it loses
// the selection. onEndEdit carries the text when editing ends; onValueChanged carries every
// change, from typing or from code (setting the text it already has notifies nothing).
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UIEvent.h"

namespace engine {

class InputField : public Selectable, public IUpdateSelectedHandler {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string text) { Set(std::move(text), true); }
    void SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }
    // In characters (code points); 0 is no limit. A lower limit cuts the current text.
    int characterLimit() const { return limit_; }
    void SetCharacterLimit(int limit);

    Ref<Text> textComponent;   // shows the text as typed (its rich text is turned off)
    Ref<Graphic> placeholder;  // shown while the text is empty
    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;

    bool isFocused() const { return focused_; }
    // Where typing goes in, in characters (code points) from the start.
    size_t caretPosition() const { return caret_; }
    // The whole text is selected: editing began and nothing was typed or moved yet.
    bool textSelected() const { return focused_ && selectsAll_; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerDown(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnUpdateSelected(BaseEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(std::string text, bool notify);
    std::string Clean(std::string_view text) const;
    void UpdateLabel();
    std::string text_;
    int limit_ = 0;
    size_t caret_ = 0;
    bool focused_ = false;
    bool selectsAll_ = false;
};

}  // namespace engine

namespace engine {}  // namespace engine

/*
 * Edits one line of text while the field is focused. Gaining the selection or a left press starts
 * editing, OnUpdateSelected applies each frame's typed characters and arrow keys, and return,
 * deselection or disabling ends it. Text is cleaned before it is stored, and the caret counts code
 * points, not bytes.
 */
#include "platform/engine/ui/InputField.h"

#include <algorithm>

#include "platform/engine/input/Input.h"
#include "platform/engine/system/Utf8.h"
#include "platform/engine/ui/UiFields.h"

namespace engine {

std::string InputField::Clean(std::string_view text) const {
    // Valid UTF-8, one line, no control characters, within the limit.
    std::string out;
    size_t len = 0, count = 0;
    std::string valid = TruncateUtf8(text, text.size());
    for (size_t i = 0; i < valid.size() && (limit_ <= 0 || count < static_cast<size_t>(limit_)); i += len) {
        char32_t cp = DecodeUtf8(valid, i, &len);
        // Dropped characters do not count towards the limit: with a limit of 3, "a", a tab and
        // "bcd" give "abc".
        if (cp < 0x20 || cp == 0x7F) continue;
        out.append(valid, i, len);
        ++count;
    }
    return out;
}

namespace {
// The byte where the code point at `index` starts (the end past the last).
size_t ByteOf(std::string_view text, size_t index) {
    // In "aéb" the é takes two bytes, so index 2 is byte 3.
    size_t i = 0, len = 0;
    for (; i < text.size() && index > 0; i += len, --index) DecodeUtf8(text, i, &len);
    return std::min(i, text.size());
}
}  // namespace

void InputField::Set(std::string text, bool notify) {
    std::string clean = Clean(text);
    // The cleaned text is compared, so input that differs only by dropped characters changes
    // nothing and notifies no one.
    if (clean == text_) return;
    text_ = std::move(clean);
    // The caret and label are brought in line before the callback, so a listener sees a consistent
    // field.
    caret_ = std::min(caret_, Utf8Length(text_));
    UpdateLabel();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetCharacterLimit(int limit) {
    limit_ = limit < 0 ? 0 : limit;
    // Setting the text again cuts it to the new limit.
    SetText(text_);
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent.TryGet()) {
        // Typed tags must show as plain characters, not act as markup.
        t->SetRichText(false);
        t->SetText(text_);
    }
    if (Graphic* p = placeholder.TryGet()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (!IsActiveForInput() || focused_) return;
    focused_ = true;
    caret_ = Utf8Length(text_);
    // Text already there starts out selected, so the first typed character replaces it.
    selectsAll_ = !text_.empty();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the callback, so a listener that deactivates the field again does not cause a
    // second onEndEdit.
    focused_ = false;
    selectsAll_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // A press on the selected field after return starts editing again.
    if (e.button == PointerButton::Left) ActivateInputField();
}

void InputField::OnSelect(BaseEventData& e) {
    Selectable::OnSelect(e);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

void InputField::OnUpdateSelected(BaseEventData&) {
    if (!focused_) return;
    const std::string& typed = Input::inputString();
    // All edits of the frame go into a copy that is stored once at the end, so listeners are not
    // called for each character.
    std::string edited = text_;
    size_t caret = std::min(caret_, Utf8Length(edited));
    const bool left = Input::GetKeyDown(KeyCode::LeftArrow), right = Input::GetKeyDown(KeyCode::RightArrow);
    // An arrow key ends the selection and jumps to that end of the text instead of moving by one.
    if (selectsAll_ && (left || right)) {
        selectsAll_ = false;
        caret = left ? 0 : Utf8Length(edited);
    } else {
        if (left && caret > 0) --caret;
        if (right && caret < Utf8Length(edited)) ++caret;
    }
    size_t len = 0;
    bool submit = false;
    for (size_t i = 0; i < typed.size() && !submit; i += len) {
        char32_t cp = DecodeUtf8(typed, i, &len);
        const bool printable = cp >= 0x20 && cp != 0x7F;
        if (selectsAll_ && (cp == '\b' || printable)) {
            // The selected text gives way to what is typed; a backspace only takes it.
            selectsAll_ = false;
            // Emptied before the limit is checked below, so a full field still accepts the
            // replacement.
            edited.clear();
            caret = 0;
            if (cp == '\b') continue;
        }
        if (cp == '\b') {
            if (caret == 0) continue;
            const size_t from = ByteOf(edited, caret - 1);
            // Erases the whole code point before the caret, however many bytes it has.
            edited.erase(from, ByteOf(edited, caret) - from);
            --caret;
        } else if (cp == '\n' || cp == '\r') {
            // Ends the loop; anything typed after the return is discarded.
            submit = true;
        } else if ((limit_ <= 0 || Utf8Length(edited) < static_cast<size_t>(limit_)) && printable) {
            edited.insert(ByteOf(edited, caret), typed, i, len);
            ++caret;
        }
    }
    SetText(std::move(edited));
    // Set only clamps the old caret, so the new one is stored afterwards, held within the text as
    // it now is.
    caret_ = std::min(caret, Utf8Length(text_));
    // Comes after the text is stored, so onEndEdit gets the final text.
    if (submit) DeactivateInputField();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    // Editing ends with the field, so onEndEdit still fires when it is disabled in mid-edit.
    DeactivateInputField();
    Selectable::OnDisable();
}

}  // namespace engine

namespace engine {

[[maybe_unused]] static const bool vdr_ui_registered_InputField =
    detail::UiType<InputField>("InputField")
        .With(detail::SelectableFields<InputField>)
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Property("characterLimit", &InputField::characterLimit, &InputField::SetCharacterLimit)
        .Property("text", &InputField::text, &InputField::SetTextWithoutNotify)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit)
        .Register();

VDR_FIELD_RANGE(InputField, characterLimit, 0, 65535);

}  // namespace engine

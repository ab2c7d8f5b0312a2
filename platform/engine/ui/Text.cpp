/*
 * Holds a label's text and settings and turns them into plain text and formatted spans on demand.
 * The setters here mark the parsed result stale, and Parsed, which plainText and spans go through,
 * rebuilds it at the next read, so several changes cost one parse.
 */
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiFields.h"

namespace engine {

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    dirty_ = true;
}

void Text::SetRichText(bool on) {
    richText_ = on;
    dirty_ = true;
}

void Text::SetFontSize(int size) {
    fontSize_ = size;
    dirty_ = true;
}

// The colour is part of the base format stored in the spans, so a new one makes them stale.
void Text::SetColor(const Color& c) {
    Graphic::SetColor(c);
    dirty_ = true;
}

// The pointer is kept, not the sheet, so the sheet must outlive its use here.
void Text::SetStyleSheet(const StyleSheet* sheet) {
    sheet_ = sheet;
    dirty_ = true;
}

const RichText& Text::Parsed() const {
    if (dirty_) {
        TextFormat base;
        base.color = color();
        base.size = static_cast<float>(fontSize_);
        if (richText_) {
            parsed_ = ParseRichText(text_, base, sheet_ ? *sheet_ : StyleSheet::Default());
        } else {
            // Without markup, one span covers the whole text; empty text gets none.
            parsed_ = RichText{text_, {}};
            if (!text_.empty()) parsed_.spans.push_back(TextSpan{0, text_.size(), base});
        }
        dirty_ = false;
    }
    return parsed_;
}

}  // namespace engine

namespace engine {

[[maybe_unused]] static const bool vdr_ui_registered_Text =
    detail::UiType<Text>("Text")
        .With(detail::GraphicFields<Text>)
        .Property("richText", &Text::richText, &Text::SetRichText)
        .Property("fontSize", &Text::fontSize, &Text::SetFontSize)
        .Property("wrap", &Text::wrap, &Text::SetWrap)
        .Property("text", &Text::text, &Text::SetText)
        .Register();

VDR_FIELD_RANGE(Text, fontSize, 1, 1000);

}  // namespace engine

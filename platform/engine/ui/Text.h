#pragma once
// A label. With rich text on, the text is markup (see RichText.h) and plainText/spans give what
// shows; with it off, the text shows as typed. With wrap on, lines wider than the rect are broken
// at spaces; off, they run past its sides.
#include <string>

#include "platform/engine/math/Color.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RichText.h"

namespace engine {

class Text : public Graphic {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string text);
    bool richText() const { return richText_; }
    void SetRichText(bool on);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    bool wrap() const { return wrap_; }
    void SetWrap(bool on) { wrap_ = on; }
    void SetColor(const Color& c) override;
    // The sheet the style tags name; null: the game's sheet.
    void SetStyleSheet(const StyleSheet* sheet);

    const std::string& plainText() const { return Parsed().text; }
    const std::vector<TextSpan>& spans() const { return Parsed().spans; }
    const RichText& Parsed() const;

private:
    std::string text_;
    bool richText_ = true;
    bool wrap_ = false;
    int fontSize_ = 14;
    const StyleSheet* sheet_ = nullptr;
    mutable RichText parsed_;
    mutable bool dirty_ = true;
};

}  // namespace engine

#pragma once
// A level offer on the class progress screen: its caption names the offered level and the class,
// it blocks once the class has reached that level, and the in-game form shows its price and buys
// the level through the screen.
#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace VDR {

class UISingleScreenClassProgress;

// Text holding a whole number; content whose text is not one is refused at load.
struct WholeNumberText : std::string {
    using std::string::string;
    using std::string::operator=;
};

class ClassProgressButton : public engine::Behaviour {
public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> textl;  // caption, optional
    engine::Ref<engine::Text> textp;  // price, optional; the in-game form writes it
    engine::Ref<engine::Image> blockImage;
    WholeNumberText val_0;  // the offered 0-based level index
    std::string translatedClassName;

    virtual void UpdateButton(UISingleScreenClassProgress& screen, std::int32_t classId,
                              std::int32_t levelIndex);
    const std::string& caption() const { return captionBuilder_; }

private:
    std::string captionBuilder_;  // reused for every caption
};

class ClassProgressButtonIngame : public ClassProgressButton {
public:
    std::string val_1;  // the price in in-game currency, shown unchanged

    void UpdateButton(UISingleScreenClassProgress& screen, std::int32_t classId,
                      std::int32_t levelIndex) override;
};

// The whole number a text holds, or none (signs allowed, nothing else around it).
bool ParseWholeNumber(std::string_view text, std::int32_t& out);

}  // namespace VDR

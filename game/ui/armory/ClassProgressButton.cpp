/*
 * Fills in a level offer from its authored texts and the class's current level, and opens or
 * blocks its button. The base UpdateButton clears the listeners and writes the caption; the
 * in-game form runs it first, then adds the price and the purchase, which goes through the screen.
 * ParseWholeNumber serves both the check at load and the later reading of the level.
 */
#include "game/ui/armory/ClassProgressButton.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "game/audio/SoundsContainer.h"
#include "game/data/ClassData.h"
#include "game/data/ClassesDataContainer.h"
#include "game/localization/LocalizationData.h"
#include "game/localization/LocalizationDataReferences.h"
#include "game/ui/armory/UISingleScreenClassProgress.h"
#include "platform/engine/Fields.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace engine {

template <>
struct FieldTraits<VDR::WholeNumberText> {
    static void Read(const TemplateJson& j, VDR::WholeNumberText& out, const FieldReader& r) {
        std::string text;
        FieldTraits<std::string>::Read(j, text, r);
        std::int32_t value = 0;
        // The parsed value is dropped and the text kept as written; UpdateButton parses it again.
        if (!VDR::ParseWholeNumber(text, value)) r.Fail("\"" + text + "\" is not a whole number");
        out = text;
    }
};

}  // namespace engine

namespace VDR {

bool ParseWholeNumber(std::string_view text, std::int32_t& out) {
    // from_chars accepts a minus sign but no plus, so a leading plus is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // Requiring ptr to reach the end refuses "12a", and a number too large for 32 bits fails
    // through ec. After "12a" out already holds 12, so callers must go by the result.
    return ec == std::errc() && ptr == end && !text.empty();
}

void ClassProgressButton::UpdateButton(UISingleScreenClassProgress& /*screen*/, std::int32_t classId,
                                       std::int32_t levelIndex) {
    // Cleared first, so a subclass's actions never pile up even when the level does not parse.
    button->onClick.RemoveAllListeners();
    std::int32_t offered = 0;
    if (!ParseWholeNumber(val_0, offered)) return;
    const ClassData* cls = ClassesDataContainer::GetClassData(classId);
    translatedClassName = cls ? cls->TranslatedName().value_or("") : "";
    captionBuilder_.clear();
    if (const LocalizationDataReferences* refs = LocalizationDataReferences::GetInstance())
        if (const LocalizationData* caption = refs->classProgressStepLD)
            captionBuilder_ += caption->TranslatedName().value_or("");
    captionBuilder_ += ' ';
    // Shown counting from one, and widened first so that adding 1 cannot overflow.
    captionBuilder_ += std::to_string(static_cast<std::int64_t>(offered) + 1);
    captionBuilder_ += " (";
    captionBuilder_ += translatedClassName;
    captionBuilder_ += ')';
    if (engine::Text* t = textl.TryGet()) t->SetText(captionBuilder_);
    // Both are 0-based: an offer of 4 is captioned 5, stays open at level index 3 and blocks from
    // 4 on.
    const bool reached = levelIndex >= offered;
    blockImage->SetEnabled(reached);
    button->SetInteractable(!reached);
}

void ClassProgressButtonIngame::UpdateButton(UISingleScreenClassProgress& screen, std::int32_t classId,
                                             std::int32_t levelIndex) {
    // Has to come first, since it removes all listeners and would drop those added below.
    ClassProgressButton::UpdateButton(screen, classId, levelIndex);
    if (engine::Text* t = textp.TryGet()) t->SetText(val_1);
    // The listener holds references and resolves them at the tap, so it does nothing if the screen
    // or the button is gone by then.
    engine::Ref<UISingleScreenClassProgress> target(&screen);
    engine::Ref<ClassProgressButtonIngame> self(this);
    button->onClick.AddListener([target, self] {
        UISingleScreenClassProgress* s = target.TryGet();
        ClassProgressButtonIngame* b = self.TryGet();
        if (s && b) s->BuyLevel(b->val_0, b->val_1);
    });
    button->onClick.AddListener([] {
        if (SoundsContainer* sounds = SoundsContainer::GetInstance()) sounds->PlayClick(false);
    });
}

VDR_COMPONENT(ClassProgressButton, button, textl, textp, blockImage, val_0);
// UpdateButton uses these two without a check, unlike the optional texts.
VDR_REQUIRED_REFS(ClassProgressButton, button, blockImage);
VDR_DERIVED_COMPONENT(ClassProgressButtonIngame, ClassProgressButton, val_1);

}  // namespace VDR

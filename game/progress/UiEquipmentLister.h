#pragma once
// A developer panel for trying armour on a customizable character: one panel previews one slot,
// shows its item type's name, puts on the item whose id is typed (a whole int32; other text is
// ignored, logged) and remembers the last id that showed, under the type's name, "_DemoItemId" and
// the panel's `demoIndex`, so the next start wears it again. Panels of one type with different
// numbers remember apart. It dresses only the character it is given.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/actor/ActorCustomizer.h"
#include "game/core/GameEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

class UiEquipmentLister : public engine::Behaviour {
public:
    static constexpr std::string_view kKeySuffix = "_DemoItemId";

    std::int32_t demoIndex = 0;
    engine::Ref<ActorCustomizer> customizer;
    ItemSlot slot = ItemSlot::None;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::InputField> itemIdInput;

    std::int32_t selectedItemId = 0;
    ItemType itemType = ItemType::None;
    std::string prefsKey;  // empty until the first frame has passed

    // The one name of an item type, which the title shows and the stored key begins with.
    static std::string_view ItemTypeName(ItemType type);

    // Puts the item on; when it shows, the field shows its id and the id is stored.
    void SelectItem(std::int32_t itemId);
    // The field's text was edited (bound to its end of editing).
    void OnItemIdEdited();

    void Start() override;

private:
    engine::Coroutine LoadSavedItem();
};

}  // namespace VDR

/*
 * Reads a button's class reference from content and binds the button to one of two screens. Both
 * Initialize overloads go through Prepare, which looks up the class, fills the badge, highlight
 * and name, and attaches the click. The screen answers a click in SelectClass, which calls
 * RefreshSelection back on its buttons. RefreshSelection compares against classId, so Prepare has
 * to run first.
 */
#include "game/ui/armory/ClassSelectButton.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "game/data/ClassesDataContainer.h"
#include "game/ui/armory/UISingleScreenCharacterCreate.h"
#include "game/ui/armory/UISingleScreenClassProgress.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Text.h"

namespace engine {

void FieldTraits<VDR::ClassRecordRef>::Read(const TemplateJson& j, VDR::ClassRecordRef& out,
                                            const FieldReader& r) {
    r.Expect(j.is_object(), j, "a class record reference");
    detail::CheckKeys(j, r, {"record", "id"});
    std::string record;
    if (j.contains("record")) FieldTraits<std::string>::Read(j["record"], record, r.At(".record"));
    if (record != "ClassData") r.At(".record").Fail("must be \"ClassData\"");
    // Tested before the value is read, because indexing a const JSON object with an absent key is
    // undefined. Id 0 is accepted; a negative one is refused below.
    if (!j.contains("id")) r.At(".id").Fail("names no class");
    FieldTraits<std::int32_t>::Read(j["id"], out.id, r.At(".id"));
    if (out.id < 0) r.At(".id").Fail("is " + std::to_string(out.id) + ", not a class id");
}

}  // namespace engine

namespace VDR {

const ClassData* ClassRecordRef::get() const {
    return id < 0 ? nullptr : ClassesDataContainer::GetClassData(id);
}

void ClassSelectButton::Awake() {
    if (classData.id >= 0) return;
    std::string path = gameObject()->name();
    // Walks from the parent up to the root and prepends the names, so a button Play under Row
    // under Menu is logged as Menu/Row/Play.
    for (const engine::Transform* t = transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    engine::Debug::LogError("object '" + path + "': ClassSelectButton.classData names no class");
    SetEnabled(false);
}

void ClassSelectButton::Initialize(UISingleScreenCharacterCreate& screen) {
    // The click holds a Ref rather than the reference, so a click after the screen is destroyed
    // finds nothing and does nothing.
    engine::Ref<UISingleScreenCharacterCreate> target(&screen);
    Prepare([target](std::int32_t id) {
        if (UISingleScreenCharacterCreate* s = target.TryGet()) s->SelectClass(id);
    });
}

void ClassSelectButton::Initialize(UISingleScreenClassProgress& screen) {
    engine::Ref<UISingleScreenClassProgress> target(&screen);
    Prepare([target](std::int32_t id) {
        if (UISingleScreenClassProgress* s = target.TryGet()) s->SelectClass(id);
    });
}

// Adds a click listener without removing earlier ones, so a second call on the same button would
// make one click select twice.
void ClassSelectButton::Prepare(std::function<void(std::int32_t)> select) {
    const ClassData* found = classData.get();
    if (!found) return;  // content without a class is refused at load
    const ClassData& cls = *found;
    if (engine::Image* badge = badgeImage.TryGet()) {
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = cls.badgeSprite;
        badge->SetSprite(std::move(sprite));
    }
    if (engine::Image* highlight = highlightImage.TryGet()) highlight->SetColor(cls.badgeColor);
    if (engine::Text* name = nameText.TryGet()) name->SetText(cls.TranslatedName().value_or(""));
    classId = cls.id;
    if (auto* button = GetComponent<engine::Button>())
        button->onClick.AddListener([select = std::move(select), id = classId] { select(id); });
}

// In single class mode the unselected buttons are hidden: with class 2 selected, the button of
// class 3 disappears, while otherwise it stays with unselectedTint and no highlight.
void ClassSelectButton::RefreshSelection(std::int32_t selectedClassId, bool singleClassMode) {
    const bool selected = classId == selectedClassId;
    const bool shown = !singleClassMode || selected;
    if (shown != gameObject()->activeInHierarchy()) gameObject()->SetActive(shown);
    if (engine::Image* highlight = highlightImage.TryGet()) highlight->SetEnabled(selected);
    if (engine::Image* badge = badgeImage.TryGet()) badge->SetColor(selected ? selectedTint : unselectedTint);
}

VDR_COMPONENT(ClassSelectButton, classData, badgeImage, highlightImage, nameText, selectedTint,
              unselectedTint);
VDR_REQUIRED_REFS(ClassSelectButton, badgeImage, highlightImage);

}  // namespace VDR

#pragma once
// One button of a row of classes: the class badge, tinted when selected, a highlight in the
// class colour on the selected one, and the class name; a click tells its screen the class.
#include <cstdint>
#include <functional>

#include "game/data/ClassData.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"
#include "platform/engine/math/Color.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace VDR {

class UISingleScreenCharacterCreate;
class UISingleScreenClassProgress;

// In content {"record": "ClassData", "id": 2}; looked up when the button is prepared, so a menu
// may load before the game data.
struct ClassRecordRef {
    std::int32_t id = -1;
    const ClassData* get() const;
};

}  // namespace VDR

namespace engine {
template <class T>
struct FieldTraits;
// Read where ClassSelectButton registers; every component with a class field shares it.
template <>
struct FieldTraits<VDR::ClassRecordRef> {
    static void Read(const TemplateJson& j, VDR::ClassRecordRef& out, const FieldReader& r);
};
}  // namespace engine

namespace VDR {

class ClassSelectButton : public engine::Behaviour {
public:
    ClassRecordRef classData;  // required: the class this button stands for
    engine::Ref<engine::Image> badgeImage;
    engine::Ref<engine::Image> highlightImage;
    engine::Ref<engine::Text> nameText;  // optional
    std::int32_t classId = 0;
    engine::Color selectedTint{1, 1, 1, 1};
    engine::Color unselectedTint{0.7f, 0.7f, 0.7f, 1};

    void Initialize(UISingleScreenCharacterCreate& screen);
    void Initialize(UISingleScreenClassProgress& screen);
    void RefreshSelection(std::int32_t selectedClassId, bool singleClassMode);
    // Content that names no class is told at wake, and the button stays off.
    void Awake() override;

private:
    void Prepare(std::function<void(std::int32_t)> select);
};

}  // namespace VDR

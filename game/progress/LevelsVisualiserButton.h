#pragma once
// A menu button for one class: its badge, a glow in the badge's colour and "LVL: " with the
// 1-based level, following ClassProgressChanged while enabled and shown in full on every enabling.
// In the menu a press opens the class-progress screen for the class; elsewhere the button only
// shows. All fields are set by the layout.
#include <cstdint>

#include "game/data/ClassData.h"
#include "game/data/GameDatabase.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Object.h"
#include "platform/engine/Records.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

// The class record a layout names; the design data is read before it binds.
class ClassDataRef : public engine::RecordRef<ClassData> {
public:
    using engine::RecordRef<ClassData>::RecordRef;
};

class LevelsVisualiserButton : public engine::Behaviour {
public:
    engine::Ref<engine::Image> levelIcon;
    engine::Ref<engine::Image> glowImage;
    engine::Ref<engine::Text> levelText;
    ClassDataRef classData;

    // Handler of ClassProgressChanged; events for another class change nothing.
    void ShowLevel(int eventClassId, int level);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace VDR

namespace engine {

template <>
struct FieldTraits<VDR::ClassDataRef> {
    static void Read(const TemplateJson& j, VDR::ClassDataRef& out, const FieldReader& r) {
        VDR::GameDatabase::Get();
        FieldTraits<RecordRef<VDR::ClassData>>::Read(j, out, r);
    }
};

}  // namespace engine

#pragma once
// Scene dressing only better devices draw: each listed object is active at graphics qualities from
// its `graphicsTierMin` up. The stored quality is applied once at start, then every change the
// settings announce while enabled; a change made while disabled waits for the next one.
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/FieldList.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace VDR {

struct GraphicsSettingsObject {
    engine::Ref<engine::GameObject> gameObject;
    std::int32_t graphicsTierMin = 2;
};
VDR_STRUCT(GraphicsSettingsObject, gameObject, graphicsTierMin);

class GraphicsSettingsObjectsActivator : public engine::Behaviour {
public:
    std::vector<GraphicsSettingsObject> graphicsSettingsObjects;
    bool started = false;

    // Ignored before the start; missing objects are skipped.
    void ApplyGraphicsQuality(int quality);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
};

}  // namespace VDR

/*
 * Compares the graphics quality with each listed object's threshold to switch it on or off, first
 * from the stored setting in Start, then through a listener held from OnEnable to OnDisable.
 */
#include "game/scene/GraphicsSettingsObjectsActivator.h"

#include "game/core/EventsManager.h"
#include "game/services/SettingsManager.h"
#include "platform/engine/Fields.h"

namespace VDR {

void GraphicsSettingsObjectsActivator::ApplyGraphicsQuality(int quality) {
    // A change announced between OnEnable and Start can be dropped, because Start reads the stored
    // quality itself.
    if (!started) return;
    // With a threshold of 2, quality 1 hides the object while 2 and 3 show it.
    for (const GraphicsSettingsObject& o : graphicsSettingsObjects)
        if (engine::GameObject* go = o.gameObject.TryGet()) go->SetActive(quality >= o.graphicsTierMin);
}

void GraphicsSettingsObjectsActivator::OnEnable() {
    EventsManager::AddGraphicsQualityChangedListener(
        {this, &GraphicsSettingsObjectsActivator::ApplyGraphicsQuality});
}

void GraphicsSettingsObjectsActivator::Start() {
    started = true;
    ApplyGraphicsQuality(SettingsManager::StoredGraphicsQuality());
}

void GraphicsSettingsObjectsActivator::OnDisable() {
    EventsManager::RemoveGraphicsQualityChangedListener(
        {this, &GraphicsSettingsObjectsActivator::ApplyGraphicsQuality});
}

VDR_COMPONENT(GraphicsSettingsObjectsActivator, graphicsSettingsObjects);
VDR_FIELD_RANGE(GraphicsSettingsObject, graphicsTierMin, 0, 64);

}  // namespace VDR

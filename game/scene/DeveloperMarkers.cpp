/*
 * Registers four label components with the engine, none with fields of its own.
 */
#include "game/scene/DeveloperMarkers.h"

#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(PrefabsDemoScenePlacer);
VDR_COMPONENT(RandomPrefabPlacer);
VDR_COMPONENT(ScriptableObjectMBHelper);
VDR_COMPONENT(ScriptableobjectModifyer);

}  // namespace VDR

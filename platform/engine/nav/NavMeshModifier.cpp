/*
 * Declares the modifier's two serialised fields, with area limited to 0..31.
 */
#include "platform/engine/nav/NavMeshModifier.h"
#include "platform/engine/Fields.h"

namespace engine {

VDR_COMPONENT(NavMeshModifier, area, ignoreFromBuild);

VDR_FIELD_RANGE(NavMeshModifier, area, 0, 31);

}  // namespace engine

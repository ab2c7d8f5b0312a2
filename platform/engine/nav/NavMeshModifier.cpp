#include "platform/engine/nav/NavMeshModifier.h"
#include "platform/engine/Fields.h"

namespace engine {

VDR_COMPONENT(NavMeshModifier, area, ignoreFromBuild);

}  // namespace engine

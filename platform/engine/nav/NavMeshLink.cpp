#include "platform/engine/nav/NavMeshLink.h"
#include "platform/engine/Fields.h"

namespace engine {

VDR_COMPONENT(NavMeshLink, startPoint, endPoint, bidirectional, area);

}  // namespace engine

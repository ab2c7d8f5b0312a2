/*
 * Declares the link's four serialised fields, with area limited to 0..31.
 */
#include "platform/engine/nav/NavMeshLink.h"
#include "platform/engine/Fields.h"

namespace engine {

VDR_COMPONENT(NavMeshLink, startPoint, endPoint, bidirectional, area);

VDR_FIELD_RANGE(NavMeshLink, area, 0, 31);

}  // namespace engine

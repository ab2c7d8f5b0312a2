/*
 * Names Light's fields for the component system with their ranges; 0 to 2 covers each LightType
 * value.
 */
#include "platform/engine/render/Light.h"
#include "platform/engine/Fields.h"

namespace engine {

VDR_COMPONENT(Light, type, color, intensity, range, spotAngle);

VDR_FIELD_RANGE(Light, type, 0, 2);
VDR_FIELD_RANGE(Light, intensity, 0, 100);
VDR_FIELD_RANGE(Light, range, 0, 10000);
VDR_FIELD_RANGE(Light, spotAngle, 1, 179);

}  // namespace engine

#include "platform/engine/render/Light.h"
#include "platform/engine/Fields.h"

namespace engine {

VDR_COMPONENT(Light, type, color, intensity, range, spotAngle);

}  // namespace engine

#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/PropertyFields.h"

namespace engine {

VDR_PROPERTY_COMPONENT(CapsuleCollider, VDR_PROPERTY(CapsuleCollider, isTrigger, SetIsTrigger),
                       VDR_PROPERTY(CapsuleCollider, center, SetCenter),
                       VDR_PROPERTY(CapsuleCollider, radius, SetRadius),
                       VDR_PROPERTY(CapsuleCollider, height, SetHeight),
                       VDR_PROPERTY(CapsuleCollider, direction, SetDirection));

}  // namespace engine

/*
 * Registers the capsule's editable properties with their setters and gives the numeric ones a
 * range.
 */
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/PropertyFields.h"

namespace engine {

VDR_PROPERTY_COMPONENT(CapsuleCollider, VDR_PROPERTY(CapsuleCollider, isTrigger, SetIsTrigger),
                       VDR_PROPERTY(CapsuleCollider, center, SetCenter),
                       VDR_PROPERTY(CapsuleCollider, radius, SetRadius),
                       VDR_PROPERTY(CapsuleCollider, height, SetHeight),
                       VDR_PROPERTY(CapsuleCollider, direction, SetDirection));

VDR_FIELD_RANGE(CapsuleCollider, radius, 0, 1000);
VDR_FIELD_RANGE(CapsuleCollider, height, 0, 1000);
// These bounds are the axis indices that SetDirection accepts, so a value within them is stored
// unchanged.
VDR_FIELD_RANGE(CapsuleCollider, direction, 0, 2);

}  // namespace engine

/*
 * Registers the trigger flag, centre and radius, each paired with its setter, and gives the radius
 * a range of 0 to 1000.
 */
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/physics/PropertyFields.h"

namespace engine {

VDR_PROPERTY_COMPONENT(SphereCollider, VDR_PROPERTY(SphereCollider, isTrigger, SetIsTrigger),
                       VDR_PROPERTY(SphereCollider, center, SetCenter),
                       VDR_PROPERTY(SphereCollider, radius, SetRadius));

VDR_FIELD_RANGE(SphereCollider, radius, 0, 1000);

}  // namespace engine

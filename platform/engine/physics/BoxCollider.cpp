/*
 * Registers the box's trigger flag, centre and size as properties, naming a setter beside each of
 * them.
 */
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/PropertyFields.h"

namespace engine {

VDR_PROPERTY_COMPONENT(BoxCollider, VDR_PROPERTY(BoxCollider, isTrigger, SetIsTrigger),
                       VDR_PROPERTY(BoxCollider, center, SetCenter),
                       VDR_PROPERTY(BoxCollider, size, SetSize));

}  // namespace engine

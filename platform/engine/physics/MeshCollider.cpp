#include "platform/engine/physics/MeshCollider.h"
#include "platform/engine/physics/PropertyFields.h"

namespace engine {

VDR_PROPERTY_COMPONENT(MeshCollider, VDR_PROPERTY(MeshCollider, isTrigger, SetIsTrigger));

}  // namespace engine

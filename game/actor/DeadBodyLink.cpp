#include "game/actor/DeadBodyLink.h"

#include "platform/engine/Fields.h"

namespace VDR {

// Registered, so content and its errors name it.
VDR_COMPONENT(DeadBodyLink);

}  // namespace VDR

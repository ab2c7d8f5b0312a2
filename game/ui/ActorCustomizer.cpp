#include "game/ui/ActorCustomizer.h"
#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(ActorCustomizer);

}  // namespace VDR

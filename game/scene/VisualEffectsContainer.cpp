#include "game/scene/VisualEffectsContainer.h"
#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(VisualEffectsContainer, uiLifeTimeColor);

}  // namespace VDR

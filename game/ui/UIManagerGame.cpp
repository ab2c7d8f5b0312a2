#include "game/ui/UIManagerGame.h"

#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(UIManagerGame, repawnButton, minionVizualizerTemplate, actorEffectVizualizerPanel,
              actorEffectVizualizerTemplate);

}  // namespace VDR

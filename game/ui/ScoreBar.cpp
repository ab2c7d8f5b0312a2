/*
 * Passes ScoreBar to VDR_COMPONENT with its two avatar images.
 */
#include "game/ui/ScoreBar.h"

#include "platform/engine/Fields.h"
#include "platform/engine/ui/Image.h"

namespace VDR {

VDR_COMPONENT(ScoreBar, avatar, avatarBackground);

}  // namespace VDR

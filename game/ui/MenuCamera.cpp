/*
 * Registers the menu camera with its two music source fields.
 */
#include "game/ui/MenuCamera.h"

#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(MenuCamera, regularMusicSource, intenseMusicSource);

}  // namespace VDR

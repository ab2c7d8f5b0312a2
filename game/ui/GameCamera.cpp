#include "game/ui/GameCamera.h"

#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(GameCamera, maxTrauma, rangedOffset, closeCombatOffset, cameraTransform, regularMusicSource,
              intenseMusicSource, stingerMusicSource, ambientSource);

}  // namespace VDR

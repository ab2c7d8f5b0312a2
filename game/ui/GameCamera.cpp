#include "game/ui/GameCamera.h"

#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(GameCamera, maxTrauma, cameraTransform, regularMusicSource, intenseMusicSource,
              stingerMusicSource, ambientSource);

}  // namespace VDR

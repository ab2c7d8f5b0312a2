#pragma once
// How strongly and how far an effect shakes the game camera: the full intensity within
// `minRange`, nothing beyond `maxRange`, a linear share between.
#include "platform/engine/FieldList.h"

namespace VDR {

struct CameraShakeData {
    float shakeIntensity = 0;
    float minRange = 0;
    float maxRange = 1;
};
VDR_STRUCT(CameraShakeData, shakeIntensity, minRange, maxRange);

}  // namespace VDR

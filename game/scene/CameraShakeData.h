#pragma once
// Minimal form, to be completed by the visual effects subsystem: how strongly and how far an
// effect shakes the game camera.
#include "platform/engine/FieldList.h"

namespace VDR {

struct CameraShakeData {
    float shakeIntensity = 0;
    float minRange = 0;
    float maxRange = 1;
};
VDR_STRUCT(CameraShakeData, shakeIntensity, minRange, maxRange);

}  // namespace VDR

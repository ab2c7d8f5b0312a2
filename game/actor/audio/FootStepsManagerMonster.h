#pragma once
// A monster's footsteps: its own step clips, and every step shakes the game camera.
#include "game/actor/audio/FootStepsManager.h"
#include "game/scene/CameraShakeData.h"

namespace VDR {

class FootStepsManagerMonster : public FootStepsManager {
public:
    bool hasStepsSoundsData = false;
    SurfaceSoundsData stepsSoundsData;
    CameraShakeData cameraShakeData;

    void StepEvent(const engine::AnimationEvent& event) override;
};

}  // namespace VDR

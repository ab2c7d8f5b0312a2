#include "game/actor/audio/FootStepsManagerMonster.h"

#include "game/core/MatchCamera.h"
#include "platform/engine/Fields.h"
#include "platform/engine/anim/AnimationEvent.h"
#include "platform/engine/audio/AudioSource.h"

namespace VDR {

void FootStepsManagerMonster::StepEvent(const engine::AnimationEvent& event) {
    if (!IsSetUp() || event.animatorClipInfo.weight < 0.5f) return;
    LeavePrint(event.intParameter);
    if (cameraShakeData.shakeIntensity > 0) MatchCamera::AddShake(transform()->position(), &cameraShakeData);
    if (!hasStepsSoundsData || !ListenerWithin(audibleDistanceSq)) return;
    // The list's own size: the stored count is only set when the record is also indexed.
    const ClipRef clip =
        RandomClip(stepsSoundsData.stepSounds, static_cast<int>(stepsSoundsData.stepSounds.size()));
    engine::AudioSource* source = audioSource.TryGet();
    if (!clip || !source) return;
    lastClip = clip;
    source->PlayOneShot(clip, stepsSoundsData.maxVolume);
}

// The base's fields are listed here: its registration lives in its own file.
VDR_COMPONENT(FootStepsManagerMonster, footStepData, hasStepsSoundsData, stepsSoundsData, cameraShakeData);

}  // namespace VDR
